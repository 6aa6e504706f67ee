// The analysis settings of one curve as command-line options, and their
// translation into the fourteen lines of an answers file "inputfile.d".
// Defaults and limits are those of the dialogue; lengths in Å, q in 1/Å.
#pragma once

#include <optional>
#include <string>
#include <vector>

// A value the search may start from, or keep fixed ("--dmax =120").
struct StartValue {
  double value = 0.0;
  bool fixed = false;
};

// Every answer of the dialogue except the data-file name. An empty optional is
// the dialogue's empty answer: the value is estimated from the data.
struct AnalysisOptions {
  double qmin = 0.0001;                 // smallest q used; at most 0.0001 becomes 0.0001
  bool qmin_automatic = true;           // no --qmin (or --qmin auto): an empty answer, so that
                                        // the default mode leaves out a low-q upturn
  double qmax = 1000.0;                 // largest q used
  std::optional<StartValue> dmax;       // maximum diameter; default pi/(2 q1)
  // Start volume fraction of the interparticle part; 0: none; empty ("auto"): the evidence
  // chooses between none and the hard-sphere structure terms (an empty answer).
  std::optional<double> volume_fraction;
  std::optional<StartValue> log_alpha;  // log(alpha); default: estimated on a grid
  double smear = 0.0;                   // c_smear; negative: the steeper profile
  StartValue axial_ratio{1.0, false};   // axial ratio of the prior
  char fit_ratio = 'M';                 // E evidence, M moments, N none
  int points = 50;                      // p(r) points, 20 … 500
  int extra = 2;                        // extra solutions for the errors; 0: none
  char transform = 'D';                 // D, B, C, S, N, K, M or Q
  bool background = false;              // fit a flat background
  bool background_automatic = true;     // without --background an empty answer: the default
                                        // mode fits one for a curve below zero at high q;
                                        // false (--no-background, classic mode): none
  char plot_size = 'S';                 // S or L
};

// The limits of the dialogue applied to the options, so that what is written
// (and reported) is what the analysis uses: qmin at least 0.0001, 20 … 500 p(r)
// points, the extra-solution count as question 12 takes it.
AnalysisOptions with_dialogue_limits(AnalysisOptions options);

// Whether the extra solutions are computed at all (question 12 answered 0).
bool computes_errors(const AnalysisOptions& options);

// The fourteen answer lines for the data file `data_name` (at most 48
// characters). Numbers are written so that single precision reads them back
// exactly; values left to the data are empty lines.
std::vector<std::string> answers_file_lines(const AnalysisOptions& options,
                                            const std::string& data_name);

// Parses "--volume-fraction": "auto" (empty result, the evidence chooses) or a number in
// 0 … 1. False for anything else.
bool parse_volume_fraction(const std::string& text, std::optional<double>& out);

// Parses "120" or "=120" (fixed) for --dmax, --log-alpha and --axial-ratio;
// an empty result for text that is not one number.
std::optional<StartValue> parse_start_value(const std::string& text);

// A number for an answer line: the shortest text that reads back as the same
// single-precision value.
std::string answer_number(double value);
