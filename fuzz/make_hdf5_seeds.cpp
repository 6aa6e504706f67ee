// Writes the NXcanSAS seeds of the curve_readers corpus through the HDF5
// library (a leading byte 4 makes the harness read them as .h5 files):
//   build/fuzz/fuzz_make_hdf5_seeds fuzz/corpus/curve_readers
// Among them the reproducers of attribute forms that were once refused or
// misread, and of declared lengths far beyond the file.
#include <hdf5.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The four ways a string attribute is written: kFixed keeps the padding of the copied C string
// type, kFixedNullPad sets null padding, and the two variable forms store a pointer to the text,
// the UTF-8 one also marking its character set.
enum class Form { kFixed, kFixedNullPad, kVariableAscii, kVariableUtf8 };

// Writes one scalar string attribute. A fixed type is sized to value.size(), so no closing zero is
// counted. For a variable type, H5Awrite takes the address of the char pointer, while a fixed type
// takes the characters themselves. Handles are closed in the reverse order of their creation.
void attribute(hid_t object, const char* name, const std::string& value, Form form) {
  const hid_t type = H5Tcopy(H5T_C_S1);
  if (form == Form::kVariableUtf8) H5Tset_cset(type, H5T_CSET_UTF8);
  const bool variable = form == Form::kVariableAscii || form == Form::kVariableUtf8;
  H5Tset_size(type, variable ? H5T_VARIABLE : value.size());
  if (form == Form::kFixedNullPad) H5Tset_strpad(type, H5T_STR_NULLPAD);
  const hid_t space = H5Screate(H5S_SCALAR);
  const hid_t a = H5Acreate2(object, name, type, space, H5P_DEFAULT, H5P_DEFAULT);
  const char* text = value.c_str();
  H5Awrite(a, type, variable ? static_cast<const void*>(&text) : static_cast<const void*>(text));
  H5Aclose(a);
  H5Sclose(space);
  H5Tclose(type);
}

void dataset(hid_t group, const char* name, const std::vector<double>& values, hsize_t declared,
             Form form) {
  // A nonzero declared length replaces the real count, and then no values are written. The file
  // claims that many points without holding them; for 2^33 doubles that is 64 GiB.
  const hsize_t size = declared != 0 ? declared : values.size();
  const hid_t space = H5Screate_simple(1, &size, nullptr);
  const hid_t set = H5Dcreate2(group, name, H5T_IEEE_F64LE, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  if (declared == 0) H5Dwrite(set, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
  if (std::string(name) == "Q") attribute(set, "units", "1/nm", form);
  if (std::string(name) == "I") attribute(set, "uncertainties", "Idev", form);
  H5Dclose(set);
  H5Sclose(space);
}

// Filled by aggregate initialization in field order, so a seed gives only the leading fields that
// differ from the defaults.
struct Seed {
  const char* name;
  Form form = Form::kFixed;
  const char* entry_nx = "NXentry";
  const char* entry_cansas = "SASentry";  // "" leaves it out
  const char* data_signal = "I";
  bool transmission_beside = false;
  hsize_t declared = 0;
};

// Writes through a temporary file, then copies its bytes behind a leading byte 4. In the
// curve_readers harness, 4 % 5 picks ".h5", and the clear bits 0x08, 0x10 and 0x40 leave the
// reading options at their defaults.
void write_seed(const std::string& folder, const Seed& s) {
  const std::string temporary = folder + "/seed.h5.tmp";
  const hid_t file = H5Fcreate(temporary.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
  const hid_t entry = H5Gcreate2(file, "sasentry01", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  attribute(entry, "NX_class", s.entry_nx, s.form);
  // An empty entry_cansas leaves the canSAS_class attribute out.
  if (*s.entry_cansas) attribute(entry, "canSAS_class", s.entry_cansas, s.form);
  const std::vector<double> q = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
  const std::vector<double> i = {9.0, 7.0, 5.0, 3.0, 2.0, 1.0};
  const std::vector<double> sd = {0.1, 0.1, 0.1, 0.1, 0.1, 0.1};
  // Builds one NXdata group whose signal and I_axes attributes name its datasets, with Idev as the
  // uncertainties of I.
  auto group = [&](const char* name, const char* cansas, const char* signal) {
    const hid_t data = H5Gcreate2(entry, name, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    attribute(data, "NX_class", "NXdata", s.form);
    attribute(data, "canSAS_class", cansas, s.form);
    attribute(data, "signal", signal, s.form);
    attribute(data, "I_axes", "Q", s.form);
    dataset(data, "Q", q, s.declared, s.form);
    dataset(data, signal, i, s.declared, s.form);
    dataset(data, "Idev", sd, s.declared, s.form);
    H5Gclose(data);
  };
  // When asked for, the transmission group is created before sasdata01, so a reader meets it first
  // when it walks the groups in creation order.
  if (s.transmission_beside) group("sastransmission_spectrum01", "SAStransmission_spectrum", "T");
  group("sasdata01", "SASdata", s.data_signal);
  H5Gclose(entry);
  H5Fclose(file);
  std::ifstream in(temporary, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream out(folder + "/seed-" + s.name, std::ios::binary);
  out << '\x04' << bytes;
  // Every seed reuses the same temporary name, so it has to be removed before the next seed is
  // written.
  std::remove(temporary.c_str());
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  // The seventh seed's declared length, 1 << 33, is 8589934592 points.
  const std::vector<Seed> seeds = {
      {"nxcansas-fixed.h5"},
      {"nxcansas-fixed-null-padded.h5", Form::kFixedNullPad},
      {"nxcansas-variable-ascii.h5", Form::kVariableAscii},
      {"nxcansas-variable-utf8.h5", Form::kVariableUtf8},
      {"nxcansas-class-nxentryx.h5", Form::kFixed, "NXentryX", "SASentryX"},
      {"nxcansas-class-in-nx-class-only.h5", Form::kFixed, "SASentry", ""},
      {"nxcansas-transmission-group.h5", Form::kVariableUtf8, "NXentry", "SASentry", "I", true},
      {"nxcansas-declares-2-to-33-points.h5", Form::kFixed, "NXentry", "SASentry", "I", false,
       hsize_t{1} << 33},
      {"nxcansas-declares-beyond-the-file.h5", Form::kFixed, "NXentry", "SASentry", "I", false,
       1000000},
  };
  for (const Seed& s : seeds) write_seed(argv[1], s);
  return 0;
}
