// The command line's analysis options against the answers file they produce:
// every option with its default and a limit, as one table; usage errors, help
// and version with their exit statuses; the names of result folders and copies.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis_options.h"
#include "batch_run.h"
#include "command_line.h"
#include "run_outputs.h"

namespace {

// Parses "pairdist ARGS curve.dat" as the program would.
ParsedCommandLine parse(std::vector<std::string> args) {
  args.insert(args.begin(), "pairdist");
  args.push_back("curve.dat");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return parse_command_line(static_cast<int>(argv.size()), argv.data());
}

// The answer lines in order: 1 file, 2 qmin, 3 qmax, then questions 5 … 15. The qmin and
// volume-fraction answers are empty: the default mode chooses them from the data.
const std::vector<std::string> kDefaultAnswers = {"curve.dat", "", "1000", "", "", "",
                                                  "", "1", "M", "50", "2", "D", "", "S"};

struct OptionCase {
  std::vector<std::string> args;
  int question;          // the dialogue question whose line changes (1 … 15)
  std::string expected;  // the answer line written for it
};

int line_of_question(int question) { return question <= 3 ? question - 1 : question - 2; }

TEST(CommandLineOptions, WithoutOptionsEveryAnswerIsTheDialoguesDefault) {
  const ParsedCommandLine p = parse({});
  ASSERT_TRUE(p.run);
  EXPECT_EQ(answers_file_lines(p.command_line.analysis, "curve.dat"), kDefaultAnswers);
  // the classic mode's empty answer would mean 0.0001: its file keeps the number
  const ParsedCommandLine classic = parse({"--classic"});
  ASSERT_TRUE(classic.run);
  EXPECT_EQ(answers_file_lines(classic.command_line.analysis, "curve.dat")[1], "0.0001");
  // nor does it fit a background for a curve below zero: its file says none
  EXPECT_EQ(answers_file_lines(classic.command_line.analysis, "curve.dat")[12], "N");
}

TEST(CommandLineOptions, EachOptionWritesItsAnswerWithTheDialoguesLimits) {
  const std::vector<OptionCase> cases = {
      {{"--qmin", "0.012"}, 2, "0.012"},
      {{"--qmin", "0"}, 2, "0.0001"},  // at most 0.0001 becomes 0.0001
      {{"--qmin", "0.00005"}, 2, "0.0001"},
      {{"--qmin", "auto"}, 2, ""},
      {{"--qmax", "0.35"}, 3, "0.35"},
      {{"--dmax", "120"}, 5, "120"},
      {{"--dmax", "=120"}, 5, "F120"},  // fixed diameter
      {{"--volume-fraction", "0.02"}, 6, "0.02"},
      {{"--volume-fraction", "0"}, 6, "0"},       // no interparticle part
      {{"--volume-fraction", "auto"}, 6, ""},     // the evidence chooses
      {{"--log-alpha", "15.5"}, 7, "15.5"},
      {{"--log-alpha", "=-3"}, 7, "F-3"},
      {{"--smear", "0.5"}, 8, "0.5"},
      {{"--smear", "-0.5"}, 8, "-0.5"},  // the steeper profile
      {{"--axial-ratio", "2.5"}, 9, "2.5"},
      {{"--axial-ratio", "=2"}, 9, "F2"},
      {{"--fit-ratio", "e"}, 10, "E"},
      {{"--fit-ratio", "N"}, 10, "N"},
      {{"--points", "100"}, 11, "100"},
      {{"--points", "10"}, 11, "20"},    // fewer than 20 become 20
      {{"--points", "600"}, 11, "500"},  // more than 500 become 500
      {{"--extra", "5"}, 12, "5"},
      {{"--extra", "0"}, 12, "0"},        // no extra solutions
      {{"--extra", "1"}, 12, "2"},        // 1 or less becomes 2
      {{"--extra", "-3"}, 12, "2"},
      {{"--extra", "5000"}, 12, "1000"},  // more than 1000 becomes 1000
      {{"--transform", "b"}, 13, "B"},
      {{"--transform", "Q"}, 13, "Q"},
      {{"--transform", "m"}, 13, "M"},
      {{"--background"}, 14, "Y"},
      {{"--no-background"}, 14, "N"},  // not even for a curve below zero at high q
      {{"--plot-size", "l"}, 15, "L"},
  };
  for (const OptionCase& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    const ParsedCommandLine p = parse(c.args);
    ASSERT_TRUE(p.run);
    std::vector<std::string> expected = kDefaultAnswers;
    expected[static_cast<std::size_t>(line_of_question(c.question))] = c.expected;
    EXPECT_EQ(answers_file_lines(p.command_line.analysis, "curve.dat"), expected);
  }
}

TEST(CommandLineOptions, NumbersInAnswersReadBackAsTheSameSinglePrecisionValue) {
  for (double v : {0.0001, 0.1, 1000.0, 123.456, 1e-7, 3e9, -0.5}) {
    const std::string text = answer_number(v);
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), static_cast<float>(v)) << text;
    EXPECT_LE(text.size(), 30u) << text;
  }
  EXPECT_EQ(answer_number(1000.0), "1000");
}

TEST(CommandLineOptions, UsageErrorsExitWithTwoAndHelpAndVersionWithZero) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const std::vector<Case> cases = {
      {{"--fit-ratio", "x"}, 2},
      {{"--transform", "Z"}, 2},
      {{"--dmax", "abc"}, 2},
      {{"--dmax", "-5"}, 2},
      {{"--axial-ratio", "=0"}, 2},
      {{"--points", "many"}, 2},
      {{"--volume-fraction", "1.5"}, 2},
      {{"--volume-fraction", "some"}, 2},
      {{"--classic", "--volume-fraction", "auto"}, 2},  // the classic run has no model choice
      {{"--transform", "M", "--volume-fraction", "0.02"}, 2},  // the dialogue's "error3"
      {{"--shard", "3/2"}, 2},
      {{"--shard", "0/2"}, 2},
      {{"--jobs", "0"}, 2},
      {{"--no-such-option"}, 2},
      {{"--qmin", "low"}, 2},
      {{"--classic", "--qmin", "auto"}, 2},  // the classic mode has no automatic qmin
      // Numbers the analysis cannot take in single precision, refused by the parser.
      {{"--qmin", "nan"}, 2},
      {{"--qmax", "inf"}, 2},
      {{"--volume-fraction", "nan"}, 2},  // NaN passes a 0 … 1 range check
      {{"--smear", "-inf"}, 2},
      {{"--dmax", "1e39"}, 2},
      {{"--log-alpha", "=1e40"}, 2},
      {{"--axial-ratio", "1e-50"}, 2},    // would run as 0
      {{"--columns", "99999999999,1,2"}, 2},
      {{"--help"}, 0},
      {{"--version"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::ostringstream out, err;
    std::streambuf* old_out = std::cout.rdbuf(out.rdbuf());
    std::streambuf* old_err = std::cerr.rdbuf(err.rdbuf());
    const ParsedCommandLine p = parse(c.args);
    std::cout.rdbuf(old_out);
    std::cerr.rdbuf(old_err);
    EXPECT_FALSE(p.run);
    EXPECT_EQ(p.exit_status, c.status);
    EXPECT_FALSE(out.str().empty() && err.str().empty()) << "no message";
    if (c.status == 2) {
      EXPECT_NE(err.str().find(c.args[0]), std::string::npos) << err.str();
    }
  }
}

TEST(CommandLineOptions, HelpListsEveryAnalysisOptionWithItsDefault) {
  std::ostringstream out;
  std::streambuf* old_out = std::cout.rdbuf(out.rdbuf());
  parse({"--help"});
  std::cout.rdbuf(old_out);
  const std::string help = out.str();
  for (const char* shown : {"--qmin Q|auto=auto", "--qmax FLOAT=1000", "--dmax", "--log-alpha",
                            "--volume-fraction V|auto=auto", "--smear FLOAT=0", "--axial-ratio [=]R=1",
                            "--fit-ratio LETTER:{E,M,N}=M", "--points INT=50", "--extra INT=2",
                            "--transform LETTER:{D,B,C,S,N,K,M,Q}=D", "--background",
                            "--plot-size LETTER:{S,L}=S", "--classic", "--out", "--jobs",
                            "--shard", "--merge", "--version"}) {
    EXPECT_NE(help.find(shown), std::string::npos) << shown;
  }
}

TEST(CommandLineOptions, OnlyNoArgumentsOrClassicAloneKeepTheAnswersFile) {
  const char* none[] = {"pairdist"};
  const char* classic[] = {"pairdist", "--classic"};
  const char* file[] = {"pairdist", "curve.dat"};
  const char* classic_file[] = {"pairdist", "--classic", "curve.dat"};
  EXPECT_FALSE(wants_command_line(1, none));
  EXPECT_FALSE(wants_command_line(2, classic));
  EXPECT_TRUE(wants_command_line(2, file));
  EXPECT_TRUE(wants_command_line(3, classic_file));
}

TEST(ResultFolders, CopiesGetShortPlainNamesThatNoRunFileCanTake) {
  struct Case {
    std::string file, entry, expected;
  };
  const std::vector<Case> cases = {
      {"dir/lyso.dat", "", "lyso.dat"},
      {"dir/lyso.xml", "", "lyso.dat"},
      {"my data/sample one.txt", "", "sample_one.dat"},
      {"series.h5", "sasentry 2", "series_sasentry_2.dat"},
      {"a/parameters.d", "", "parameters.dat"},
      {"plot1.pl", "", "curve_plot1.dat"},
      {std::string(60, 'x') + ".dat", "", std::string(44, 'x') + ".dat"},
  };
  for (const Case& c : cases) EXPECT_EQ(data_copy_name(c.file, c.entry), c.expected) << c.file;
}

TEST(ResultFolders, SitBesideTheCurveOrUnderOutAndNeverCollide) {
  const std::vector<PlannedCurve> beside = plan_curves({{"a/x.dat", ""}, {"b c/y.dat", ""}}, "");
  EXPECT_EQ(beside[0].folder, "a/x.pairdist");
  EXPECT_EQ(beside[1].folder, "b c/y.pairdist");
  const std::vector<PlannedCurve> under =
      plan_curves({{"a/x.dat", ""}, {"b/x.dat", ""}, {"c/x.txt", ""}, {"s.xml", "e1"}}, "out");
  EXPECT_EQ(under[0].folder, "out/x.pairdist");
  EXPECT_EQ(under[1].folder, "out/x-2.pairdist");
  EXPECT_EQ(under[2].folder, "out/x-3.pairdist");
  EXPECT_EQ(under[3].folder, "out/s_e1.pairdist");
}

TEST(StopWords, TheLastStopWordOnTheScreenDecides) {
  EXPECT_EQ(stop_word_of(" ndata = 3\n end\n"), "end");
  EXPECT_EQ(stop_word_of(" ndata =  -2\n error\n"), "error");
  EXPECT_EQ(stop_word_of(" ite\n error4\n warning: something\n"), "error4");
  EXPECT_EQ(stop_word_of(" Write name of the inputfile"), "");
  EXPECT_FALSE(stop_word_meaning("error2").empty());
}

}  // namespace
