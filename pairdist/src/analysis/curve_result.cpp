// The exit status of a set of analysed curves (see curve_result.h).
#include "curve_result.h"

int exit_status_of(const std::vector<CurveResult>& curves) {
  int status = 0;
  for (const CurveResult& c : curves) {
    if (c.status == "read error" || c.status == "input error") return 2;
    if (c.status != "ok") status = 1;
  }
  return status;
}
