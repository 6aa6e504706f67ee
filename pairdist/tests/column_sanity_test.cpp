// Column mistakes caught before any analysis, in every format: columns I q sd
// refused with what to do; rows in falling or mixed q order sorted, with a
// note; rows repeating a q merged or refused with their lines; q ≤ 0 refused.
// And the format chosen by content: XML only when it parses as canSAS 1D.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "curve_reader.h"
#include "scratch_dir.h"

namespace {

const std::string kFixtures = PAIRDIST_TEST_DATA "/readers/";
constexpr double kTolRelative = 1e-12;

Curve plain_reference() { return read_curves(kFixtures + "sphere.txt", ReadOptions{}).at(0); }

// Rows of three columns, one a line, in the given order of the reference's points.
std::string rows_text(const std::vector<std::vector<double>>& rows) {
  std::string text;
  for (const auto& row : rows) {
    char line[96];
    std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", row[0], row[1], row[2]);
    text += line;
  }
  return text;
}

std::vector<std::vector<double>> reference_rows(bool i_first) {
  const Curve c = plain_reference();
  std::vector<std::vector<double>> rows;
  for (std::size_t k = 0; k < c.q.size(); ++k) {
    rows.push_back(i_first ? std::vector<double>{c.intensity[k], c.q[k], c.sd[k]}
                           : std::vector<double>{c.q[k], c.intensity[k], c.sd[k]});
  }
  return rows;
}

std::string read_error(const std::string& path, const ReadOptions& options = {}) {
  try {
    read_curves(path, options);
  } catch (const CurveReadError& e) {
    return e.what();
  }
  return "";
}

bool has_note(const Curve& curve, const std::string& text) {
  for (const std::string& n : curve.notes) {
    if (n.find(text) != std::string::npos) return true;
  }
  return false;
}

void expect_reference_points(const Curve& actual, const std::string& what) {
  const Curve expected = plain_reference();
  ASSERT_EQ(actual.q.size(), expected.q.size()) << what;
  for (std::size_t k = 0; k < expected.q.size(); ++k) {
    EXPECT_NEAR(actual.q[k], expected.q[k], kTolRelative * expected.q[k]) << what << " " << k;
    EXPECT_NEAR(actual.intensity[k], expected.intensity[k], kTolRelative * expected.intensity[k])
        << what << " " << k;
    EXPECT_NEAR(actual.sd[k], expected.sd[k], kTolRelative * expected.sd[k]) << what << " " << k;
  }
}

// The expected refusal quotes the first and last values of column 1, printed with %g; in the
// swapped file column 1 holds the intensity, which falls as q rises.
TEST(ColumnSanity, ColumnsIqSdAreRefusedWithWhatToDoAndReadWithColumns) {
  ScratchDir dir;
  const auto swapped = reference_rows(true);
  dir.write("i_q_sd.dat", rows_text(swapped));
  const std::string path = (dir.path() / "i_q_sd.dat").string();
  char expected[256];
  std::snprintf(expected, sizeof expected,
                ": column 1 does not look like q (it falls from %g to %g); the columns may be "
                "I q sd: use --columns", swapped.front()[0], swapped.back()[0]);
  EXPECT_EQ(read_error(path), path + expected);

  ReadOptions columns;
  // parse_columns returns an empty string on success; the numeric form 2,1,3 and the named form
  // I,q,sd must both restore the reference points from the same swapped file.
  ASSERT_EQ(parse_columns("2,1,3", columns), "");
  expect_reference_points(read_curves(path, columns).at(0), "--columns 2,1,3");
  ASSERT_EQ(parse_columns("I,q,sd", columns), "");
  expect_reference_points(read_curves(path, columns).at(0), "--columns I,q,sd");

  // Noise-free curves: both columns smooth, so the standard deviations (which
  // fall with the intensity) decide between swapped columns and reversed rows.
  std::vector<std::vector<double>> smooth, smooth_reversed;
  // In smooth, column 1 (intensity) and column 3 (one percent of it) fall together; in
  // smooth_reversed, column 1 (q) falls while column 3 rises. The first file is refused and the
  // second is sorted.
  for (int k = 1; k <= 30; ++k) {
    const double q = 0.01 * k, intensity = std::exp(-q * q * 100.0 / 3.0);
    smooth.push_back({intensity, q, 0.01 * intensity});
    // Inserting each row at the front lists q from 0.30 down to 0.01.
    smooth_reversed.insert(smooth_reversed.begin(), {q, intensity, 0.01 * intensity});
  }
  dir.write("smooth_i_q_sd.dat", rows_text(smooth));
  EXPECT_NE(read_error((dir.path() / "smooth_i_q_sd.dat").string()).find("column 1 does not look like q"),
            std::string::npos);
  dir.write("smooth_reversed.dat", rows_text(smooth_reversed));
  const Curve reversed = read_curves((dir.path() / "smooth_reversed.dat").string(), {}).at(0);
  // After sorting, the lowest q, 0.01, comes first.
  EXPECT_DOUBLE_EQ(reversed.q.front(), 0.01);
  EXPECT_TRUE(has_note(reversed, "rows sorted by q: the file lists them from high to low q"));

  // In a format that names its columns the message names Q.
  std::string xml = "<SASroot><SASentry name=\"s\"><SASdata>";
  // The Q element holds the intensity here, so the canSAS reader meets the same falling first
  // quantity. std::to_string keeps six decimals, which is enough because only the message is
  // checked.
  for (const auto& row : swapped) {
    xml += "<Idata><Q unit=\"1/A\">" + std::to_string(row[0]) + "</Q><I>" +
           std::to_string(row[1]) + "</I><Idev>" + std::to_string(row[2]) + "</Idev></Idata>";
  }
  dir.write("swapped.xml", xml + "</SASdata></SASentry></SASroot>");
  // The entry name s appears in parentheses after the file name.
  EXPECT_NE(read_error((dir.path() / "swapped.xml").string())
                .find("swapped.xml (s): Q does not look like q (it falls from"),
            std::string::npos);
}

TEST(ColumnSanity, RowsOutOfQOrderAreSortedWithANoteInEveryFormat) {
  ScratchDir dir;
  auto rows = reference_rows(false);
  // falling holds every reference row in reverse order.
  std::vector<std::vector<double>> falling(rows.rbegin(), rows.rend());
  dir.write("falling.dat", rows_text(falling));
  // Two overlapping pieces (e.g. two detector distances one after the other).
  std::vector<std::vector<double>> pieces(rows.begin() + 20, rows.end());
  pieces.insert(pieces.end(), rows.begin(), rows.begin() + 20);
  dir.write("pieces.dat", "# q I sd\n" + rows_text(pieces));
  // Five header lines come before the data rows in the PDH file.
  std::string pdh = "title\nkeys\n40 0 0 0 0 0 0 0\n0 0 0 0 0\n0 0 0 0 0\n" + rows_text(falling);
  dir.write("falling.pdh", pdh);

  struct Case {
    std::string file, note;
  };
  // Each file must yield the reference points in rising q order, together with its own note.
  for (const Case& c : std::vector<Case>{
           {"falling.dat", "rows sorted by q: the file lists them from high to low q"},
           {"pieces.dat", "rows sorted by q: 1 row out of order (first: line 22)"},
           {"falling.pdh", "rows sorted by q: the file lists them from high to low q"}}) {
    const Curve curve = read_curves((dir.path() / c.file).string(), {}).at(0);
    expect_reference_points(curve, c.file);
    EXPECT_TRUE(has_note(curve, c.note)) << c.file << ": " << (curve.notes.empty() ? "" : curve.notes[0]);
  }
  // An already sorted file gets no note at all.
  EXPECT_TRUE(read_curves(kFixtures + "sphere.txt", {}).at(0).notes.empty());
}

TEST(ColumnSanity, RowsRepeatingAQAreMergedOrRefusedWithTheirLines) {
  ScratchDir dir;
  const std::string head = "0.01 1.0 0.1\n0.02 0.9 0.1\n";
  const std::string tail = "0.04 0.7 0.1\n0.05 0.6 0.1\n";
  struct Case {
    // An intensity of 0 marks a case that must be refused rather than merged.
    std::string name, text, outcome;  // outcome: a note, or the refusal's text
    double intensity, sd;             // of q = 0.03 after merging
  };
  const std::vector<Case> cases = {
      {"copy.dat", head + "0.03 0.8 0.1\n0.03 0.8 0.1\n" + tail,
       "rows repeating a q merged (line 3 and line 4): 1 exact copy dropped", 0.8, 0.1},
      // 0.8 ± 0.1 and 0.83 ± 0.05: weights 100 and 400, mean 0.824, sd 1/√500.
      {"repeat.dat", head + "0.03 0.8 0.1\n" + tail + "0.03 0.83 0.05\n",
       "rows repeating a q merged (line 3 and line 6): 2 measurements replaced by their "
       "weighted mean", 0.824, 1.0 / std::sqrt(500.0)},
      {"disagree.dat", head + "0.03 0.8 0.01\n" + tail + "0.03 1.8 0.01\n",
       "line 3 and line 6: q = 0.03 is given more than once with intensities that disagree "
       "(0.8 ± 0.01, 1.8 ± 0.01); remove the wrong rows", 0, 0},
  };
  for (const Case& c : cases) {
    dir.write(c.name, c.text);
    const std::string path = (dir.path() / c.name).string();
    if (c.intensity == 0) {
      EXPECT_EQ(read_error(path), path + ": " + c.outcome);
      continue;
    }
    const Curve curve = read_curves(path, {}).at(0);
    ASSERT_EQ(curve.q, (std::vector<double>{0.01, 0.02, 0.03, 0.04, 0.05})) << c.name;
    EXPECT_NEAR(curve.intensity[2], c.intensity, 1e-12) << c.name;
    EXPECT_NEAR(curve.sd[2], c.sd, 1e-12) << c.name;
    // The failure output shows the last note, so a wrong note can be read at once.
    EXPECT_TRUE(has_note(curve, c.outcome)) << c.name << ": " << curve.notes.back();
  }
}

TEST(ColumnSanity, QAtOrBelowZeroIsABadRow) {
  ScratchDir dir;
  dir.write("zero_q.dat", "0 5.0 0.1\n0.01 1.0 0.1\n0.02 0.9 0.1\n0.03 0.8 0.1\n");
  const std::string path = (dir.path() / "zero_q.dat").string();
  EXPECT_EQ(read_error(path), path + ": line 1: q is not positive (--drop-bad-rows drops such rows)");
  ReadOptions drop;
  drop.drop_bad_rows = true;
  // With drop_bad_rows the row is removed instead of stopping the read, which leaves three points.
  EXPECT_EQ(read_curves(path, drop).at(0).q, (std::vector<double>{0.01, 0.02, 0.03}));
}

TEST(FormatDetection, XmlOnlyWhenTheContentsParseAsCanSas) {
  ScratchDir dir;
  const std::string rows = "0.01 1.0 0.1\n0.02 0.9 0.1\n0.03 0.8 0.1\n";
  // The file ends in .xml, but its angle-bracket header is followed by plain rows. It must still
  // be read as text, just as the .dat file with the same header is.
  dir.write("angle_header.xml", "<X> <Y>\n" + rows);  // ending .xml, contents text
  dir.write("angle_header.dat", "<q> <I> <sd>\n" + rows);
  for (const char* name : {"angle_header.xml", "angle_header.dat"}) {
    EXPECT_EQ(read_curves((dir.path() / name).string(), {}).at(0).q,
              (std::vector<double>{0.01, 0.02, 0.03})) << name;
  }
  // Canonical canSAS XML without an .xml ending is still XML.
  std::filesystem::copy_file(kFixtures + "sphere.xml", dir.path() / "sphere.data");
  // The fixture's two entries give two curves, so detection here rests on the contents, not the
  // file ending.
  EXPECT_EQ(read_curves((dir.path() / "sphere.data").string(), {}).size(), 2u);

  // What the text reader could not read is said together with why it is not canSAS XML.
  struct Case {
    std::string name, text, message;
  };
  // Each message must combine what the text reader failed to find with the reason the XML reader
  // was not used.
  for (const Case& c : std::vector<Case>{
           {"cut.xml", "<SASroot><SASentry><SASdata><Idata><Q>0.01</Q>",
            "no block of rows with at least three numbers (q, I, sd); read as text because it "
            "is not well-formed XML ("},
           {"page.xml", "<html><body>hello</body></html>",
            "read as text because it is XML whose root element is html, not SASroot"},
           {"empty_root.xml", "<SASroot/>", "read as text because it is canSAS 1D XML without a SASentry"}}) {
    dir.write(c.name, c.text);
    // read_error is called a second time only so that the full message appears in the failure
    // output.
    EXPECT_NE(read_error((dir.path() / c.name).string()).find(c.message), std::string::npos)
        << read_error((dir.path() / c.name).string());
  }
}

// Runs `pairdist ARGS` in `dir`; standard error in stderr.txt.
RunResult run_command(const ScratchDir& dir, const std::string& args) {
  // timeout ends the program after 300 seconds. Standard output and standard error are kept in
  // files inside dir, to be read back.
  const std::string command = "cd '" + dir.path().string() + "' && timeout 300 '" PAIRDIST_BINARY
                              "' " + args + " >stdout.txt 2>stderr.txt";
  const int raw = std::system(command.c_str());
  // The status is -1 when the shell did not exit normally, for example when it was killed by a
  // signal.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read("stdout.txt"), dir.read("stderr.txt")};
}

nlohmann::json read_json(const std::filesystem::path& path) {
  std::ifstream in(path);
  // parse throws if the file is missing or its contents are not JSON, which fails the calling
  // test.
  return nlohmann::json::parse(in);
}

TEST(ColumnSanity, TheCommandLineRefusesSwappedColumnsAndAnalysesFallingRowsAsSorted) {
  ScratchDir dir;
  const auto rows = reference_rows(false);
  dir.write("rising.dat", rows_text(rows));
  dir.write("falling.dat", rows_text({rows.rbegin(), rows.rend()}));
  dir.write("i_q_sd.dat", rows_text(reference_rows(true)));

  const RunResult swapped = run_command(dir, "i_q_sd.dat --out swapped --no-figures");
  // Status 2 marks an input error, yet the summary is still written, with that status recorded for
  // the curve.
  EXPECT_EQ(swapped.status, 2);
  EXPECT_NE(swapped.err.find("i_q_sd.dat: input error: i_q_sd.dat: column 1 does not look like q "
                             "(it falls from"), std::string::npos) << swapped.err;
  EXPECT_EQ(read_json(dir.path() / "swapped/summary.json")["curves"][0]["status"], "input error");

  // rising.dat and falling.dat hold the same points, one in reverse order.
  const RunResult run = run_command(dir, "rising.dat falling.dat --out o --no-figures");
  ASSERT_EQ(run.status, 0) << run.err;
  // The sorting note is reported on standard error, prefixed with the curve's file name.
  EXPECT_NE(run.err.find("falling.dat: rows sorted by q: the file lists them from high to low q"),
            std::string::npos) << run.err;
  const nlohmann::json curves = read_json(dir.path() / "o/summary.json")["curves"];
  // Because the falling rows are sorted before analysis, both curves must give identical results.
  for (const char* key : {"rg", "i0", "dmax", "chi2_per_point", "log_evidence"}) {
    EXPECT_EQ(curves[0][key], curves[1][key]) << key;
  }
  const nlohmann::json notes = read_json(dir.path() / "o/falling.pairdist/results.json")["notes"];
  ASSERT_FALSE(notes.empty());
  // The sorting note is also kept in the curve's results.json, in the same words.
  EXPECT_EQ(notes[0], "rows sorted by q: the file lists them from high to low q");
}

}  // namespace
