// The dialogue: prompts on standard output, answers line by line from
// "inputfile.d". Numbers are converted through the scratch file "dummy.d", which
// is left holding the last converted answer. Defaults and limits of each answer
// are applied here; answers that belong to the analysis state go there.
#include "dialogue.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>

#include "answer_checks.h"
#include "background_choice.h"
#include "failure_figures.h"
#include "format.h"
#include "free_input.h"
#include "io.h"
#include "interparticle_choice.h"
#include "run_clock.h"
#include "run_context.h"
#include "run_options.h"

namespace {

constexpr const char* kAnswersFile = "inputfile.d";
constexpr const char* kScratchFile = "dummy.d";

// The answers file of the running analysis and the lines read from it so far.
struct AnswersFile {
  InputFile file;
  int lines_read = 0;
};

AnswersFile& answers_file() { return current_run().part<AnswersFile>(); }

// One question: its number and a few words naming it in error reports.
struct Question {
  int number;
  const char* topic;
};

[[noreturn]] void answer_error(const Question& q, const std::string& detail) {
  current_run().screen().flush();
  current_run().messages() << "pairdist: " << kAnswersFile << ": question " << q.number << " (" << q.topic
            << "): " << detail << '\n';
  throw RunEnded{2, ""};
}

std::string quoted(const std::string& text) { return "\"" + trim_name(text) + "\""; }

// The next answer line, cut or blank-padded to `width` characters.
std::string read_answer(const Question& q, int width) {
  AnswersFile& answers = answers_file();
  std::string line;
  if (!std::getline(answers.file, line)) {
    answer_error(q, "no answer line; the file ends after " + std::to_string(answers.lines_read) +
                        " line" + (answers.lines_read == 1 ? "" : "s"));
  }
  ++answers.lines_read;
  // A line written on a system that ends lines with CR LF reads the same.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  line.resize(static_cast<std::size_t>(width), ' ');
  return line;
}

bool is_empty(const std::string& answer) {
  return answer.find_first_not_of(' ') == std::string::npos;
}

// Writes `text` as one line to the scratch file and reads that line back.
std::string through_scratch(const std::string& text) {
  OutputFile out = open_output(kScratchFile);
  write_line(out, text);
  close_output(out, kScratchFile);
  InputFile in(kScratchFile);
  std::string line;
  if (!in || !std::getline(in, line)) io_failure(kScratchFile, "cannot be read back");
  return line;
}

// The first item of `text` (after the scratch-file round trip), or an error.
std::string_view first_item(const Question& q, const std::string& line, const std::string& answer) {
  std::size_t pos = 0;
  const std::string_view item = next_item(line, &pos);
  if (item.empty()) answer_error(q, "no number in the answer " + quoted(answer));
  return item;
}

real convert_real(const Question& q, const std::string& text) {
  const std::string line = through_scratch(text);
  real value = 0.0f;
  if (!parse_real(first_item(q, line, text), &value)) {
    answer_error(q, quoted(text) + " is not a number");
  }
  return value;
}

int convert_integer(const Question& q, const std::string& text) {
  const std::string line = through_scratch(text);
  int value = 0;
  if (!parse_integer(first_item(q, line, text), &value)) {
    answer_error(q, quoted(text) + " is not an integer");
  }
  return value;
}

// First character of a non-empty letter answer; a leading blank is kept.
char convert_letter(const std::string& answer) { return through_scratch(answer)[0]; }

// A real answer that may carry the fix prefix "f" or "F".
struct FixableReal {
  bool answered;
  bool fixed;
  real value;
};

FixableReal ask_fixable(const Question& q, const std::string& answer) {
  if (is_empty(answer)) return {false, false, 0.0f};
  const bool fixed = answer[0] == 'f' || answer[0] == 'F';
  return {true, fixed, convert_real(q, fixed ? answer.substr(1) : answer)};
}

std::string pad(std::string s, int width) {
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

ResultNames form_names(const std::string& file_name) {
  ResultNames n;
  n.pr = "me" + file_name;
  n.fit = "trans_" + n.pr;
  n.log = "out_" + n.pr;
  n.structure = "gs_" + n.pr;
  n.excl = "gx_" + n.pr;
  n.used = "in_" + n.pr;
  n.sq = "st_" + n.pr;
  n.batname = "pl" + file_name;
  return n;
}

// Refuses a data-file name that the run would overwrite as one of its own files.
void refuse_own_file(const Question& q, const std::string& file_name) {
  const std::string clash = own_file_clash(trim_name(file_name));
  if (!clash.empty()) answer_error(q, clash);
}

// The stop at an answered log(alpha) with which the method cannot give a number, instead
// of running the search into values that are not numbers.
std::optional<RunStop> refuse_unrepresentable_log_alpha(real log_alpha) {
  const std::string what = unrepresentable_log_alpha(log_alpha);
  if (what.empty()) return std::nullopt;
  print_line(FreeLine().text(what));
  return failure_stop_with_reason(FailureCase::kNoUsableWeight, what);
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace


void start_up() {
  AnalysisState& s = state();
  s.cputime.max_seconds = 90000.0f;
  s.data3.n_sol = 0;
  s.data11.iter_total = 0;
  s.data11.iter_limit = 8000000;
  for (int k = 1; k <= cap::kMaxSolutions; ++k) {
    for (int i = 0; i < cap::kSolutionRows; ++i) s.data3.solutions[k][i] = 0.0f;
  }
  s.cputime.clock_start = clock_ms();
}

void ask_questions_1_to_4() {
  // The answers file is created empty when missing, like any file of the run.
  require_regular_file(kAnswersFile);
  create_if_missing(kAnswersFile);
  AnswersFile& answers = answers_file();
  if (!answers.file.open(kAnswersFile)) io_failure(kAnswersFile, "cannot be opened for reading");
  answers.lines_read = 0;

  DialogueAnswers& d = dialogue_answers();

  print_prompt("Write name of the inputfile - format (x,y,sd)   => ");
  const std::string name = read_answer({1, "data file name"}, kFileNameWidth);
  d.file_name = is_empty(name) ? pad("data.d", kFileNameWidth) : name;
  refuse_own_file({1, "data file name"}, d.file_name);
  d.names = form_names(d.file_name);

  print_prompt("qmin (min 0.0001) or <enter>                    => ");
  const Question q2{2, "qmin"};
  const std::string qmin = read_answer(q2, kAnswerWidth);
  d.qmin_given = !is_empty(qmin);
  d.qmin = is_empty(qmin) ? 0.0001f : convert_real(q2, qmin);
  if (d.qmin <= 0.0001f) d.qmin = 0.0001f;

  print_prompt("qmax or <enter>                                 => ");
  const Question q3{3, "qmax"};
  const std::string qmax = read_answer(q3, kAnswerWidth);
  d.qmax = is_empty(qmax) ? 1000.0f : convert_real(q3, qmax);

  // Rebinning is automatic: the prompt stands alone and reads no line.
  print_prompt("Rebinning points -> number of points used       => ");
}

std::optional<RunStop> ask_questions_5_to_15() {
  AnalysisState& s = state();
  DialogueAnswers& d = dialogue_answers();
  const real* q = s.data3.q;
  const int n_data = s.data4.n_data;

  // 5: maximum diameter; the default comes from the lowest q of the data.
  d.dest = 1.570795f / q[1];
  s.data6.dmax_est = d.dest;
  print_prompt("Estimate of maximum diameter d or <enter>       => ");
  const Question q5{5, "maximum diameter"};
  const std::string a5 = read_answer(q5, kAnswerWidth);
  const real q_ratio = q[n_data] / q[1];
  print_line(FreeLine().text("dest = ").real(d.dest));
  print_line(FreeLine().text("x(mtot)/x(1) = ").real(q_ratio));
  // The estimate from the high-q end only applies to a wide q-range; otherwise
  // the line shows the default that stands.
  print_line(FreeLine().text("destnew = ").real(q_ratio > 30.0f ? 1.570795f / (q[n_data] / 30.0f) : d.dest));
  const FixableReal diameter = ask_fixable(q5, a5);
  s.test.test = diameter.answered ? 1 : 0;
  if (diameter.answered) s.data6.dmax_est = diameter.value;
  d.dmax_step_factor = diameter.fixed ? 1e-7f : 1.0f;

  // 6: volume fraction; exactly 0.0 switches the interparticle part off.
  print_prompt("Estimate of vol frac (start max 0.1) or <enter> => ");
  const Question q6{6, "volume fraction"};
  const std::string a6 = read_answer(q6, kAnswerWidth);
  const bool eta_empty = is_empty(a6);
  s.data6.eta_est = eta_empty ? 0.0f : convert_real(q6, a6);

  // 7: log(alpha); -100.0 asks for the estimate.
  print_prompt("Estimate Lagr. multiplier log(alpha) or <enter> => ");
  const Question q7{7, "log(alpha)"};
  const FixableReal log_alpha = ask_fixable(q7, read_answer(q7, kAnswerWidth));
  s.data6.log_alpha_est = log_alpha.answered ? log_alpha.value : kLogAlphaToEstimate;
  d.log_alpha_step_factor = log_alpha.fixed ? 0.0f : 1.0f;
  if (std::optional<RunStop> stop = refuse_unrepresentable_log_alpha(s.data6.log_alpha_est)) {
    return stop;
  }

  // 8: slit smearing; a negative width selects the other profile.
  print_prompt("Enter value for c_smear     => ");
  const Question q8{8, "c_smear"};
  const std::string a8 = read_answer(q8, kAnswerWidth);
  if (is_empty(a8)) {
    s.data25.c_smear = 0.0f;
  } else {
    const real v = convert_real(q8, a8);
    s.data25.c_smear = v < 0.0f ? -v : v;
    s.data25.smear_power = v < 0.0f ? 6.0f : 2.0f;
  }

  // 9: axial ratio.
  print_prompt("Estimate of axial ratio or <enter>              => ");
  const Question q9{9, "axial ratio"};
  const FixableReal ratio = ask_fixable(q9, read_answer(q9, kAnswerWidth));
  s.data5.axratio = ratio.answered ? ratio.value : 1.0f;
  d.ratio_fixed = ratio.fixed;

  // 10: how the axial ratio is fitted.
  print_prompt("Fit ratio by evidence (E) moments (M) or no (N) => ");
  const Question q10{10, "ratio fit"};
  const std::string a10 = read_answer(q10, kAnswerWidth);
  const char mode = is_empty(a10) ? 'M' : upper(convert_letter(a10));
  if (mode == 'E' && s.data6.eta_est != 0.0f) {
    s.data8.ratio_mode = 'E';
    s.data8.nfit = 4;
  } else if (mode == 'N') {
    s.data8.ratio_mode = 'N';
    s.data8.nfit = 3;
  } else {
    // "E" without an interparticle part, "M", and any other letter (which has
    // no hyperparameter layout of its own) all fit the ratio by moments.
    if (mode != 'E' && mode != 'M') {
      current_run().messages() << "pairdist: " << kAnswersFile << ": question 10 (ratio fit): " << quoted(a10)
                << " is not E, M or N; moments (M) are used\n";
    }
    s.data8.ratio_mode = 'M';
    s.data8.nfit = 3;
  }

  // 11: p(r) points.
  print_prompt("Number of points used for p(r)    (50-100)     => ");
  const Question q11{11, "p(r) points"};
  const std::string a11 = read_answer(q11, kAnswerWidth);
  int n_pr = is_empty(a11) ? 50 : convert_integer(q11, a11);
  if (n_pr > cap::kMaxPr) {
    current_run().messages() << "pairdist: " << kAnswersFile << ": question 11 (p(r) points): " << n_pr
              << " points do not fit the solution table; " << cap::kMaxPr << " are used\n";
    n_pr = cap::kMaxPr;
  }
  if (n_pr <= 19) n_pr = 20;
  s.data3.n_pr = n_pr;
  if (s.data6.eta_est > 0.0f && n_pr > 80) s.cputime.max_seconds = 90.0f;
  d.ftol = 0.1f;

  // 12: extra solutions for the error estimate.
  print_prompt("Number of extra solutions for calc. of errors   => ");
  const Question q12{12, "extra solutions"};
  const std::string a12 = read_answer(q12, kAnswerWidth);
  s.data8.n_err = 2;
  s.data8.error_calc = 'Y';
  if (!is_empty(a12)) {
    const int n_err = convert_integer(q12, a12);
    if (n_err == 0) {
      s.data8.error_calc = 'N';
    } else if (n_err > 1000) {
      s.data8.n_err = 1000;
    } else if (n_err > 1) {
      s.data8.n_err = n_err;
    }
  }

  // 13: transformation and prior.
  print_prompt("Transformation" + std::string(41, ' ') +
               "[D]ebye (def), [B]essel, [C]osine, [S]ize Neg.Debye[N] => ");
  const Question q13{13, "transformation"};
  const std::string a13 = read_answer(q13, kAnswerWidth);
  s.cputime.prior_mode = 'O';
  const char transform = is_empty(a13) ? 'D' : convert_letter(a13);
  switch (transform) {
    case 's': case 'c': case 'd': case 'b': case 'n': case 'k':
      s.data15.transform = upper(transform);
      break;
    case 'm': case 'M':
      s.data15.transform = 'D';
      s.cputime.prior_mode = 'M';
      if (s.data8.nfit == 3) d.ftol = 0.0001f;
      if (s.data6.eta_est != 0.0f) {
        return plain_stop(FreeLine().text("error3").str(), "error3",
                          "the ellipsoid prior (transformation M) cannot be combined with a "
                          "volume fraction");
      }
      s.cputime.max_seconds = 99.0f;
      s.data8.ratio_mode = 'E';
      s.data8.nfit = 4;
      break;
    case 'q': case 'Q':
      s.data15.transform = 'D';
      s.cputime.prior_mode = 'Q';
      if (s.data8.nfit == 3) d.ftol = 0.0001f;
      break;
    default:
      s.data15.transform = transform;
      break;
  }

  // 14: flat background.
  print_prompt("Fitting flat background [N]o (default) or [Y]es => ");
  const Question q14{14, "background"};
  const std::string a14 = read_answer(q14, kAnswerWidth);
  char background = is_empty(a14) ? 'N' : convert_letter(a14);
  // Default mode: an empty answer lets the data choose; a curve below zero at high q asks
  // for the background unknown.
  if (is_empty(a14) && run_options().solver == SolverMode::converged &&
      background_choice().high_q.below_zero) {
    background = 'Y';
    background_choice().automatic = true;
  }
  s.data7.f[1001] = 0.0f;
  if (background == 'y' || background == 'Y') {
    s.screen.background = 'Y';
    s.data7.f[1001] = 10.0f;
  } else if (background == 'n' || background == 'N') {
    s.screen.background = 'N';
  } else {
    s.screen.background = background;
  }

  // 15: screen plot size.
  print_prompt("Screenplot (S)mall (default) or (L)arge         => ");
  const Question q15{15, "plot size"};
  const std::string a15 = read_answer(q15, kAnswerWidth);
  const char size = is_empty(a15) ? 'S' : convert_letter(a15);
  s.screen.plot_size = (size == 'l' || size == 's') ? upper(size) : size;

  if (s.data6.eta_est == 0.0f) {
    // No volume fraction given: the default solver may let the evidence choose.
    offer_interparticle_choice(eta_empty);
    s.data1.n_added = 0;
    s.data1.n_extra = 0;
  }
  return std::nullopt;
}

void close_answers() {
  answers_file().file.close();
}
