// Checks of the averaged results (see result_checks.h).
#include "result_checks.h"

#include <cmath>

#include "data_summary.h"
#include "failure_figures.h"
#include "format.h"
#include "state.h"

namespace {

// Fewer data points than this cannot determine a p(r); the run then stops with
// the input case rather than the no-usable-weight case.
constexpr int kFewestUsablePoints = 3;

// Adds the quantity's name once when either its mean or its spread is NaN or infinite, so a
// quantity with both bad still appears only once in the list.
void check(std::vector<std::string>& failed, const char* name, const MeanSpread& v) {
  if (!std::isfinite(v.mean) || !std::isfinite(v.spread)) failed.emplace_back(name);
}

// Joins the names with ", " between them and none before the first; an empty list gives an empty
// string, and {"I(0)", "p(r)"} gives "I(0), p(r)".
std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t k = 0; k < names.size(); ++k) text += (k == 0 ? "" : ", ") + names[k];
  return text;
}

}  // namespace

std::vector<std::string> non_finite_results(const AveragedResults& res, int n) {
  std::vector<std::string> failed;
  check(failed, "I(0)", res.i0);
  check(failed, "maximum diameter", res.d);
  check(failed, "radius of gyration", res.rg);
  check(failed, "axial ratio", res.axratio);
  check(failed, "prolate ratio", res.pro);
  check(failed, "oblate ratio", res.obl);
  check(failed, "chi-square", res.chi2);
  check(failed, "regulariser", res.reg_s);
  check(failed, "volume fraction", res.excl);
  check(failed, "log(alpha)", res.ln_alpha);
  check(failed, "convergence", res.check);
  check(failed, "good parameters", res.good);
  check(failed, "evidence", res.neg_log_ev);
  // The Shannon channel count is a single value rather than a mean with a spread, so it is tested
  // directly.
  if (!std::isfinite(res.shannon)) failed.emplace_back("Shannon channels");
  const real* f = state().data7.f;
  bool pr_finite = std::isfinite(f[0]);
  // The mean p(r) and its interparticle parts sit at f[1 … 2n] and their variances at f[1001 + l];
  // with n = 50 this checks f[0 … 100] and f[1002 … 1101].
  for (int l = 1; l <= 2 * n; ++l) {
    pr_finite = pr_finite && std::isfinite(f[l]) && std::isfinite(f[1001 + l]);
  }
  if (!pr_finite) failed.emplace_back("p(r)");
  bool fit_finite = true;
  // The fitted points are 1-based up to n_fit; only the smeared and unsmeared fits are tested
  // here.
  for (int i = 1; i <= res.n_fit; ++i) {
    fit_finite = fit_finite && std::isfinite(res.fit_s[i]) && std::isfinite(res.fit_d[i]);
  }
  if (!fit_finite) failed.emplace_back("fit of the data");
  return failed;
}

bool mean_pr_is_zero(int n) {
  const real* f = state().data7.f;
  for (int l = 1; l <= n; ++l) {
    // An exact comparison with zero, so a tiny nonzero value counts as usable; n <= 0 leaves the
    // loop empty and returns true.
    if (f[l] != 0.0f) return false;
  }
  return true;
}

std::optional<RunStop> unusable_results_stop(const AveragedResults& res, int n) {
  const DataSummary& data = data_summary();
  const bool too_few = data.n_used < kFewestUsablePoints;
  std::string what;
  const std::vector<std::string> failed = non_finite_results(res, n);
  if (!failed.empty()) {
    what = "the averaged results are not finite numbers (" + joined(failed) + ")";
  } else if (mean_pr_is_zero(n)) {
    what = "the mean p(r) is zero at every r, so no solution represents the data";
  } else {
    return std::nullopt;
  }
  // With too few points the intensity hint is skipped and the point count is named instead, so the
  // message and the input failure case agree.
  const std::string hint = too_few ? std::string() : small_intensity_hint();
  if (!hint.empty()) what += "; " + hint;
  if (too_few) what += "; only " + std::to_string(data.n_used) + " data points are in use";
  print_line(FreeLine().text("No usable results: ").text(what));
  return failure_stop_with_reason(too_few ? FailureCase::kInput : FailureCase::kNoUsableWeight,
                                  what);
}
