// The summary of the data input and the advice it gives (see data_summary.h).
#include "data_summary.h"

#include "format.h"
#include "intensity_scale.h"
#include "run_context.h"

namespace {

// Below this largest intensity the regularisation weight a curve needs (it grows
// as the square of the inverse intensity scale) lies beyond those the search
// reaches; a failed run then says how to rescale.
constexpr real kSmallestWorkableIntensity = 1e-4f;

// A number as the line writer gives it, without its blanks.
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

}  // namespace

DataSummary& data_summary() { return current_run().part<DataSummary>(); }

std::string small_intensity_hint() {
  const DataSummary& data = data_summary();
  // (a curve of zeros has no scale to change; a curve analysed on its own scale needs none)
  if (data.n_used == 0 || data.i_max == 0.0f || data.i_max >= kSmallestWorkableIntensity ||
      intensity_scale().factor != 1.0f) {
    return "";
  }
  return "intensities as small as these (the largest is " + trimmed(FreeLine().real(data.i_max).str()) +
         ") need regularisation weights beyond those the search reaches: multiply I and its standard "
         "deviation by a constant and divide I(0) and p(r) by it afterwards";
}
