// Column checks before the analysis (see column_sanity.h). Trends are judged by
// rank correlations, so a few noisy points or the many decades an intensity
// spans do not decide them.
#include "column_sanity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "curve.h"

namespace {

// A trend this strong (rank correlation with the row order) counts as falling or rising.
constexpr double kClearTrend = 0.5;
// Fewer rows than this tell no trend.
constexpr std::size_t kRowsForATrend = 5;
// Rows of equal q disagree when their χ² per degree of freedom passes this (3σ).
constexpr double kDisagreeingChi2 = 9.0;
// Groups of repeated q named in a note.
constexpr std::size_t kGroupsNamed = 3;

// Ranks 0 … n−1 of the values, ties given their mean rank.
std::vector<double> ranks(const std::vector<double>& values) {
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&values](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  std::vector<double> rank(values.size());
  for (std::size_t start = 0; start < order.size();) {
    std::size_t end = start + 1;
    while (end < order.size() && values[order[end]] == values[order[start]]) ++end;
    const double mean_rank = 0.5 * static_cast<double>(start + end - 1);
    for (std::size_t k = start; k < end; ++k) rank[order[k]] = mean_rank;
    start = end;
  }
  return rank;
}

// Spearman's rank correlation of two equally long series; 0 when either is constant.
double rank_correlation(const std::vector<double>& x, const std::vector<double>& y) {
  const std::vector<double> rx = ranks(x), ry = ranks(y);
  const double n = static_cast<double>(x.size());
  const double mean = 0.5 * (n - 1.0);
  double sxy = 0.0, sxx = 0.0, syy = 0.0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    sxy += (rx[k] - mean) * (ry[k] - mean);
    sxx += (rx[k] - mean) * (rx[k] - mean);
    syy += (ry[k] - mean) * (ry[k] - mean);
  }
  return sxx > 0.0 && syy > 0.0 ? sxy / std::sqrt(sxx * syy) : 0.0;
}

bool strictly_monotone(const std::vector<double>& v, int direction) {
  for (std::size_t k = 1; k < v.size(); ++k) {
    if (direction * (v[k] - v[k - 1]) <= 0.0) return false;
  }
  return true;
}

std::string number_text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

bool usable(const RawRow& row) {
  return std::isfinite(row.q) && row.q > 0.0 && std::isfinite(row.intensity) && row.has_sd &&
         std::isfinite(row.sd) && row.sd > 0.0;
}

// "line 3 and line 9", "line 3, line 9 and line 12".
std::string places(const std::vector<RawRow>& rows, std::size_t first, std::size_t end) {
  std::string text;
  for (std::size_t k = first; k < end; ++k) {
    text += (k == first ? "" : k + 1 == end ? " and " : ", ") + rows[k].where;
  }
  return text;
}

}  // namespace

void refuse_swapped_columns(const std::string& where_curve, const std::vector<RawRow>& rows,
                            const std::string& q_name, const std::string& columns_hint) {
  std::vector<double> q, intensity, sd, index;
  bool all_sd = true;
  for (const RawRow& row : rows) {
    if (!std::isfinite(row.q) || !std::isfinite(row.intensity)) continue;
    index.push_back(static_cast<double>(q.size()));
    q.push_back(row.q);
    intensity.push_back(row.intensity);
    sd.push_back(row.sd);
    all_sd = all_sd && row.has_sd && std::isfinite(row.sd);
  }
  if (q.size() < kRowsForATrend) return;
  // Falling q with rising I: either the rows run from high to low q (q strictly
  // falling, sorted later), or the columns hold I and q (the q column noisy, the
  // intensity column a strictly rising grid).
  if (!(rank_correlation(q, index) < -kClearTrend && rank_correlation(intensity, index) > kClearTrend)) {
    return;
  }
  const bool q_is_grid = strictly_monotone(q, -1);
  const bool intensity_is_grid = strictly_monotone(intensity, +1);
  bool swapped = intensity_is_grid && !q_is_grid;
  if (q_is_grid == intensity_is_grid && all_sd) {
    // Both (or neither) smooth: the standard deviations follow the intensity,
    // falling with it, so they tell which column holds it.
    swapped = rank_correlation(sd, q) > rank_correlation(sd, intensity);
  }
  if (!swapped) return;
  throw CurveReadError(where_curve + ": " + q_name + " does not look like q (it falls from " +
                       number_text(q.front()) + " to " + number_text(q.back()) + "); " +
                       columns_hint);
}

void order_and_merge_rows(const std::string& where_curve, std::vector<RawRow>& rows,
                          std::vector<std::string>& notes) {
  std::size_t out_of_order = 0;
  std::string first_out_of_order;
  for (std::size_t k = 1; k < rows.size(); ++k) {
    if (!usable(rows[k]) || !usable(rows[k - 1]) || rows[k].q >= rows[k - 1].q) continue;
    if (out_of_order++ == 0) first_out_of_order = rows[k].where;
  }
  if (out_of_order > 0) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const RawRow& a, const RawRow& b) { return a.q < b.q; });
    notes.push_back(out_of_order + 1 == rows.size()
                        ? "rows sorted by q: the file lists them from high to low q"
                        : "rows sorted by q: " + std::to_string(out_of_order) + " row" +
                              (out_of_order == 1 ? "" : "s") + " out of order (first: " +
                              first_out_of_order + ")");
  }

  std::vector<RawRow> merged;
  std::size_t copies = 0, measurements = 0, groups = 0;
  std::string named;
  for (std::size_t start = 0; start < rows.size();) {
    std::size_t end = start + 1;
    while (end < rows.size() && usable(rows[start]) && usable(rows[end]) &&
           rows[end].q == rows[start].q) {
      ++end;
    }
    if (end == start + 1) {
      merged.push_back(rows[start++]);
      continue;
    }
    // Exact copies of a row carry no new measurement: keep the first of each.
    std::vector<RawRow> distinct;
    for (std::size_t k = start; k < end; ++k) {
      const bool copy = std::any_of(distinct.begin(), distinct.end(), [&](const RawRow& d) {
        return d.intensity == rows[k].intensity && d.sd == rows[k].sd;
      });
      if (copy) {
        ++copies;
      } else {
        distinct.push_back(rows[k]);
      }
    }
    RawRow mean = distinct.front();
    if (distinct.size() > 1) {
      // Ī = Σ w I / Σ w with w = 1/sd²; its sd is (Σ w)^(-1/2).
      double sum_w = 0.0, sum_wi = 0.0;
      for (const RawRow& d : distinct) {
        sum_w += 1.0 / (d.sd * d.sd);
        sum_wi += d.intensity / (d.sd * d.sd);
      }
      mean.intensity = sum_wi / sum_w;
      mean.sd = 1.0 / std::sqrt(sum_w);
      double chi2 = 0.0;
      for (const RawRow& d : distinct) {
        chi2 += (d.intensity - mean.intensity) * (d.intensity - mean.intensity) / (d.sd * d.sd);
      }
      if (chi2 > kDisagreeingChi2 * static_cast<double>(distinct.size() - 1)) {
        std::string values;
        for (const RawRow& d : distinct) {
          values += (values.empty() ? "" : ", ") + number_text(d.intensity) + " ± " +
                    number_text(d.sd);
        }
        throw CurveReadError(where_curve + ": " + places(rows, start, end) + ": q = " +
                             number_text(rows[start].q) +
                             " is given more than once with intensities that disagree (" +
                             values + "); remove the wrong rows");
      }
      measurements += distinct.size();
    }
    if (groups++ < kGroupsNamed) named += (named.empty() ? "" : "; ") + places(rows, start, end);
    merged.push_back(mean);
    start = end;
  }
  if (groups == 0) return;
  std::string note = "rows repeating a q merged (" + named + (groups > kGroupsNamed ? "; …" : "") + "):";
  if (copies > 0) note += " " + std::to_string(copies) + " exact cop" + (copies == 1 ? "y" : "ies") + " dropped";
  if (measurements > 0) {
    note += std::string(copies > 0 ? ";" : "") + " " + std::to_string(measurements) +
            " measurements replaced by their weighted mean";
  }
  notes.push_back(note);
  rows = merged;
}
