// The dialogue's defaults and limits as a complete run of the real program
// shows them: the "Input values:" line of the run log, the screen lines of the
// search and the error estimate, "parameters.d", "deconout.d", the figure
// scripts and the fit file. One run per answer worth checking, on a short
// sphere curve; rows that need no search fix the diameter and log(alpha).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "state.h"

namespace {

const std::string kHeaderEta = "  ite   diam  log(alpha)    chi    axratio    check      eta   -evidence";
const std::string kHeaderBackground = "  ite   diam  log(alpha)    chi    axratio    check     backg   -evidence";
const std::string kResultsHeaderNoBackground =
    "  Rg  ax ratio  -K     chi^2  log(alpha)  eta   dmax     I(0)  evidence";
const std::string kResultsHeaderBackground = "  Rg  ax ratio  backg   Chi  log(alpha)   eta      d     I(0)  evidence";
const std::string kTerminalSmall = "set term gif medium size 500,360        ";
const std::string kTerminalLarge = "set term gif large size 1000,720        ";
// Iteration table row: n_it I4, d F6.2, ln α F10.4, χ² F10.4, ratio F7.3, …
const std::regex kRow(R"( [ 0-9]{3}[0-9] [ 0-9.*]{6} [ 0-9.*-]{10} [ 0-9.*]{10} [ 0-9.*]{7} .*)");

// One row of the iteration table, as printed.
struct Row {
  std::string diam;      // columns 7 … 12
  std::string ln_alpha;  // columns 14 … 23
  std::string axratio;   // columns 36 … 42
};

// What a finished run leaves behind, read before its directory goes away.
struct Shown {
  RunResult run{};
  std::vector<std::string> screen;       // standard output, line by line
  std::string input_values;              // the "Input values:" line of the run log
  std::string parameters;                // "parameters.d"
  std::vector<std::string> deconout;     // "deconout.d", line by line
  std::string terminal;                  // the terminal line of "plot1.pl"
  std::vector<std::vector<double>> fit;  // the fit file: q, unsmeared fit, smeared fit
  bool prior_written = false;            // "prior.d" exists
  std::vector<Row> search;               // table rows from "nfit =" to the closing header
  std::vector<std::string> search_lines;
  int n_calc = -1;  // "Number of error calculations" of parameters.d

  bool shows(const std::string& line) const { return std::find(screen.begin(), screen.end(), line) != screen.end(); }
  bool screen_has(const std::string& text) const { return run.out.find(text) != std::string::npos; }
  bool search_shows(const std::string& line) const {
    return std::find(search_lines.begin(), search_lines.end(), line) != search_lines.end();
  }
};

// How far ln α moves from row `from` to row `to` of the search table. The weight estimate
// tries ln α −6 … 28 in steps of 2 on the curve scaled to its largest intensity, shown in the
// data's units: the rows of one diameter span 34.
double ln_alpha_span(const Shown& s, std::size_t from, std::size_t to) {
  return std::stod(s.search.at(to).ln_alpha) - std::stod(s.search.at(from).ln_alpha);
}

std::string int11(int n) {
  const std::string digits = std::to_string(n);
  return std::string(11 - digits.size(), ' ') + digits;
}

// Free-format lines: a leading blank, then the items, one blank before a number.
std::string calculating_errors_in(int n) { return "  Calculating errors in " + int11(n) + "  points"; }
std::string nfit_line(int n) { return " nfit =  " + int11(n); }

// Answers to questions 1, 2, 3, 5 … 15, keyed by question number; questions
// not listed take `kFast`, and then the empty answer. The fast answers fix the
// diameter and log(alpha) so that the search only repeats one evaluation, and give no volume
// fraction (0), so that the interparticle model is not left to the evidence (a second search).
using Answers = std::map<int, std::string>;
const Answers kFast = {{5, "F60"}, {6, "0"}, {7, "F16"}};

std::string answers_text(const Answers& answers) {
  std::string text;
  for (int question = 1; question <= 15; ++question) {
    if (question == 4) continue;  // question 4 reads no line
    auto it = answers.find(question);
    if (it == answers.end()) it = kFast.find(question);
    text += (it == kFast.end() ? std::string() : it->second) + "\n";
  }
  return text;
}

Shown run_dialogue(const Answers& answers) {
  ScratchDir dir;
  std::filesystem::copy_file(std::string(PAIRDIST_TEST_DATA) + "/dev_sphere_R30.dat", dir.path() / "data.d");
  dir.write("inputfile.d", answers_text(answers));
  Shown s;
  s.run = run_pairdist(dir);
  s.screen = lines_of(s.run.out);
  for (const std::string& line : lines_of(dir.read("out_medata.d"))) {
    if (line.rfind("Input values:", 0) == 0) s.input_values = line;
  }
  s.parameters = dir.read("parameters.d");
  s.deconout = lines_of(dir.read("deconout.d"));
  for (const std::string& line : lines_of(dir.read("plot1.pl"))) {
    if (line.rfind("set term", 0) == 0) s.terminal = line;
  }
  for (const std::string& line : lines_of(dir.read("trans_medata.d"))) {
    std::istringstream in(line);
    std::vector<double> values;
    for (double v; in >> v;) values.push_back(v);
    s.fit.push_back(values);
  }
  s.prior_written = dir.exists("prior.d");

  const auto nfit =
      std::find_if(s.screen.begin(), s.screen.end(), [](const std::string& l) { return l.rfind(" nfit = ", 0) == 0; });
  for (auto it = nfit; it != s.screen.end(); ++it) {
    if (*it == kHeaderEta || *it == kHeaderBackground) break;
    s.search_lines.push_back(*it);
    if (std::regex_match(*it, kRow)) s.search.push_back({it->substr(6, 6), it->substr(13, 10), it->substr(35, 7)});
  }
  const std::string calc_label = "Number of error calculations        = ";
  const std::size_t at = s.parameters.find(calc_label);
  if (at != std::string::npos) s.n_calc = std::stoi(s.parameters.substr(at + calc_label.size()));
  return s;
}

bool all_rows(const Shown& s, std::string Row::*column, const std::string& value) {
  return !s.search.empty() &&
         std::all_of(s.search.begin(), s.search.end(), [&](const Row& r) { return r.*column == value; });
}

bool smeared_differs(const Shown& s) {
  return !s.fit.empty() && std::any_of(s.fit.begin(), s.fit.end(),
                                       [](const std::vector<double>& v) { return v.size() == 3 && v[1] != v[2]; });
}

constexpr const char* kIvFast = "Input values:   0.0001 ******  60.00 0.0000   16.00  1.000 M  50  0.1000   2";
constexpr const char* kIvDefaults = "Input values:   0.0001 ****** 157.08 0.0000 -100.00  1.000 M  50  0.1000   2";

struct BinaryCase {
  const char* name;
  Answers answers;
  std::string input_values;                 // expected "Input values:" line of the run log
  std::function<void(const Shown&)> check;  // what else the run shows
  std::string note = "";                    // expected on standard error ("" = nothing)
  std::string last_line = " end";           // the run's last screen line
  int status = 0;                           // the run's exit status
};

// One row per answer worth checking; each row is a test of its own, so that
// the rows run side by side.
const std::vector<BinaryCase>& binary_cases() {
  // Everything an all-default run shows besides its "Input values:" line.
  const auto shows_all_defaults = [](const Shown& s) {
    EXPECT_TRUE(s.screen_has(" dest =    157.079514    \n"));
    EXPECT_TRUE(s.shows(nfit_line(2)));
    EXPECT_FALSE(s.search_shows("  maxent *************"));
    EXPECT_FALSE(s.search_shows(" " + std::string(30, '*')));
    // no diameter given: the weight estimate scans 1/8 … 12/8 of dest
    ASSERT_GE(s.search.size(), 216u);
    EXPECT_EQ(s.search[0].diam, " 19.63");
    EXPECT_EQ(s.search[11].diam, "235.62");
    EXPECT_NEAR(ln_alpha_span(s, 0, 215), 34.0, 1e-3);
    EXPECT_TRUE(s.shows(calculating_errors_in(2)));
    EXPECT_TRUE(s.shows(kHeaderEta));
    EXPECT_TRUE(s.shows(kResultsHeaderNoBackground));
    EXPECT_NE(s.parameters.find(" Input file name  =  data.d" + std::string(42, ' ') + "\n"), std::string::npos);
    EXPECT_NE(s.parameters.find("seconds of maximum **** seconds"), std::string::npos);
    ASSERT_EQ(s.deconout.size(), 9u);
    EXPECT_EQ(s.deconout[4], "   9.99999975E-05");
    EXPECT_EQ(s.deconout[5], "   1000.00000    ");
    EXPECT_EQ(s.deconout[8], "D");
    EXPECT_FALSE(s.prior_written);
    EXPECT_EQ(s.terminal, kTerminalSmall);
    EXPECT_FALSE(smeared_differs(s));
  };
  const auto fixed_diameter_150 = [](const Shown& s) { EXPECT_TRUE(all_rows(s, &Row::diam, "150.00")); };
  const auto fixed_log_alpha_16 = [](const Shown& s) { EXPECT_TRUE(all_rows(s, &Row::ln_alpha, "   16.0000")); };
  const auto transformation_letter = [](char letter, bool summary) {
    return [letter, summary](const Shown& s) {
      ASSERT_FALSE(s.deconout.empty());
      EXPECT_EQ(s.deconout.back(), std::string(1, letter));
      EXPECT_EQ(s.parameters == " This logfile is calculated when p(r) is estimated\n", !summary) << s.parameters;
      EXPECT_FALSE(s.prior_written);
    };
  };
  const auto background_fitted = [](bool fitted) {
    return [fitted](const Shown& s) {
      EXPECT_EQ(s.shows(kHeaderBackground), fitted);
      EXPECT_EQ(s.shows(kHeaderEta), !fitted);
      EXPECT_EQ(s.shows(kResultsHeaderBackground), fitted);
      EXPECT_EQ(s.shows(kResultsHeaderNoBackground), !fitted);
    };
  };
  const auto terminal = [](const std::string& line) { return [line](const Shown& s) { EXPECT_EQ(s.terminal, line); }; };
  const auto error_solutions = [](int n) {
    return [n](const Shown& s) { EXPECT_TRUE(s.shows(calculating_errors_in(n))) << s.run.out; };
  };
  static const std::vector<BinaryCase> cases = {
      {"empty answers give the defaults", {{5, ""}, {7, ""}}, kIvDefaults, shows_all_defaults},
      // Blanks everywhere but the diameter, which keeps the weight estimate to one diameter.
      {"lines of blanks are empty answers",
       {{1, std::string(48, ' ')},
        {2, " "},
        {3, "   "},
        {5, "F60"},
        {6, " "},
        {7, "  "},
        {8, " "},
        {9, " "},
        {10, " "},
        {11, " "},
        {12, " "},
        {13, " "},
        {14, " "},
        {15, " "}},
       "Input values:   0.0001 ******  60.00 0.0000 -100.00  1.000 M  50  0.1000   2",
       [](const Shown& s) {
         EXPECT_NE(s.parameters.find(" Input file name  =  data.d" + std::string(42, ' ') + "\n"), std::string::npos);
         EXPECT_TRUE(s.shows(nfit_line(2)));
         EXPECT_NE(s.run.out.find(" Using alpha_est = "), std::string::npos);
         EXPECT_TRUE(s.shows(calculating_errors_in(2)));
         EXPECT_TRUE(s.shows(kHeaderEta));
         ASSERT_FALSE(s.deconout.empty());
         EXPECT_EQ(s.deconout.back(), "D");
         EXPECT_EQ(s.terminal, kTerminalSmall);
         EXPECT_FALSE(smeared_differs(s));
       }},
      {"qmin 0 is raised to 0.0001", {{2, "0"}}, kIvFast, nullptr},
      {"qmin below 0.0001 is raised to it", {{2, "0.00005"}}, kIvFast, nullptr},
      {"qmin and qmax inside the data are used as answered",
       {{2, "0.02"}, {3, "0.3"}},
       "Input values:   0.0200 0.3000  60.00 0.0000   16.00  1.000 M  50  0.1000   2",
       [](const Shown& s) {
         EXPECT_NE(s.parameters.find(" qmin and qmax    =    0.0231   0.2984\n"), std::string::npos);
         ASSERT_EQ(s.deconout.size(), 9u);
         EXPECT_EQ(s.deconout[4], "   1.99999996E-02");
         EXPECT_EQ(s.deconout[5], "  0.300000012    ");
       }},
      {"an answered diameter is a free start value",
       {{5, "150"}},
       "Input values:   0.0001 ****** 150.00 0.0000   16.00  1.000 M  50  0.1000   2",
       [](const Shown& s) {
         ASSERT_FALSE(s.search.empty());
         EXPECT_EQ(s.search[0].diam, "150.00");
         EXPECT_FALSE(all_rows(s, &Row::diam, "150.00"));
       }},
      {"F fixes the diameter",
       {{5, "F150"}},
       "Input values:   0.0001 ****** 150.00 0.0000   16.00  1.000 M  50  0.1000   2",
       fixed_diameter_150},
      {"f fixes the diameter too",
       {{5, "f150"}},
       "Input values:   0.0001 ****** 150.00 0.0000   16.00  1.000 M  50  0.1000   2",
       fixed_diameter_150},
      {"the weight estimate keeps to an answered diameter",
       {{5, "150"}, {7, ""}},
       "Input values:   0.0001 ****** 150.00 0.0000 -100.00  1.000 M  50  0.1000   2",
       [](const Shown& s) {
         // 18 weights at the given diameter only, then the minimiser moves it
         ASSERT_GT(s.search.size(), 18u);
         for (int k = 0; k < 18; ++k) EXPECT_EQ(s.search[k].diam, "150.00") << k;
         EXPECT_NE(s.run.out.find(" Using alpha_est = "), std::string::npos);
         EXPECT_FALSE(all_rows(s, &Row::diam, "150.00"));
       }},
      {"only the first 30 characters of an answer count",
       {{5, std::string(30, ' ') + "150"}},
       "Input values:   0.0001 ****** 157.08 0.0000   16.00  1.000 M  50  0.1000   2",
       nullptr},
      {"an answered log(alpha) is a free start value",
       {{7, "16"}},
       kIvFast,
       [](const Shown& s) {
         ASSERT_FALSE(s.search.empty());
         EXPECT_EQ(s.search[0].ln_alpha, "   16.0000");
         EXPECT_FALSE(all_rows(s, &Row::ln_alpha, "   16.0000"));
         EXPECT_TRUE(all_rows(s, &Row::diam, " 60.00"));
       }},
      {"f fixes log(alpha)", {{7, "f16"}}, kIvFast, fixed_log_alpha_16},
      {"log(alpha) -100 asks for the estimate",
       {{7, "-100"}},
       "Input values:   0.0001 ******  60.00 0.0000 -100.00  1.000 M  50  0.1000   2",
       [](const Shown& s) {
         EXPECT_NE(s.run.out.find(" Using alpha_est = "), std::string::npos);
         ASSERT_GE(s.search.size(), 18u);
         EXPECT_NEAR(ln_alpha_span(s, 0, 17), 34.0, 1e-3);
       }},
      {"a positive c_smear smears the fit", {{8, "0.5"}}, kIvFast, [](const Shown& s) { EXPECT_TRUE(smeared_differs(s)); }},
      {"a negative c_smear smears with the other profile",
       {{8, "-0.5"}},
       kIvFast,
       [](const Shown& s) {
         EXPECT_TRUE(smeared_differs(s));
         // the run with profile code 2.0, to tell the profiles apart
         const std::vector<std::vector<double>> fit_of_profile_2 = run_dialogue({{8, "0.5"}}).fit;
         ASSERT_FALSE(s.fit.empty());
         ASSERT_EQ(fit_of_profile_2.size(), s.fit.size());
         ASSERT_EQ(s.fit[0].size(), 3u);
         ASSERT_EQ(fit_of_profile_2[0].size(), 3u);
         EXPECT_NE(fit_of_profile_2[0][1], s.fit[0][1]);
       }},
      {"an answered axial ratio is free",
       {{9, "1.5"}},
       "Input values:   0.0001 ******  60.00 0.0000   16.00  1.500 M  50  0.1000   2",
       [](const Shown& s) { EXPECT_FALSE(s.search_shows(" " + std::string(30, '*'))); }},
      {"F fixes the axial ratio",
       {{9, "F1.5"}},
       "Input values:   0.0001 ******  60.00 0.0000   16.00  1.500 M  50  0.1000   2",
       [](const Shown& s) {
         EXPECT_TRUE(s.search_shows(" " + std::string(30, '*')));
         EXPECT_TRUE(all_rows(s, &Row::axratio, "  1.500"));
       }},
      {"E without a volume fraction fits the ratio by moments",
       {{10, "e"}},
       kIvFast,
       [](const Shown& s) { EXPECT_TRUE(s.shows(nfit_line(2))); }},
      {"E with a volume fraction fits the ratio by evidence",
       {{6, "0.02"}, {10, "e"}},
       "Input values:   0.0001 ******  60.00 0.0200   16.00  1.000 E  50  0.1000   2",
       [](const Shown& s) { EXPECT_TRUE(s.shows(nfit_line(4))); }},
      {"N fits no ratio",
       {{10, "n"}},
       "Input values:   0.0001 ******  60.00 0.0000   16.00  1.000 N  50  0.1000   2",
       [](const Shown& s) { EXPECT_TRUE(s.shows(nfit_line(2))); }},
      {"another ratio letter is taken as M and said so",
       {{10, "x"}},
       kIvFast,
       [](const Shown& s) { EXPECT_TRUE(s.shows(nfit_line(2))); },
       "question 10 (ratio fit): \"x\" is not E, M or N; moments (M) are used"},
      {"10 p(r) points become 20",
       {{11, "10"}},
       "Input values:   0.0001 ******  60.00 0.0000   16.00  1.000 M  20  0.1000   2",
       nullptr},
      {"19 p(r) points become 20",
       {{11, "19"}},
       "Input values:   0.0001 ******  60.00 0.0000   16.00  1.000 M  20  0.1000   2",
       nullptr},
      {"20 p(r) points stay",
       {{11, "20"}},
       "Input values:   0.0001 ******  60.00 0.0000   16.00  1.000 M  20  0.1000   2",
       nullptr},
      {"100 p(r) points keep the long time limit without a volume fraction",
       {{11, "100"}},
       "Input values:   0.0001 ******  60.00 0.0000   16.00  1.000 M 100  0.1000   2",
       [](const Shown& s) { EXPECT_NE(s.parameters.find("seconds of maximum **** seconds"), std::string::npos); }},
      // (a small volume fraction, from which the search converges in fewer steps)
      {"80 p(r) points with a volume fraction keep the long time limit",
       {{6, "0.001"}, {11, "80"}},
       "Input values:   0.0001 ******  60.00 0.0010   16.00  1.000 M  80  0.1000   2",
       [](const Shown& s) { EXPECT_NE(s.parameters.find("seconds of maximum **** seconds"), std::string::npos); }},
      {"81 p(r) points with a volume fraction lower the time limit to 90 s",
       {{6, "0.001"}, {11, "81"}},
       "Input values:   0.0001 ******  60.00 0.0010   16.00  1.000 M  81  0.1000   2",
       [](const Shown& s) { EXPECT_NE(s.parameters.find("seconds of maximum 90.0 seconds"), std::string::npos); }},
      // A diameter the evidence cannot evaluate ends the run with error5 just
      // after the run log's header, which spares this row a slow search.
      {"600 p(r) points are limited to what the solution table holds",
       {{5, "F-60"}, {11, "600"}},
       "Input values:   0.0001 ****** -60.00 0.0000   16.00  1.000 M " + std::to_string(cap::kMaxPr) + "  0.1000   2",
       nullptr,
       "question 11 (p(r) points): 600 points do not fit the solution table; " + std::to_string(cap::kMaxPr) +
           " are used",
       " error5",
       1},
      {"0 extra solutions turn the error estimate off",
       {{12, "0"}},
       kIvFast,
       [](const Shown& s) {
         EXPECT_FALSE(s.screen_has("Calculating errors in"));
         // only the search's own solutions are counted
         EXPECT_EQ(s.n_calc, static_cast<int>(s.search.size()));
       }},
      {"1 extra solution becomes 2", {{12, "1"}}, kIvFast, error_solutions(2)},
      {"a negative number of extra solutions becomes 2", {{12, "-3"}}, kIvFast, error_solutions(2)},
      {"5 extra solutions stay",
       {{12, "5"}},
       "Input values:   0.0001 ******  60.00 0.0000   16.00  1.000 M  50  0.1000   5",
       error_solutions(5)},
      // (with few p(r) points, for the 990 solutions the error estimate then computes)
      {"5000 extra solutions become 1000",
       {{11, "20"}, {12, "5000"}},
       "Input values:   0.0001 ******  60.00 0.0000   16.00  1.000 M  20  0.1000 ***",
       [](const Shown& s) {
         EXPECT_TRUE(s.shows(calculating_errors_in(1000)));
         // the solution table takes 990 solutions in all, plus ten counted
         EXPECT_EQ(s.n_calc, 1000);
       }},
      {"m selects the ellipsoid prior",
       {{13, "m"}},
       "Input values:   0.0001 ******  60.00 0.0000   16.00  1.000 E  50  0.0001   2",
       [](const Shown& s) {
         EXPECT_TRUE(s.shows(nfit_line(3)));
         EXPECT_TRUE(s.search_shows("  maxent *************"));
         EXPECT_NE(s.run.out.find(" Ratio estimated from p(r) = "), std::string::npos);
         EXPECT_TRUE(s.prior_written);
         EXPECT_NE(s.parameters.find(" Axial ratio from prior     : "), std::string::npos);
         EXPECT_NE(s.parameters.find("seconds of maximum 99.0 seconds"), std::string::npos);
         ASSERT_FALSE(s.deconout.empty());
         EXPECT_EQ(s.deconout.back(), "D");
       }},
      {"q selects the ellipsoid prior with entropy",
       {{13, "q"}},
       "Input values:   0.0001 ******  60.00 0.0000   16.00  1.000 M  50  0.0001   2",
       [](const Shown& s) {
         EXPECT_TRUE(s.shows(nfit_line(2)));
         EXPECT_TRUE(s.prior_written);
         EXPECT_EQ(s.parameters.find(" Axial ratio from prior     : "), std::string::npos);
         EXPECT_NE(s.parameters.find("seconds of maximum **** seconds"), std::string::npos);
         ASSERT_FALSE(s.deconout.empty());
         EXPECT_EQ(s.deconout.back(), "D");
       }},
      {"b is the Bessel transformation", {{13, "b"}}, kIvFast, transformation_letter('B', false)},
      {"c is the cosine transformation", {{13, "c"}}, kIvFast, transformation_letter('C', false)},
      {"s is the size distribution", {{13, "s"}}, kIvFast, transformation_letter('S', false)},
      {"k is accepted", {{13, "k"}}, kIvFast, transformation_letter('K', false)},
      {"n is the negative Debye transformation", {{13, "n"}}, kIvFast, transformation_letter('N', true)},
      {"d is the Debye transformation", {{13, "d"}}, kIvFast, transformation_letter('D', true)},
      {"another transformation letter is kept as typed", {{13, "Zebra"}}, kIvFast, transformation_letter('Z', false)},
      {"y fits a flat background", {{14, "y"}}, kIvFast, background_fitted(true)},
      {"Y fits a flat background", {{14, "Y"}}, kIvFast, background_fitted(true)},
      {"n fits none", {{14, "n"}}, kIvFast, background_fitted(false)},
      {"a blank before y is not y", {{14, " y"}}, kIvFast, background_fitted(false)},
      {"l gives large figures", {{15, "l"}}, kIvFast, terminal(kTerminalLarge)},
      {"L gives large figures", {{15, "L"}}, kIvFast, terminal(kTerminalLarge)},
      {"s gives small figures", {{15, "s"}}, kIvFast, terminal(kTerminalSmall)},
      {"another size letter gives small figures", {{15, "x"}}, kIvFast, terminal(kTerminalSmall)},
  };
  return cases;
}

// A test name from a row's description: letters and digits, the rest '_'.
std::string test_name(const char* description) {
  std::string name = description;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class DialogueThroughTheProgram : public testing::TestWithParam<int> {};

TEST_P(DialogueThroughTheProgram, AnswerObeysItsDefaultsAndLimitsInWhatTheRunShows) {
  const BinaryCase& c = binary_cases()[static_cast<std::size_t>(GetParam())];
  SCOPED_TRACE(c.name);
  const Shown s = run_dialogue(c.answers);
  EXPECT_EQ(s.run.status, c.status) << s.run.err;
  if (c.note.empty()) {
    EXPECT_EQ(s.run.err, "");
  } else {
    EXPECT_NE(s.run.err.find(c.note), std::string::npos) << s.run.err;
  }
  ASSERT_FALSE(s.screen.empty());
  EXPECT_EQ(s.screen.back(), c.last_line);
  EXPECT_EQ(s.input_values, c.input_values);
  if (c.check) c.check(s);
}

INSTANTIATE_TEST_SUITE_P(Rows, DialogueThroughTheProgram,
                         testing::Range(0, static_cast<int>(binary_cases().size())),
                         [](const testing::TestParamInfo<int>& info) {
                           return test_name(binary_cases()[static_cast<std::size_t>(info.param)].name);
                         });

}  // namespace
