// The curve readers: one small fixture per format (written for these tests from
// the formats' definitions, all holding the same 40 points of the example
// sphere), each read to the same q, I and sd as the plain-text version; q units
// converted to 1/Å; the data block found behind numeric header lines; bad rows
// refused with file, line and reason, or dropped on request.
#include <gtest/gtest.h>

#include <hdf5.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "curve_reader.h"
#include "q_units.h"
#include "scratch_dir.h"

namespace {

// The fixture file names are appended directly to this prefix, so it must end in a slash.
const std::string kFixtures = PAIRDIST_TEST_DATA "/readers/";
// Each tolerance is this factor times the expected value. An expected value of exactly 0 therefore
// leaves no tolerance and must match exactly.
constexpr double kTolRelative = 1e-12;

// The size check is an ASSERT, so on a mismatch it returns from this helper before the loop
// indexes past the shorter curve. Only q's size is compared; intensity and sd are read at the same
// indices.
void expect_same_points(const Curve& actual, const Curve& expected, const std::string& what) {
  ASSERT_EQ(actual.q.size(), expected.q.size()) << what;
  for (std::size_t k = 0; k < expected.q.size(); ++k) {
    EXPECT_NEAR(actual.q[k], expected.q[k], kTolRelative * expected.q[k]) << what << " point " << k;
    EXPECT_NEAR(actual.intensity[k], expected.intensity[k], kTolRelative * expected.intensity[k])
        << what << " point " << k;
    EXPECT_NEAR(actual.sd[k], expected.sd[k], kTolRelative * expected.sd[k]) << what << " point " << k;
  }
}

// A note matches if it contains the text anywhere. A prefix such as "dropped 1 bad row (first: "
// therefore matches a note that goes on to name the row.
bool has_note(const Curve& curve, const std::string& text) {
  for (const std::string& n : curve.notes) {
    if (n.find(text) != std::string::npos) return true;
  }
  return false;
}

// An NXcanSAS file as its definition lays it out: an NXentry group holding an
// NXdata group whose "signal" is I, "I_axes" Q, I's "uncertainties" Idev, with
// q in `q_units` (the values multiplied by `q_scale`).
void write_nxcansas(const std::string& path, const Curve& curve, const char* q_units,
                    double q_scale) {
  // Writes a fixed-length string of exactly strlen(value) bytes, with no terminator, as a scalar
  // attribute. Each HDF5 handle is closed before returning, in reverse order of creation.
  auto string_attribute = [](hid_t object, const char* name, const char* value) {
    const hid_t type = H5Tcopy(H5T_C_S1);
    H5Tset_size(type, std::strlen(value));
    const hid_t space = H5Screate(H5S_SCALAR);
    const hid_t attribute = H5Acreate2(object, name, type, space, H5P_DEFAULT, H5P_DEFAULT);
    H5Awrite(attribute, type, value);
    H5Aclose(attribute);
    H5Sclose(space);
    H5Tclose(type);
  };
  // Writes a 1-D dataset with values.size() elements, stored as little-endian 64-bit floats from
  // native doubles, and tags it with a "units" attribute. The handle is returned open, so the
  // caller must close it.
  auto dataset = [&](hid_t group, const char* name, const std::vector<double>& values,
                     const char* units) {
    const hsize_t size = values.size();
    const hid_t space = H5Screate_simple(1, &size, nullptr);
    const hid_t set = H5Dcreate2(group, name, H5T_IEEE_F64LE, space, H5P_DEFAULT, H5P_DEFAULT,
                                 H5P_DEFAULT);
    H5Dwrite(set, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
    string_attribute(set, "units", units);
    return set;
  };
  // H5F_ACC_TRUNC replaces an existing file, so each pass of the units loop below overwrites the
  // previous one. The root "default" attribute names the entry group created next.
  const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
  string_attribute(file, "default", "sasentry01");
  const hid_t entry = H5Gcreate2(file, "sasentry01", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  string_attribute(entry, "NX_class", "NXentry");
  string_attribute(entry, "canSAS_class", "SASentry");
  string_attribute(entry, "version", "1.0");
  const hid_t data = H5Gcreate2(entry, "sasdata01", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  string_attribute(data, "NX_class", "NXdata");
  string_attribute(data, "canSAS_class", "SASdata");
  string_attribute(data, "signal", "I");
  string_attribute(data, "I_axes", "Q");
  // Scales a copy of q, leaving the reference untouched. For example, q = 0.01 1/Å with "1/nm" and
  // scale 10 is stored as 0.1, and the reader must multiply by 0.1 to recover 0.01.
  std::vector<double> q = curve.q;
  for (double& v : q) v *= q_scale;
  H5Dclose(dataset(data, "Q", q, q_units));
  const hid_t i = dataset(data, "I", curve.intensity, "1/cm");
  string_attribute(i, "uncertainties", "Idev");
  H5Dclose(i);
  H5Dclose(dataset(data, "Idev", curve.sd, "1/cm"));
  H5Gclose(data);
  H5Gclose(entry);
  H5Fclose(file);
}

// The first curve of sphere.txt read with default options. It is the reference that every other
// format is compared against. `.at(0)` throws if the file yields no curve.
Curve plain_reference() { return read_curves(kFixtures + "sphere.txt", ReadOptions{}).at(0); }

TEST(CurveReaders, EveryFormatReadsToTheSamePointsAsThePlainText) {
  const Curve reference = plain_reference();
  ASSERT_EQ(reference.q.size(), 40u);
  ReadOptions q_dq_i_sd;
  // parse_columns reports success with an empty string and fills the options it is given.
  ASSERT_EQ(parse_columns("q,dq,I,sd", q_dq_i_sd), "");
  struct Case {
    std::string file;
    ReadOptions options;
    std::size_t curves;
  };
  const std::vector<Case> cases = {
      {"sphere_semicolon.csv", {}, 1},  // numeric header lines, semicolons, comments
      {"sphere_nm.dat", q_dq_i_sd, 1},  // q in 1/nm named in the header, four columns
      {"sphere.pdh", {}, 1},
      {"sphere.ABS", {}, 1},
      {"sphere.xml", {}, 2},            // two entries, the second in 1/nm
  };
  // Every curve is compared with the same reference, including both XML entries, so the 1/nm entry
  // only passes once it has been converted to 1/Å.
  for (const Case& c : cases) {
    const std::vector<Curve> curves = read_curves(kFixtures + c.file, c.options);
    ASSERT_EQ(curves.size(), c.curves) << c.file;
    for (const Curve& curve : curves) expect_same_points(curve, reference, c.file + " " + curve.name);
  }
  const std::vector<Curve> xml = read_curves(kFixtures + "sphere.xml", {});
  EXPECT_EQ(xml[0].name, "sphere_A");
  EXPECT_EQ(xml[1].name, "sphere_nm");

  ScratchDir dir;
  // Each scale is the factor from q in 1/Å to q in that unit. For example, 1 Å is 1e-10 m, so q in
  // 1/m is 1e10 times q in 1/Å.
  for (const auto& [units, scale] : std::vector<std::pair<const char*, double>>{
           {"1/angstrom", 1.0}, {"1/nm", 10.0}, {"1/m", 1e10}}) {
    write_nxcansas("sphere.h5", reference, units, scale);
    const std::vector<Curve> h5 = read_curves((dir.path() / "sphere.h5").string(), {});
    ASSERT_EQ(h5.size(), 1u);
    // The curve name comes from the entry group written by write_nxcansas.
    EXPECT_EQ(h5[0].name, "sasentry01");
    expect_same_points(h5[0], reference, std::string("NXcanSAS in ") + units);
  }
}

TEST(CurveReaders, QUnitsAreConvertedToInverseAngstromAndSaidSo) {
  const std::vector<Curve> xml = read_curves(kFixtures + "sphere.xml", {});
  // The first XML entry is already in 1/Å, so reading it adds no conversion note.
  EXPECT_TRUE(xml[0].notes.empty());
  EXPECT_TRUE(has_note(xml[1], "q converted from 1/nm to 1/Å (multiplied by 0.1)"));
  const Curve plain = plain_reference();
  // With no unit in the file, the reader records its guess as an assumption rather than as a note.
  ASSERT_EQ(plain.assumptions.size(), 1u);  // the plain file names no unit
  EXPECT_NE(plain.assumptions[0].find("taken as 1/Å"), std::string::npos);

  // --q-unit for a file that states none, and over one that states another.
  ReadOptions nm;
  nm.q_unit = "nm";
  const Curve given = read_curves(kFixtures + "sphere.txt", nm).at(0);
  // Given --q-unit nm, q in 1/nm becomes 0.1 times the number in the file. Because the unit was
  // supplied, no assumption is recorded.
  EXPECT_NEAR(given.q[0], 0.1 * plain.q[0], 1e-15);
  EXPECT_TRUE(given.assumptions.empty());
  // sphere.ABS states 1/Å, yet the option still wins, and a note records both units.
  const Curve overridden = read_curves(kFixtures + "sphere.ABS", nm).at(0);
  EXPECT_TRUE(has_note(overridden, "the file states q in 1/Å; --q-unit nm takes q in 1/nm"));

  // Pairs of unit text and the canonical unit q_unit_of returns. An empty result marks text that
  // is not a q unit, such as 1/cm (an intensity unit) or counts.
  const std::vector<std::pair<std::string, std::string>> units = {
      {"1/A", "A"}, {"A^-1", "A"}, {"1/angstrom", "A"}, {"Å⁻¹", "A"}, {"1/Å", "A"},
      {"1/nm", "nm"}, {"nm^-1", "nm"}, {"1/m", "m"}, {"m-1", "m"}, {"1/cm", ""}, {"counts", ""}};
  for (const auto& [text, unit] : units) EXPECT_EQ(q_unit_of(text), unit) << text;
}

TEST(CurveReaders, TheDataBlockIsTheLongestRunOfRowsWithOneColumnCount) {
  ScratchDir dir;
  // Numeric header lines first (three numbers, like a data row), then the data.
  dir.write("numeric_header.txt",
            "2026 12 17\n0.5 1.5418 300\n12 7\n"
            "0.01 1.0 0.1\n0.02 0.9 0.1\n0.03 0.8 0.1\n0.04 0.7 0.1\n"
            "Total counts\n");
  // The first two header lines have three numbers each, but the two-number line "12 7" breaks that
  // run at 2 rows. The four data rows then form the longest three-column run, and "Total counts"
  // ends it.
  const Curve curve = read_curves((dir.path() / "numeric_header.txt").string(), {}).at(0);
  EXPECT_EQ(curve.q, (std::vector<double>{0.01, 0.02, 0.03, 0.04}));
  EXPECT_EQ(curve.sd, (std::vector<double>{0.1, 0.1, 0.1, 0.1}));

  // Semicolons with decimal commas, as spreadsheet exports write them.
  dir.write("decimal_comma.csv", "q;I;sd\n0,01;1,5;0,1\n0,02;1,25;0,1\n0,03;1;0,05\n");
  // The header "q;I;sd" is skipped, semicolons separate the columns and commas are read as decimal
  // points. For example, "1,25" becomes 1.25 and "1" becomes 1.0.
  const Curve comma = read_curves((dir.path() / "decimal_comma.csv").string(), {}).at(0);
  EXPECT_EQ(comma.q, (std::vector<double>{0.01, 0.02, 0.03}));
  EXPECT_EQ(comma.intensity, (std::vector<double>{1.5, 1.25, 1.0}));

  // --columns by numbers: q, I from columns 1 and 3, sd from column 4.
  dir.write("four.txt", "0.01,5,1.0,0.1\n0.02,5,0.9,0.2\n0.03,5,0.8,0.3\n");
  ReadOptions columns;
  ASSERT_EQ(parse_columns("1,3,4", columns), "");
  const Curve picked = read_curves((dir.path() / "four.txt").string(), columns).at(0);
  EXPECT_EQ(picked.intensity, (std::vector<double>{1.0, 0.9, 0.8}));
  EXPECT_EQ(picked.sd, (std::vector<double>{0.1, 0.2, 0.3}));
  // Each of these is refused: only two columns, names without sd, a column 0, q named twice, and
  // column 1 picked twice.
  for (const char* bad : {"1,2", "q,I", "0,1,2", "q,q,I,sd", "1,1,2"}) {
    ReadOptions o;
    EXPECT_NE(parse_columns(bad, o), "") << bad;
  }
}

TEST(CurveReaders, BadRowsAreRefusedWithFileLineAndReasonOrDropped) {
  ScratchDir dir;
  struct Case {
    std::string name, text, message;
  };
  const std::string good = "0.01 1.0 0.1\n0.02 0.9 0.1\n";
  const std::vector<Case> cases = {
      {"zero.txt", good + "0.03 0.8 0\n0.04 0.7 0.1\n",
       "zero.txt: line 3: the standard deviation is not positive"},
      {"negative.txt", good + "0.03 0.8 -0.1\n0.04 0.7 0.1\n",
       "negative.txt: line 3: the standard deviation is not positive"},
      {"nan.txt", good + "0.03 nan 0.1\n0.04 0.7 0.1\n",
       "nan.txt: line 3: I is not a finite number"},
      {"inf.txt", good + "0.03 0.8 inf\n0.04 0.7 0.1\n",
       "inf.txt: line 3: the standard deviation is not a finite number"},
      {"missing.txt", good + "0.03 0.8\n0.04 0.7 0.1\n",
       "missing.txt: line 3: the standard deviation is missing"},
      {"missing.xml",
       "<SASroot><SASentry name=\"s\"><SASdata>"
       "<Idata><Q unit=\"1/A\">0.01</Q><I>1</I><Idev>0.1</Idev></Idata>"
       "<Idata><Q unit=\"1/A\">0.02</Q><I>0.9</I></Idata>"
       "</SASdata></SASentry></SASroot>",
       "missing.xml (s): entry s, point 2: the standard deviation is missing"},
  };
  for (const Case& c : cases) {
    dir.write(c.name, c.text);
    const std::string path = (dir.path() / c.name).string();
    try {
      read_curves(path, {});
      ADD_FAILURE() << c.name << " was not refused";
    } catch (const CurveReadError& e) {
      // The message starts with the full path and ends with a hint naming --drop-bad-rows. For XML
      // the location is the entry and point number rather than a line.
      EXPECT_EQ(e.what(), dir.path().string() + "/" + c.message +
                              " (--drop-bad-rows drops such rows)");
    }
    ReadOptions drop;
    drop.drop_bad_rows = true;
    const Curve kept = read_curves(path, drop).at(0);
    // With dropping on, the single bad row goes: four text rows leave 3, and two XML points leave
    // 1.
    EXPECT_EQ(kept.q.size(), c.name == "missing.xml" ? 1u : 3u) << c.name;
    EXPECT_TRUE(has_note(kept, "dropped 1 bad row (first: ")) << c.name;
  }
  for (const auto& [name, text, message] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"words.txt", "no numbers here\n", "no block of rows with at least three numbers"},
           {"other.xml", "<html/>", "root element is html, not SASroot"},
           {"short.pdh", "title\nkeys\n5 0 0 0 0 0 0 0\n0 0 0 0 0\n0 0 0 0 0\n0.01 1 0.1\n",
            "line 3 announces 5 points"}}) {
    dir.write(name, text);
    try {
      read_curves((dir.path() / name).string(), {});
      ADD_FAILURE() << name << " was not refused";
    } catch (const CurveReadError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST(CurveReaders, PlainTextWrittenForTheAnalysisReadsBackUnchanged) {
  ScratchDir dir;
  const Curve reference = plain_reference();
  // write_plain_curve reports success as true. Reading the file back must reproduce the reference
  // within the relative tolerance.
  ASSERT_TRUE(write_plain_curve((dir.path() / "copy.dat").string(), reference));
  expect_same_points(read_curves((dir.path() / "copy.dat").string(), {}).at(0), reference, "copy");
}

// Runs `pairdist ARGS` in `dir`; standard error in stderr.txt.
RunResult run_command(const ScratchDir& dir, const std::string& args) {
  // The shell changes into the scratch directory, so relative file names in args resolve there.
  // args are passed unquoted and split by the shell. Both output streams go to files in the
  // directory and are read back afterwards.
  const std::string command = "cd '" + dir.path().string() + "' && timeout 300 '" PAIRDIST_BINARY
                              "' " + args + " >stdout.txt 2>stderr.txt";
  const int raw = std::system(command.c_str());
  // std::system returns a wait status. A run that did not exit normally, for example one killed by
  // a signal, is reported as -1.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read("stdout.txt"), dir.read("stderr.txt")};
}

TEST(CurveReaders, EachFormatAnalysedThroughTheCommandLineGivesThePlainTextResults) {
  ScratchDir dir;
  const std::vector<std::string> fixtures = {"sphere.txt", "sphere_semicolon.csv", "sphere.pdh",
                                             "sphere.ABS", "sphere.xml"};
  // The binary runs inside the scratch directory, so every input is copied into it.
  for (const std::string& f : fixtures) std::filesystem::copy_file(kFixtures + f, dir.path() / f);
  // Written in 1/nm, so the run must report converting it on standard error.
  write_nxcansas((dir.path() / "sphere.h5").string(), plain_reference(), "1/nm", 10.0);

  std::filesystem::copy_file(kFixtures + "sphere_nm.dat", dir.path() / "sphere_nm.dat");
  const RunResult run = run_command(dir, "sphere.txt sphere_semicolon.csv sphere.pdh sphere.ABS "
                                         "sphere.xml sphere.h5 --out o --no-figures");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("sphere.h5 (sasentry01): q converted from 1/nm to 1/Å"),
            std::string::npos) << run.err;
  std::ifstream in(dir.path() / "o/summary.json");
  const nlohmann::json rows = nlohmann::json::parse(in)["curves"];
  // Rows follow the argument order: txt, csv, pdh, ABS, the two XML entries at 4 and 5, then h5 at
  // 6.
  ASSERT_EQ(rows.size(), 7u);  // the XML file holds two entries
  for (const nlohmann::json& row : rows) {
    EXPECT_EQ(row["status"], "ok") << row["file"];
    for (const char* key : {"rg", "i0", "dmax", "chi2_per_point", "log_alpha", "log_evidence"}) {
      // JSON values are compared exactly, so every format must give bit-identical results, not
      // merely close ones.
      EXPECT_EQ(row[key], rows[0][key]) << row["file"] << " " << key;
    }
  }
  EXPECT_EQ(rows[5]["entry"], "sphere_nm");
  // The four-column file with q in 1/nm, through --columns.
  ASSERT_EQ(run_command(dir, "sphere_nm.dat --columns q,dq,I,sd --out nm --no-figures").status, 0);
  std::ifstream nm_summary(dir.path() / "nm/summary.json");
  const nlohmann::json nm_row = nlohmann::json::parse(nm_summary)["curves"][0];
  for (const char* key : {"rg", "i0", "dmax", "chi2_per_point", "log_alpha", "log_evidence"}) {
    EXPECT_EQ(nm_row[key], rows[0][key]) << key;
  }
  // The results folder joins the file stem and the entry name, here sphere plus sphere_nm.
  std::ifstream results(dir.path() / "o/sphere_sphere_nm.pairdist/results.json");
  const nlohmann::json notes = nlohmann::json::parse(results)["notes"];
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "q converted from 1/nm to 1/Å (multiplied by 0.1)");

  // convert writes the plain text the analysis reads; a refused file exits with 2.
  ASSERT_EQ(run_command(dir, "convert sphere.h5 plain.dat").status, 0);
  expect_same_points(read_curves((dir.path() / "plain.dat").string(), {}).at(0),
                     plain_reference(), "converted");
  dir.write("bad.txt", "0.01 1 0.1\n0.02 1 -1\n0.03 1 0.1\n");
  const RunResult refused = run_command(dir, "convert bad.txt out.dat");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("bad.txt: line 2: the standard deviation is not positive"),
            std::string::npos) << refused.err;
  EXPECT_EQ(run_command(dir, "convert bad.txt out.dat --drop-bad-rows").status, 0);
  // Of three rows one is dropped, leaving two lines in out.dat.
  EXPECT_EQ(lines_of(dir.read("out.dat")).size(), 2u);
}

}  // namespace
