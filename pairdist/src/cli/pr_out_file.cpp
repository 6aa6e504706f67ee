// pr.out (see exchange_files.h): a banner, the run's configuration, its results
// (Rg, I(0) and the maximum diameter with their spreads), the data used with
// the fit, and the real-space table. Columns are blank-separated numbers in
// E format; section and column headers are the fixed texts readers search for.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "exchange_files.h"
#include "version.h"

namespace {

// printf into a std::string of any length.
std::string formatted(const char* format, ...) {
  va_list arguments, again;
  va_start(arguments, format);
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

std::string section(const char* title) {
  return formatted("\n           ####      %-40s####\n\n", title);
}

// "label:   value +- spread" ("value" alone when the spread is unknown).
std::string result_line(const char* label, const Estimate& e, const char* format) {
  std::string line = formatted(" %-36s", label) + formatted(format, e.value);
  if (std::isfinite(e.spread)) line += " +- " + formatted(format, e.spread);
  return line + "\n";
}


}  // namespace

std::string utc_timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string distribution_name(char transform) {
  switch (transform) {
    case 'B': return "cross-section distribution";
    case 'C': return "thickness distribution";
    case 'S': return "size distribution (number weighted)";
    case 'K': return "l^4 G(l) chord distribution";
    case 'N': return "pair-distance distribution p(r), negative values allowed";
    case 'M':
    case 'Q': return "pair-distance distribution p(r), ellipsoid prior";
    default: return "pair-distance distribution p(r)";
  }
}

std::string write_pr_out(const CurveResult& r, const RunCurves& c, char transform) {
  if (c.r.empty() || c.q.empty() || c.fit_at_data.size() != c.q.size()) {
    return "pr.out not written: the result files hold no fit or p(r)";
  }
  const std::size_t extension = c.fit_q.size() - c.q.size();  // low-q points before the data
  std::string text;
  text += formatted("           ####    pairdist %-10s ---   indirect Fourier transformation"
                    "    ####\n", pairdist_version());
  text += formatted(" %-36s%s\n", "Date:", utc_timestamp().c_str());
  text += formatted(" %-36s%s\n", "Input file:", r.file.c_str());
  if (!r.entry.empty()) text += formatted(" %-36s%s\n", "Entry:", r.entry.c_str());

  text += section("Configuration");
  text += formatted(" %-36s%s (transformation %c)\n", "System type:",
                    distribution_name(transform).c_str(), transform);
  text += formatted(" %-36s%s\n", "Angular units:", "1/Angstrom (q = 4 pi sin(theta)/lambda)");
  text += formatted(" %-36s%.4f to %.4f\n", "Angular range:", c.q.front(), c.q.back());
  text += formatted(" %-36s%.4f to %.4f\n", "Real space range:", 0.0, c.r.back());
  // The run's table starts at r = 0, where the distribution is zero by
  // construction (transformation C writes no such row).
  const bool zero_row = transform != 'C';
  text += formatted(" %-36s%zu\n", "Number of points in p(r):", c.r.size() + (zero_row ? 1 : 0));

  text += section("Results");
  text += result_line("Real space Rg:", r.rg, "%.4E");
  text += result_line("Real space I(0):", r.i0, "%.4E");
  text += result_line("Maximum characteristic size:", r.dmax, "%.4f");
  text += result_line("Chi-square per point:", r.chi2, "%.4f");
  text += result_line("Log(alpha):", r.log_alpha, "%.4f");
  text += result_line("Log evidence:", r.evidence, "%.4f");

  // S: q; J EXP, ERROR: the data used; J REG: the fit (smeared as the data);
  // I REG: the unsmeared fit, alone on the low-q rows below the first data point.
  text += section("Experimental Data and Fit");
  text += "      S          J EXP       ERROR       J REG       I REG\n\n";
  for (std::size_t k = 0; k < extension; ++k) {
    text += formatted("%12.4E%12.4E\n", c.fit_q[k], c.fit_unsmeared[k]);
  }
  for (std::size_t k = 0; k < c.q.size(); ++k) {
    text += formatted("%12.4E%12.4E%12.4E%12.4E%12.4E\n", c.q[k], c.intensity[k], c.sd[k],
                      c.fit_at_data[k], c.fit_unsmeared[extension + k]);
  }

  text += section("Real Space Data");
  text += "           Distance distribution  function of particle\n\n";
  text += "       R          P(R)      ERROR\n\n";
  if (zero_row) text += formatted("%12.4E%12.4E%12.4E\n", 0.0, 0.0, 0.0);
  for (std::size_t k = 0; k < c.r.size(); ++k) {
    text += formatted("%12.4E%12.4E%12.4E\n", c.r[k], c.p[k], c.p_error[k]);
  }
  // The one-line summary older readers look for, when both spreads are known.
  if (std::isfinite(r.rg.spread) && std::isfinite(r.i0.spread)) {
    text += formatted("\n     Real space: Rg = %10.4f +- %8.4f  I(0) = %12.4E +- %12.4E\n",
                      r.rg.value, r.rg.spread, r.i0.value, r.i0.spread);
  }

  const std::filesystem::path path = std::filesystem::path(r.folder) / "pr.out";
  std::FILE* out = std::fopen(path.string().c_str(), "w");
  if (out == nullptr) return "pr.out not written: cannot create it";
  const bool written = std::fputs(text.c_str(), out) >= 0;
  if (std::fclose(out) != 0 || !written) return "pr.out not written: cannot write it";
  return "";
}
