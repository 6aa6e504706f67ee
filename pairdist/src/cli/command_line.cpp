// Option parsing (CLI11) of the command line, and the dispatch to the batch run
// or the merge of summaries.
#include "command_line.h"

#include <CLI/CLI.hpp>

#include <cstring>
#include <iostream>
#include <thread>

#include "batch_run.h"
#include "option_checks.h"
#include "run_options.h"
#include "summary.h"
#include "valid_text.h"
#include "version.h"

namespace {

// Exit status for usage and input errors, matching the "2" in the help footer; run_convert also
// returns it when a curve cannot be read or written.
constexpr int kUsageError = 2;

// A letter option: one of `letters`, either case; stored in upper case.
void add_letter_option(CLI::App& app, const std::string& name, char& target,
                       const std::string& letters, const std::string& help) {
  // CLI11 runs the IsMember transform before this callback and replaces the typed text with the
  // matching member, so "e" arrives as "E" and v is a single upper-case letter.
  auto* option = app.add_option_function<std::string>(
      name, [&target](const std::string& v) { target = v[0]; }, help);
  // Each allowed letter becomes a one-character member string for IsMember.
  std::vector<std::string> members;
  for (char c : letters) members.emplace_back(1, c);
  // default_str shows the value target holds now, so the caller must set the default before adding
  // the option.
  option->transform(CLI::IsMember(members, CLI::ignore_case))
      ->default_str(std::string(1, target))
      ->type_name("LETTER");
}

// --dmax, --log-alpha and --axial-ratio are collected as raw text because of their "=VALUE" form;
// parse_command_line converts them once parsing has succeeded.
void add_analysis_options(CLI::App& app, AnalysisOptions& o, std::string& dmax,
                          std::string& log_alpha, std::string& axial_ratio) {
  const char* group = "Analysis (the questions of the answers file)";
  app.add_option_function<std::string>(
         "--qmin",
         [&o](const std::string& v) {
           // The check below has already accepted the text, so strtod only ever sees "auto" or a
           // valid number here.
           o.qmin_automatic = v == "auto";
           if (!o.qmin_automatic) o.qmin = std::strtod(v.c_str(), nullptr);
         },
         "smallest q used [1/Å]; 0.0001 or less means 0.0001; auto (the default): the data "
         "decide, leaving out low-q points that rise above the Guinier line (aggregation)")
      ->check([](const std::string& v) {
        // "auto" passes unchecked; any other text must parse as a start value.
        if (v == "auto") return std::string();
        // --qmin has no fixed form, so a leading '=' (accepted by parse_start_value for --dmax) is
        // refused here.
        if (!parse_start_value(v) || v[0] == '=') return std::string("expected a number or auto");
        // A number that parses can still fail the single-precision check, e.g. "1e39" is beyond
        // the float range and is reported with the typed text.
        const std::string problem = single_precision_problem(std::strtod(v.c_str(), nullptr));
        return problem.empty() ? problem : "the value " + v + " is " + problem;
      })
      ->default_str("auto")->type_name("Q|auto")->group(group);
  // capture_default_str shows the value o.qmax held before parsing as the help default.
  app.add_option("--qmax", o.qmax, "largest q used [1/Å]")
      ->check(single_precision_number())->capture_default_str()->group(group);
  // Validated by start_value_problem, which accepts "D" or "=D"; the text is converted after
  // parsing.
  app.add_option("--dmax", dmax,
                 "start value of the maximum diameter [Å], =VALUE keeps it fixed "
                 "(default: pi/(2 q1) from the first q)")
      ->check(start_value_problem)->type_name("[=]D")->group(group);
  // The callback writes the parsed fraction into the options; "auto" leaves it empty, which
  // settle_joint_options later reads as auto.
  app.add_option_function<std::string>(
         "--volume-fraction",
         [&o](const std::string& v) { parse_volume_fraction(v, o.volume_fraction); },
         "start volume fraction (up to about 0.1); 0: no interparticle effects; auto: the "
         "evidence chooses between none and hard spheres (--classic: none when not given)")
      ->check([](const std::string& v) {
        // Throwaway target: the check only tests whether the text parses, and the real store
        // happens in the callback.
        std::optional<double> unused;
        return parse_volume_fraction(v, unused) ? std::string()
                                                : std::string("expected auto or 0 ... 1");
      })
      ->default_str("auto")->type_name("V|auto")->group(group);
  app.add_option("--log-alpha", log_alpha,
                 "start value of log(alpha), =VALUE keeps it fixed (default: estimated)")
      ->check(start_value_problem)->type_name("[=]A")->group(group);
  app.add_option("--smear", o.smear,
                 "slit-smearing width c_smear [1/Å]; negative selects the steeper profile")
      ->check(single_precision_number())->capture_default_str()->group(group);
  app.add_option("--axial-ratio", axial_ratio,
                 "start value of the axial ratio of the prior, =VALUE keeps it fixed")
      ->check(start_value_problem)->default_str("1")->type_name("[=]R")->group(group);
  add_letter_option(app, "--fit-ratio", o.fit_ratio, "EMN",
                    "how the axial ratio is fitted: E evidence (needs a volume fraction), "
                    "M moments of p(r), N not at all");
  app.add_option("--points", o.points, "number of p(r) points; fewer than 20 means 20, "
                 "more than 500 means 500")->capture_default_str()->group(group);
  app.add_option("--extra", o.extra, "extra solutions for the error bars; 0: none, "
                 "1 or less means 2, more than 1000 means 1000")
      ->capture_default_str()->group(group);
  add_letter_option(app, "--transform", o.transform, "DBCSNKMQ",
                    "D p(r) (Debye), B cross-section, C thickness, S size distribution, "
                    "N p(r) that may go negative, K, M ellipsoid prior, Q ellipsoid prior "
                    "with entropy");
  // The pointer is kept so --no-background can exclude it: giving both flags is a parse error with
  // status 2.
  CLI::Option* background =
      app.add_flag("--background", o.background,
                   "fit a flat background (without it, only a curve below zero at high q "
                   "gets one)")->group(group);
  // Only clears background_automatic; o.background keeps its default, so no background is fitted
  // at all.
  app.add_flag_callback("--no-background", [&o] { o.background_automatic = false; },
                        "fit no background, not even for a curve below zero at high q")
      ->group(group)
      ->excludes(background);
  add_letter_option(app, "--plot-size", o.plot_size, "SL",
                    "size of the answers-file figures: S 500x360, L 1000x720");
  // add_letter_option assigns no group, so the three letter options are moved into this help group
  // by name after they exist.
  for (const char* name : {"--fit-ratio", "--transform", "--plot-size"}) {
    app.get_option(name)->group(group);
  }
}

// The options of the curve readers, shared by the analysis and `convert`.
void add_read_options(CLI::App& app, ReadOptions& read, std::string& columns) {
  // The same options are added to the analysis parser and to convert's parser; --columns is kept
  // as text and applied by apply_columns after parsing.
  const char* group = "Reading curve files";
  app.add_option("--columns", columns,
                 "columns of q, I and sd in text files: three numbers (1,2,4) or the names of "
                 "all columns in order (q,dq,I,sd); default q,I,sd")
      ->type_name("LIST")->group(group);
  // The IsMember transform runs first, so "NM" is stored as "nm".
  app.add_option_function<std::string>(
         "--q-unit", [&read](const std::string& v) { read.q_unit = v; },
         "unit of q (A: 1/Å, nm: 1/nm, m: 1/m) for files that do not state it, or "
         "instead of the stated one; "
         "converted to 1/Å")
      ->transform(CLI::IsMember({"A", "nm", "m"}, CLI::ignore_case))
      ->type_name("UNIT")->group(group);
  app.add_flag("--drop-bad-rows", read.drop_bad_rows,
               "drop rows with a missing or non-positive sd, NaN or Inf (default: refuse the "
               "file)")->group(group);
}

// Applies --columns; returns an error text or "".
std::string apply_columns(const std::string& columns, ReadOptions& read) {
  // An empty text means --columns was not given, and read keeps its default columns.
  if (columns.empty()) return "";
  const std::string error = parse_columns(columns, read);
  // The parser's error is prefixed with the option and the typed text so the message names both.
  return error.empty() ? "" : "--columns " + columns + ": " + error;
}

// "K/N" with 1 <= K <= N.
bool parse_shard(const std::string& text, int& k, int& n) {
  // %n stores how many characters were consumed, so trailing text is caught. "2/3" gives k=2, n=3,
  // used=3 and passes; "2/3x" leaves used=3 against a size of 4; "4/3" fails because k > n; "0/3"
  // fails because k < 1.
  int used = 0;
  if (std::sscanf(text.c_str(), "%d/%d%n", &k, &n, &used) != 2) return false;
  return used == static_cast<int>(text.size()) && n >= 1 && k >= 1 && k <= n;
}

}  // namespace

bool wants_command_line(int argc, const char* const* argv) {
  // The command line is chosen exactly when answers_file_arguments rejects the arguments.
  return !answers_file_arguments(argc, argv);
}

// run becomes true only after every check passes. After --help or --version the status is CLI11's
// own exit code; every usage error sets 2 after printing its message.
ParsedCommandLine parse_command_line(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  CommandLine& cl = parsed.command_line;
  CLI::App app{"pairdist: the pair-distance distribution p(r) of particles from small-angle "
               "scattering curves, by Bayesian indirect Fourier transformation.\n"
               "Each curve is analysed in its own result folder (NAME.pairdist beside the "
               "curve, or under --out), the curves side by side on the cores of one process; "
               "summary.csv and summary.json "
               "list one row per curve. Without arguments, pairdist reads its answers from "
               "\"inputfile.d\" in the current folder.",
               "pairdist"};
  app.set_version_flag("--version", std::string("pairdist ") + pairdist_version());
  app.footer("Curve files may be plain text, canSAS 1D XML, NXcanSAS HDF5, .pdh or .ABS; "
             "\"pairdist convert IN OUT\" writes one as plain q I sd text "
             "(pairdist convert --help).\n"
             "Exit status: 0 every curve analysed, 1 some analysis stopped (its stop word is "
             "in the summary), 2 usage or input errors.");

  // Raw texts of options that are converted only after a successful parse.
  std::string dmax, log_alpha, axial_ratio, shard;
  app.add_option("FILE", cl.files, "scattering curves: q [1/Å], I, sd per line")
      ->type_name("");
  app.add_option("-o,--out", cl.out_dir,
                 "put result folders and summaries under DIR (default: result folders "
                 "beside the curves, summaries in the current folder)")
      ->type_name("DIR");
  // Range 1–1024 rejects an explicit 0; the unset default 0 is replaced by the core count further
  // down. The empty description keeps the range out of the help text.
  app.add_option("-j,--jobs", cl.jobs, "curves analysed at once (default: number of cores); fewer "
                 "curves share these threads")
      ->check(CLI::Range(1, 1024).description(""))->type_name("N");
  // The check parses into local variables only to validate; the real parse into cl happens after
  // app.parse.
  app.add_option("--shard", shard, "analyse only the K-th of N interleaved slices of the "
                 "files; the summary goes to OUT/shard-K-of-N/")
      ->type_name("K/N")
      ->check([](const std::string& s) {
        int k = 0, n = 0;
        return parse_shard(s, k, n) ? std::string() : std::string("expected K/N, 1 <= K <= N");
      });
  // expected(1, -1): --merge takes one or more folders.
  app.add_option("--merge", cl.merge_dirs, "merge the summaries of these output folders "
                 "into the summary of --out (default: the current folder)")
      ->type_name("DIR")->expected(1, -1);
  app.add_flag("--classic", cl.classic, "run the answers-file mode's original "
               "single-precision solver (pairdist --classic)");
  // Stored inverted, because the option asks to skip figures while cl.figures asks to draw them.
  bool no_figures = false;
  app.add_flag("--no-figures", no_figures, "skip fit.png/svg and pr.png/svg");
  add_analysis_options(app, cl.analysis, dmax, log_alpha, axial_ratio);
  std::string columns;
  add_read_options(app, cl.read, columns);

  // CallForHelp and CallForVersion derive from CLI::ParseError, so they must be caught first;
  // otherwise --help would end as a usage error with status 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    parsed.exit_status = app.exit(e);
    return parsed;
  } catch (const CLI::CallForVersion& e) {
    parsed.exit_status = app.exit(e);
    return parsed;
  } catch (const CLI::ParseError& e) {
    // app.exit prints the error; its return value is replaced by the fixed usage status.
    app.exit(e);
    parsed.exit_status = kUsageError;
    return parsed;
  }

  cl.figures = !no_figures;
  // An empty text leaves the optional start value unset, so the analysis uses its default
  // estimate.
  if (!dmax.empty()) cl.analysis.dmax = parse_start_value(dmax);
  if (!log_alpha.empty()) cl.analysis.log_alpha = parse_start_value(log_alpha);
  // The check on --axial-ratio rejects text that parse_start_value cannot read, so the dereference
  // only sees an engaged value.
  if (!axial_ratio.empty()) cl.analysis.axial_ratio = *parse_start_value(axial_ratio);
  // The check on --shard has already accepted the text, so this parse succeeds and sets sharded.
  if (!shard.empty()) cl.sharded = parse_shard(shard, cl.shard_index, cl.shard_count);

  // Prints the message with the --help hint, sets status 2 and returns a copy of parsed with run
  // still false.
  auto usage = [&parsed](const std::string& message) {
    std::cerr << "pairdist: " << message << "\nRun with --help for more information.\n";
    parsed.exit_status = kUsageError;
    return parsed;
  };
  const std::string columns_error = apply_columns(columns, cl.read);
  if (!columns_error.empty()) return usage(columns_error);
  // Passes "auto given" only when the option was typed and still reads as auto, so a classic run
  // refuses an explicit auto but accepts the default one.
  const std::string joint_problem = settle_joint_options(
      cl.analysis, cl.classic, app.count("--qmin") > 0 && cl.analysis.qmin_automatic,
      app.count("--volume-fraction") > 0 && !cl.analysis.volume_fraction,
      OptionSpelling::command_line);
  if (!joint_problem.empty()) return usage(joint_problem);
  // value_or(0.0) lets an unset (auto) fraction and an explicit 0 through; only a nonzero fraction
  // is refused for M.
  if (cl.analysis.transform == 'M' && cl.analysis.volume_fraction.value_or(0.0) != 0.0) {
    return usage("--transform M (ellipsoid prior) cannot fit a volume fraction; "
                 "drop --volume-fraction or use --transform Q");
  }
  // Mode checks come after the option checks, so a bad option is reported before a missing curve.
  // --merge with curves is refused; without --merge at least one curve is required.
  if (!cl.merge_dirs.empty()) {
    if (!cl.files.empty()) return usage("--merge takes output folders, not curves");
    cl.mode = CommandLine::Mode::kMerge;
  } else if (cl.files.empty()) {
    return usage("no curve given");
  }
  // hardware_concurrency may return 0; the max keeps at least one job.
  if (cl.jobs == 0) cl.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  parsed.run = true;
  return parsed;
}

// Receives argv shifted by one, so CLI11 takes "convert" as the program name and IN and OUT as the
// positionals.
int run_convert(int argc, const char* const* argv) {
  CLI::App app{"pairdist convert: writes the curve of IN (text, canSAS 1D XML, NXcanSAS HDF5, "
               ".pdh, .ABS) as plain q I sd text, q in 1/Å. A file with several curves gives "
               "one OUT file per curve, named OUT_ENTRY.",
               "pairdist convert"};
  std::string in, out, columns;
  ReadOptions read;
  app.add_option("IN", in, "curve file to read")->required();
  app.add_option("OUT", out, "plain-text curve to write")->required();
  add_read_options(app, read, columns);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kUsageError;
  }
  const std::string columns_error = apply_columns(columns, read);
  if (!columns_error.empty()) {
    std::cerr << "pairdist convert: " << columns_error << '\n';
    return kUsageError;
  }
  try {
    // read_curves may throw; the catch below turns that into a message and status 2.
    const std::vector<Curve> curves = read_curves(in, read);
    for (const Curve& curve : curves) {
      std::string target = out;
      // Several curves get the entry name before the extension: "dir/data.txt" with entry "e1"
      // gives "dir/data_e1.txt". A dot before the last slash is not an extension, so "a.b/data"
      // gives "a.b/data_e1".
      if (curves.size() > 1) {
        const auto dot = out.find_last_of('.');
        const auto slash = out.find_last_of('/');
        const bool has_extension = dot != std::string::npos &&
                                   (slash == std::string::npos || dot > slash);
        target = has_extension ? out.substr(0, dot) + "_" + curve.name + out.substr(dot)
                               : out + "_" + curve.name;
      }
      // Each curve's reader notes go to stderr, labelled with the input file and, if it has one,
      // the entry name.
      for (const std::string& note : curve.notes) {
        std::cerr << valid_utf8("pairdist convert: " + in +
                                (curve.name.empty() ? "" : " (" + curve.name + ")") + ": " + note)
                  << '\n';
      }
      // The first failed write stops the loop; files already written for earlier curves remain.
      if (!write_plain_curve(target, curve)) {
        std::cerr << "pairdist convert: cannot write " << target << '\n';
        return kUsageError;
      }
    }
  } catch (const std::exception& e) {
    std::cerr << valid_utf8(std::string("pairdist convert: ") + e.what()) << '\n';
    return kUsageError;
  }
  return 0;
}

int run_command_line(int argc, const char* const* argv) {
  // "convert" counts only as the first argument, and argv + 1 hands the subcommand its own
  // argument list.
  if (argc >= 2 && std::strcmp(argv[1], "convert") == 0) return run_convert(argc - 1, argv + 1);
  const ParsedCommandLine parsed = parse_command_line(argc, argv);
  if (!parsed.run) return parsed.exit_status;
  const CommandLine& cl = parsed.command_line;
  // merge_summaries supplies the exit status of a merge run.
  if (cl.mode == CommandLine::Mode::kMerge) return merge_summaries(cl.merge_dirs, cl.out_dir);
  return run_batch(cl);
}
