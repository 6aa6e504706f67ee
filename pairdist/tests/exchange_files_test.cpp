// The files other programs read, checked against results.json of the same run:
// pr.out (header with Rg, I(0) and Dmax, the data with the fit, the real-space
// table) and pr.xml (canSAS 1D XML, r as the axis, p(r) with its error and
// units); format_version in results.json and summary.json; summary.csv with a
// byte-order mark.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// pr.out prints five significant digits.
constexpr double kTolPrinted = 1e-4;

// Parses the whole file in one go; a missing file leaves an empty stream, which nlohmann's parser
// rejects by throwing, so the test fails at that point.
Json read_json(const fs::path& path) {
  std::ifstream in(path);
  return Json::parse(in);
}

// Runs the example sphere through the command line into `out`.
void run_example(const ScratchDir& dir, const std::string& out, const std::string& options = "") {
  // The copy takes the name `out`.dat so that the program names its output folder after `out`;
  // std::filesystem::copy_file throws if the target exists, so each `out` may be used once per
  // scratch directory.
  fs::copy_file(PAIRDIST_EXAMPLES "/dev_sphere_R30.dat", dir.path() / (out + ".dat"));
  // The command changes into the scratch directory so relative outputs land there, caps the run at
  // 300 seconds and redirects both streams to files, so stderr.txt can be shown when the run
  // fails.
  const std::string command = "cd '" + dir.path().string() + "' && timeout 300 '" PAIRDIST_BINARY
                              "' " + out + ".dat --out " + out + " --no-figures " + options +
                              " >stdout.txt 2>stderr.txt";
  // A run stopped by timeout exits with 124, which fails here just like a program error.
  ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0) << dir.read("stderr.txt");
}

// Reads whitespace-separated doubles until the first token that is not a number, so trailing text
// is dropped and a line that starts with a word gives no values.
std::vector<double> numbers_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> values;
  for (double v; in >> v;) values.push_back(v);
  return values;
}

// pr.out read as a reader of that layout would: the key lines of the header,
// and the numeric rows after each column header up to the next section.
struct PrOut {
  // Each holds the printed value, then its spread when the line shows one.
  std::vector<double> rg, i0, dmax;                // value, spread
  std::vector<std::vector<double>> data_rows, real_space_rows;
};
// `rows` points at the section being filled: a column header selects it, a "####" line ends it,
// and lines containing ':' never count as rows, so the header's key lines stay out of the tables.
PrOut read_pr_out(const fs::path& path) {
  PrOut p;
  std::ifstream in(path);
  std::vector<std::vector<double>>* rows = nullptr;
  // Replacing "+-" with spaces splits "31.2 +- 0.4" into the two numbers 31.2 and 0.4; text before
  // the first colon is ignored.
  auto after_colon = [](const std::string& line) {
    std::string rest = line.substr(line.find(':') + 1);
    const auto pm = rest.find("+-");
    if (pm != std::string::npos) rest.replace(pm, 2, "  ");
    return numbers_of(rest);
  };
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(" Real space Rg:", 0) == 0) p.rg = after_colon(line);
    if (line.rfind(" Real space I(0):", 0) == 0) p.i0 = after_colon(line);
    if (line.rfind(" Maximum characteristic size:", 0) == 0) p.dmax = after_colon(line);
    if (line.find("####") != std::string::npos) rows = nullptr;
    if (line.find("S          J EXP       ERROR       J REG       I REG") != std::string::npos) {
      rows = &p.data_rows;
      continue;
    }
    if (line.find("R          P(R)      ERROR") != std::string::npos) {
      rows = &p.real_space_rows;
      continue;
    }
    const std::vector<double> values = numbers_of(line);
    // A text line inside a section gives no values and is skipped without ending the section.
    if (rows != nullptr && !values.empty() && line.find(':') == std::string::npos) rows->push_back(values);
  }
  return p;
}

void expect_printed(double printed, double value, const std::string& what) {
  // The tolerance is relative: a value of 31.25 allows 0.003125. The 1e-30 keeps the tolerance
  // above zero, so a value of 0 must be printed as 0.
  EXPECT_NEAR(printed, value, kTolPrinted * std::fabs(value) + 1e-30) << what;
}

TEST(ExchangeFiles, PrOutHoldsTheResultsTheDataWithTheFitAndTheRealSpaceTable) {
  ScratchDir dir;
  run_example(dir, "sphere");
  const fs::path folder = dir.path() / "sphere/sphere.pairdist";
  const Json results = read_json(folder / "results.json");
  const PrOut p = read_pr_out(folder / "pr.out");

  ASSERT_EQ(p.rg.size(), 2u);
  expect_printed(p.rg[0], results["parameters"]["rg"]["value"], "Rg");
  expect_printed(p.rg[1], results["parameters"]["rg"]["spread"], "Rg spread");
  ASSERT_EQ(p.i0.size(), 2u);
  expect_printed(p.i0[0], results["parameters"]["i0"]["value"], "I(0)");
  ASSERT_EQ(p.dmax.size(), 2u);
  expect_printed(p.dmax[0], results["parameters"]["dmax"]["value"], "Dmax");

  // The low-q rows hold q and the unsmeared fit; then q, I, sd, fit, unsmeared fit.
  const Json& used = results["data_used"];
  const Json& fit = results["fit"];
  // The fit runs over more q values than the data used; the extra rows come first. With 130 fit
  // points and 120 data points, rows 0 to 9 hold only q and the unsmeared fit.
  const std::size_t extension = fit["q"].size() - used["q"].size();
  ASSERT_EQ(p.data_rows.size(), fit["q"].size());
  for (std::size_t k = 0; k < p.data_rows.size(); ++k) {
    const std::vector<double>& row = p.data_rows[k];
    expect_printed(row[0], fit["q"][k], "S");
    if (k < extension) {
      ASSERT_EQ(row.size(), 2u) << k;
      expect_printed(row[1], fit["unsmeared"][k], "I REG");
      continue;
    }
    ASSERT_EQ(row.size(), 5u) << k;
    // Shifts past the extension rows so `d` indexes the data used.
    const std::size_t d = k - extension;
    expect_printed(row[1], used["intensity"][d], "J EXP");
    expect_printed(row[2], used["sd"][d], "ERROR");
    expect_printed(row[3], used["fit"][d], "J REG");
    expect_printed(row[4], fit["unsmeared"][k], "I REG");
  }

  // From r = 0 (p = 0) on; the area under p(r) is I(0).
  const Json& pr = results["pr"];
  // The printed table has one extra leading row for r = 0.
  ASSERT_EQ(p.real_space_rows.size(), pr["r"].size() + 1);
  EXPECT_EQ(p.real_space_rows[0], (std::vector<double>{0.0, 0.0, 0.0}));
  double area = 0.0;
  for (std::size_t k = 1; k < p.real_space_rows.size(); ++k) {
    const std::vector<double>& row = p.real_space_rows[k];
    ASSERT_EQ(row.size(), 3u);
    expect_printed(row[0], pr["r"][k - 1], "R");
    expect_printed(row[1], pr["p"][k - 1], "P(R)");
    expect_printed(row[2], pr["error"][k - 1], "P(R) error");
    // A trapezoid rule over the printed rows, starting from the origin row, so the 1% check uses
    // five-digit values.
    area += 0.5 * (row[1] + p.real_space_rows[k - 1][1]) * (row[0] - p.real_space_rows[k - 1][0]);
  }
  EXPECT_NEAR(area, p.i0[0], 0.01 * p.i0[0]);
}

TEST(ExchangeFiles, PrXmlIsCanSasWithRAsTheAxisAndPrWithItsErrorAndUnits) {
  ScratchDir dir;
  run_example(dir, "sphere");
  const fs::path folder = dir.path() / "sphere/sphere.pairdist";
  const Json results = read_json(folder / "results.json");
  pugi::xml_document document;
  // load_file returns a parse result that converts to false on a read or parse error.
  ASSERT_TRUE(document.load_file((folder / "pr.xml").c_str()));
  const pugi::xml_node root = document.document_element();
  EXPECT_STREQ(root.name(), "SASroot");
  EXPECT_STREQ(root.attribute("version").value(), "1.1");
  EXPECT_STREQ(root.attribute("xmlns").value(), "urn:cansas1d:1.1");
  const pugi::xml_node entry = root.child("SASentry");
  // The children in the order the canSAS 1D schema requires.
  std::vector<std::string> order;
  // Element names are collected in document order, so both the set and the sequence of children
  // are checked.
  for (const pugi::xml_node& child : entry.children()) order.push_back(child.name());
  EXPECT_EQ(order, (std::vector<std::string>{"Title", "Run", "SASdata", "SASsample",
                                             "SASinstrument", "SASprocess", "SASnote"}));

  const Json& pr = results["pr"];
  std::vector<pugi::xml_node> points;
  for (const pugi::xml_node& point : entry.child("SASdata").children("Idata")) points.push_back(point);
  ASSERT_EQ(points.size(), pr["r"].size() + 1);  // r = 0 first
  // The default of -1 makes a missing or non-numeric Q fail instead of reading as 0.
  EXPECT_EQ(points[0].child("Q").text().as_double(-1), 0.0);
  for (std::size_t k = 1; k < points.size(); ++k) {
    EXPECT_STREQ(points[k].child("Q").attribute("unit").value(), "A");
    EXPECT_STREQ(points[k].child("I").attribute("unit").value(), "a.u./A");
    EXPECT_STREQ(points[k].child("Idev").attribute("unit").value(), "a.u./A");
    EXPECT_NEAR(points[k].child("Q").text().as_double(), pr["r"][k - 1].get<double>(), 1e-6);
    EXPECT_NEAR(points[k].child("I").text().as_double(), pr["p"][k - 1].get<double>(), 1e-12);
    EXPECT_NEAR(points[k].child("Idev").text().as_double(), pr["error"][k - 1].get<double>(), 1e-12);
  }
  // Takes the first "term" child whose name attribute is "Rg"; if there is none, the empty node
  // gives an empty unit and 0 as its value, and both checks fail.
  const pugi::xml_node rg = entry.child("SASprocess").find_child_by_attribute("term", "name", "Rg");
  EXPECT_STREQ(rg.attribute("unit").value(), "A");
  EXPECT_DOUBLE_EQ(rg.text().as_double(), results["parameters"]["rg"]["value"].get<double>());
}

TEST(ExchangeFiles, ThicknessDistributionHasNoInventedZeroRow) {
  ScratchDir dir;
  // With the C transform, no r = 0 row is added, so pr.out and pr.xml hold exactly as many points
  // as results.json.
  run_example(dir, "slab", "--transform C");
  const fs::path folder = dir.path() / "slab/slab.pairdist";
  const Json results = read_json(folder / "results.json");
  EXPECT_EQ(read_pr_out(folder / "pr.out").real_space_rows.size(), results["pr"]["r"].size());
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file((folder / "pr.xml").c_str()));
  std::size_t points = 0;
  for (auto& point : document.child("SASroot").child("SASentry").child("SASdata").children("Idata")) {
    (void)point;
    ++points;
  }
  EXPECT_EQ(points, results["pr"]["r"].size());
}

TEST(ExchangeFiles, ResultDocumentsCarryAFormatVersionAndTheCsvAByteOrderMark) {
  ScratchDir dir;
  run_example(dir, "sphere");
  const Json results = read_json(dir.path() / "sphere/sphere.pairdist/results.json");
  const Json summary = read_json(dir.path() / "sphere/summary.json");
  EXPECT_EQ(results["format_version"], "1.0");
  EXPECT_EQ(summary["format_version"], "1.0");
  const std::string csv = dir.read("sphere/summary.csv");
  ASSERT_GT(csv.size(), 3u);
  // These three bytes are the UTF-8 byte-order mark; the check after it shows that the Å in the
  // header is stored as UTF-8 text.
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(csv.find("Rg [Å]"), std::string::npos);
}

}  // namespace
