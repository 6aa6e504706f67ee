// The NXcanSAS reader on files of every structure it must take or refuse, each
// written by the test through the HDF5 library: string attributes in every form
// HDF5 stores them, the canSAS class in either attribute, the I(Q) group chosen
// among transmission and other data groups, declared lengths beyond the file,
// and the separate reading process that fails one file alone when the library
// crashes, hangs or exhausts memory.
#include <gtest/gtest.h>

#include <hdf5.h>

#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "curve_reader.h"
#include "reading_process.h"
#include "scratch_dir.h"

namespace {

// How a string attribute is stored.
enum class StringForm { kVariableAscii, kVariableUtf8, kFixedNullTerm, kFixedNullPad, kFixedSpacePad,
                        kFixedUtf8 };

// Writes one scalar string attribute in the given form. Variable forms store a pointer to the
// text, while fixed forms store the bytes themselves with the type's size set to their length, so
// every form carries the same visible value.
void put_attribute(hid_t object, const char* name, const std::string& value, StringForm form) {
  const hid_t type = H5Tcopy(H5T_C_S1);
  const bool variable = form == StringForm::kVariableAscii || form == StringForm::kVariableUtf8;
  // Only the two UTF-8 forms change the character set; the others keep the one copied from
  // H5T_C_S1.
  if (form == StringForm::kVariableUtf8 || form == StringForm::kFixedUtf8) {
    H5Tset_cset(type, H5T_CSET_UTF8);
  }
  std::string stored = value;
  if (variable) {
    H5Tset_size(type, H5T_VARIABLE);
  } else {
    if (form == StringForm::kFixedNullPad) H5Tset_strpad(type, H5T_STR_NULLPAD);
    if (form == StringForm::kFixedSpacePad) {
      H5Tset_strpad(type, H5T_STR_SPACEPAD);
      // Three trailing spaces give the space-padded form real padding, which the reader has to
      // drop to match the other forms.
      stored += "   ";
    }
    H5Tset_size(type, stored.size());
  }
  const hid_t space = H5Screate(H5S_SCALAR);
  const hid_t attribute = H5Acreate2(object, name, type, space, H5P_DEFAULT, H5P_DEFAULT);
  // A variable-length string is written as an array of char pointers, here one, so the pointer's
  // address is passed rather than the text.
  if (variable) {
    const char* text = stored.c_str();
    H5Awrite(attribute, type, &text);
  } else {
    H5Awrite(attribute, type, stored.data());
  }
  H5Aclose(attribute);
  H5Sclose(space);
  H5Tclose(type);
}

// Creates a 1-D little-endian double dataset with a "1/A" units attribute and returns it still
// open; the caller closes it. With `declared` nonzero, the dataspace takes that length and no
// values are written.
hid_t put_dataset(hid_t group, const char* name, const std::vector<double>& values,
                  StringForm form, hsize_t declared = 0) {
  const hsize_t size = declared != 0 ? declared : values.size();
  const hid_t space = H5Screate_simple(1, &size, nullptr);
  const hid_t set = H5Dcreate2(group, name, H5T_IEEE_F64LE, space, H5P_DEFAULT, H5P_DEFAULT,
                               H5P_DEFAULT);
  // Writing only when `declared` is zero keeps the written buffer the same length as the
  // dataspace.
  if (declared == 0) H5Dwrite(set, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
  put_attribute(set, "units", "1/A", form);
  H5Sclose(space);
  return set;
}

// One data group: its classes, signal, axes and the curve's three datasets.
struct DataGroup {
  std::string name = "sasdata01";
  std::string nx_class = "NXdata";
  std::string cansas_class = "SASdata";  // "" leaves the attribute out
  std::string signal = "I";
  std::string signal_name = "I";         // the dataset holding the signal's values
  hsize_t declared = 0;                  // a declared length with no data written; 0: the data
};

// An entry with its class attributes and data groups.
struct Entry {
  std::string name = "sasentry01";
  std::string nx_class = "NXentry";
  std::string cansas_class = "SASentry";  // "" leaves the attribute out
  std::vector<DataGroup> groups = {DataGroup{}};
};

// The curve every data group holds; the tests compare what is read back with these values exactly.
const std::vector<double> kQ = {0.01, 0.02, 0.03, 0.04};
const std::vector<double> kI = {10.0, 8.0, 5.0, 3.0};
const std::vector<double> kSd = {0.1, 0.1, 0.1, 0.1};

// Builds each entry group with its class attributes, then each data group with signal and I_axes
// attributes and its Q, signal and Idev datasets. The signal dataset's "uncertainties" attribute
// names Idev. `form` applies to every string attribute, and H5F_ACC_TRUNC lets a test rewrite the
// same path.
void write_file(const std::string& path, const std::vector<Entry>& entries,
                StringForm form = StringForm::kFixedNullTerm) {
  const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
  for (const Entry& e : entries) {
    const hid_t entry = H5Gcreate2(file, e.name.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    put_attribute(entry, "NX_class", e.nx_class, form);
    if (!e.cansas_class.empty()) put_attribute(entry, "canSAS_class", e.cansas_class, form);
    for (const DataGroup& g : e.groups) {
      const hid_t data = H5Gcreate2(entry, g.name.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
      put_attribute(data, "NX_class", g.nx_class, form);
      if (!g.cansas_class.empty()) put_attribute(data, "canSAS_class", g.cansas_class, form);
      put_attribute(data, "signal", g.signal, form);
      put_attribute(data, "I_axes", "Q", form);
      H5Dclose(put_dataset(data, "Q", kQ, form, g.declared));
      // The signal dataset stays open until its "uncertainties" attribute is attached.
      const hid_t i = put_dataset(data, g.signal_name.c_str(), kI, form, g.declared);
      put_attribute(i, "uncertainties", "Idev", form);
      H5Dclose(i);
      H5Dclose(put_dataset(data, "Idev", kSd, form, g.declared));
      H5Gclose(data);
    }
    H5Gclose(entry);
  }
  H5Fclose(file);
}

// Returns the CurveReadError message, or an empty string when the read succeeds; any other
// exception passes through.
std::string read_error(const std::string& path) {
  try {
    read_curves(path, {});
  } catch (const CurveReadError& e) {
    return e.what();
  }
  return "";
}

TEST(NxcansasReader, StringAttributesInEveryStoredFormReadAlike) {
  ScratchDir dir;
  for (StringForm form : {StringForm::kVariableAscii, StringForm::kVariableUtf8,
                          StringForm::kFixedNullTerm, StringForm::kFixedNullPad,
                          StringForm::kFixedSpacePad, StringForm::kFixedUtf8}) {
    // Each pass overwrites the same file, so each check reads only the current form.
    write_file("form.h5", {Entry{}}, form);
    const std::vector<Curve> curves = read_curves("form.h5", {});
    // The form's number in the message identifies which storage form failed.
    ASSERT_EQ(curves.size(), 1u) << static_cast<int>(form);
    EXPECT_EQ(curves[0].q, kQ) << static_cast<int>(form);
    EXPECT_EQ(curves[0].intensity, kI);
    EXPECT_EQ(curves[0].sd, kSd);
    EXPECT_TRUE(curves[0].assumptions.empty()) << "the unit 1/A was read";
  }
}

TEST(NxcansasReader, ClassNamesAreComparedExactly) {
  ScratchDir dir;
  for (StringForm form : {StringForm::kFixedNullTerm, StringForm::kVariableUtf8}) {
    // Class names that only begin with the expected ones must not count as NXentry or SASentry, in
    // both fixed and variable UTF-8 storage.
    Entry near_miss;
    near_miss.nx_class = "NXentryX";
    near_miss.cansas_class = "SASentryX";
    write_file("near.h5", {near_miss}, form);
    EXPECT_NE(read_error("near.h5").find("no NXentry"), std::string::npos)
        << static_cast<int>(form);
  }
}

TEST(NxcansasReader, TheCanSasClassIsTakenFromEitherAttribute) {
  ScratchDir dir;
  Entry only_nx;  // a facility's layout: the canSAS class in NX_class, no canSAS_class
  only_nx.nx_class = "SASentry";
  only_nx.cansas_class = "";
  only_nx.groups[0].nx_class = "SASdata";
  only_nx.groups[0].cansas_class = "";
  write_file("nx_only.h5", {only_nx});
  ASSERT_EQ(read_curves("nx_only.h5", {}).size(), 1u);

  // NX_class is NXcollection here, and canSAS_class keeps its defaults SASentry and SASdata, so
  // only the canSAS attribute marks the groups.
  Entry only_cansas;
  only_cansas.nx_class = "NXcollection";
  only_cansas.groups[0].nx_class = "NXcollection";
  write_file("cansas_only.h5", {only_cansas});
  ASSERT_EQ(read_curves("cansas_only.h5", {}).size(), 1u);
}

TEST(NxcansasReader, TheIntensityGroupIsChosenAndOtherDataGroupsSkippedWithANote) {
  ScratchDir dir;
  DataGroup transmission;
  transmission.name = "sastransmission_spectrum01";
  transmission.cansas_class = "SAStransmission_spectrum";
  transmission.signal = "T";
  transmission.signal_name = "T";
  DataGroup unclassed_transmission = transmission;  // NXdata only, its signal says what it is
  unclassed_transmission.name = "trans";
  unclassed_transmission.cansas_class = "";
  Entry entry;
  // The transmission group comes first and the unclassed one last; the notes checked below follow
  // this group order.
  entry.groups = {transmission, DataGroup{}, unclassed_transmission};
  // `Entry{"sasentry02"}` sets only the name, so the second entry has the default single I(Q)
  // group.
  write_file("with_transmission.h5", {entry, Entry{"sasentry02"}});
  const std::vector<Curve> curves = read_curves("with_transmission.h5", {});
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0].name, "sasentry01");  // one I(Q) group: named after its entry
  EXPECT_EQ(curves[1].name, "sasentry02");
  EXPECT_EQ(curves[0].q, kQ);
  ASSERT_EQ(curves[0].notes.size(), 2u);
  EXPECT_EQ(curves[0].notes[0], "skipped the data group sasentry01/sastransmission_spectrum01: "
                                "its canSAS class is SAStransmission_spectrum, not SASdata");
  EXPECT_EQ(curves[0].notes[1],
            "skipped the data group sasentry01/trans: its signal is T, not the intensity I");

  Entry transmission_only;
  // With no I(Q) group left, the error must both name the missing group and pass on the skip
  // reason.
  transmission_only.groups = {transmission};
  write_file("transmission_only.h5", {transmission_only});
  const std::string error = read_error("transmission_only.h5");
  EXPECT_NE(error.find("no NXentry with an NXdata group of I(Q)"), std::string::npos) << error;
  EXPECT_NE(error.find("its canSAS class is SAStransmission_spectrum"), std::string::npos) << error;
}

TEST(NxcansasReader, DeclaredLengthsBeyondTheFileOrAnyCurveAreRefusedBeforeABuffer) {
  ScratchDir dir;
  Entry huge;
  huge.groups[0].declared = hsize_t{1} << 33;  // a few kB of file declaring 2^33 points
  write_file("huge.h5", {huge});
  // A file this small cannot hold 2^33 stored points, which confirms that none were written.
  ASSERT_LT(std::filesystem::file_size("huge.h5"), 20000u);
  const std::string error = read_error("huge.h5");
  // 2^33 = 8589934592, which the message must print in full.
  EXPECT_NE(error.find("declares 8589934592 points"), std::string::npos) << error;

  Entry beyond_file;  // more than the file holds, fewer than the bound
  // One million doubles is about 8 MB, far more than this file of a few kB holds.
  beyond_file.groups[0].declared = 1'000'000;
  write_file("beyond.h5", {beyond_file});
  const std::string beyond = read_error("beyond.h5");
  EXPECT_NE(beyond.find("more than the file's"), std::string::npos) << beyond;
}

// `read_in_reading_process` runs the reading function in a separate process under `limits`. Each
// misbehaving function must become a CurveReadError carrying the common prefix and its own reason,
// while a good result and a thrown read error come back as they were.
TEST(ReadingProcess, ACrashHangOrMemoryExhaustionFailsThatFileAlone) {
  ReadingLimits limits;
  limits.seconds = 1.0;
  // 256 << 20 bytes is 256 MB, the figure the memory case expects in its message.
  limits.memory_bytes = std::size_t{256} << 20;
  struct Case {
    const char* what;
    std::function<std::vector<Curve>()> read;
    const char* expected;
  };
  std::vector<Case> cases = {
      // (SIGKILL rather than SIGSEGV: the address sanitizer turns a SIGSEGV into a slow report and exit 1.)
      {"crash", [] { std::raise(SIGKILL); return std::vector<Curve>{}; }, "ended by signal 9"},
      {"hang", [] { std::this_thread::sleep_for(std::chrono::seconds(30)); return std::vector<Curve>{}; },
       "no result within 1 s"},
      {"exit", []() -> std::vector<Curve> { std::_Exit(0); }, "ended without a result"},
  };
#if !defined(__SANITIZE_ADDRESS__)  // (no memory limit under the address sanitizer)
  cases.push_back({"memory", [] {
                     // 1 << 30 bytes is 1 GiB, four times the limit. Reading `block[12345]` into
                     // the result keeps the allocation in use; the comparison is false, so the
                     // vector is empty.
                     std::vector<char> block(std::size_t{1} << 30, 'x');
                     return std::vector<Curve>(static_cast<std::size_t>(block[12345] == 'y'));
                   },
                   "more than 256 MB of memory"});
#endif
  for (const Case& c : cases) {
    // The 10 s cap proves the hang was stopped by the 1 s limit and not by the 30 s sleep ending.
    const auto start = std::chrono::steady_clock::now();
    try {
      read_in_reading_process("bad.h5", "the HDF5 library", c.read, limits);
      ADD_FAILURE() << c.what << " was not refused";
    } catch (const CurveReadError& e) {
      const std::string message = e.what();
      // rfind at position 0 returning 0 is a starts-with test for the common prefix.
      EXPECT_EQ(message.rfind("bad.h5: the HDF5 library failed while reading the file (", 0), 0u)
          << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": " << message;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.what;
  }
  // Curves and read errors come back unchanged.
  Curve curve;
  curve.name = "entry";
  curve.q = kQ;
  curve.intensity = kI;
  curve.sd = kSd;
  curve.notes = {"a note"};
  // Two copies of the curve cross the process boundary; the second is checked for name, arrays and
  // notes.
  const std::vector<Curve> back =
      read_in_reading_process("good.h5", "the HDF5 library", [&] { return std::vector<Curve>{curve, curve}; }, limits);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].name, "entry");
  EXPECT_EQ(back[1].q, kQ);
  EXPECT_EQ(back[1].sd, kSd);
  EXPECT_EQ(back[1].notes, curve.notes);
  try {
    // A CurveReadError thrown inside the reading function must arrive with its own message,
    // without the failure prefix.
    read_in_reading_process("x.h5", "the HDF5 library",
                            []() -> std::vector<Curve> { throw CurveReadError("x.h5: entry e: no Q"); }, limits);
    ADD_FAILURE();
  } catch (const CurveReadError& e) {
    EXPECT_STREQ(e.what(), "x.h5: entry e: no Q");
  }
}

}  // namespace
