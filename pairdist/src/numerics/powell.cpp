// Direction-set minimiser: `powell`, `linmin`, `mnbrak`, `brent`, `f1dim`.
// All arithmetic is single precision.
#include "powell.h"

#include <cmath>
#include <utility>
#include <vector>

#include "format.h"

namespace {

// |a| with the sign of b; b = ±0 counts as positive.
real sign_of(real a, real b) { return b >= 0.0f ? std::fabs(a) : -std::fabs(a); }

// A direction whose components sum to exactly zero gets 0.5 as its first
// component, so that the line never degenerates.
void zero_sum_guard(F1com& line) {
  real sum = 0.0f;
  for (int j = 0; j < line.line_n; ++j) sum += line.line_dir[j];
  if (sum == 0.0f) line.line_dir[0] = 0.5f;
}

// The point origin + x·direction of the line.
void line_point(real x, const F1com& line, real xt[]) {
  for (int j = 0; j < line.line_n; ++j) xt[j] = line.line_origin[j] + x * line.line_dir[j];
}

// Brent's bracket: a < b around the best point x.
struct Bracket {
  real a;
  real b;
  real x;
};

// True when the bracket is narrow enough around x: the search ends there.
bool bracket_done(const Bracket& k, real tol) {
  const real xm = 0.5f * (k.a + k.b);
  const real tol1 = tol * std::fabs(k.x) + minimiser::kBrentAbsTol;
  const real tol2 = 2.0f * tol1;
  return std::fabs(k.x - xm) <= tol2 - 0.5f * (k.b - k.a);
}

// The golden-section step from x into the larger segment of the bracket: e is that segment
// (signed), d the step.
struct GoldenStep {
  real e;
  real d;
};
GoldenStep golden_section(const Bracket& k) {
  const real xm = 0.5f * (k.a + k.b);
  const real e = k.x >= xm ? k.a - k.x : k.b - k.x;
  return {e, minimiser::kCgold * e};
}

// The point a step d from x reaches, never nearer than tol1.
real step_point(real x, real d, real tol1) {
  return std::fabs(d) >= tol1 ? x + d : x + sign_of(tol1, d);
}

// The bracket after evaluating u: x moves there when u is better, else u closes one side.
Bracket bracket_after(const Bracket& k, real u, bool better) {
  Bracket next = k;
  if (better) {
    (u >= k.x ? next.a : next.b) = k.x;
    next.x = u;
  } else {
    (u < k.x ? next.a : next.b) = u;
  }
  return next;
}

// The golden-section steps that would follow the evaluation of u from the bracket k, for
// either outcome (a parabolic step depends on the value itself and cannot be named).
std::vector<real> golden_steps_after(const Bracket& k, real u, real tol) {
  std::vector<real> steps;
  for (const bool better : {true, false}) {
    const Bracket next = bracket_after(k, u, better);
    if (bracket_done(next, tol)) continue;
    const real tol1 = tol * std::fabs(next.x) + minimiser::kBrentAbsTol;
    steps.push_back(step_point(next.x, golden_section(next).d, tol1));
  }
  return steps;
}

}  // namespace

real f1dim(real x, const Objective& func, F1com& line, bool& stop) {
  zero_sum_guard(line);
  real xt[cap::kLineDim] = {};  // components beyond the line's dimension stay 0
  line_point(x, line, xt);
  return func(xt, stop);
}

void mnbrak(real& ax, real& bx, real& cx, real& fa, real& fb, real& fc, const LineFunction& f,
            bool& stop, const LineAhead* ahead) {
  using minimiser::kGlimit;
  using minimiser::kGold;
  using minimiser::kTiny;

  if (ahead != nullptr) (*ahead)({bx, bx + kGold * (bx - ax), ax + kGold * (ax - bx)});
  fa = f(ax, stop);
  if (stop) return;
  fb = f(bx, stop);
  if (stop) return;
  if (fb > fa) {  // go downhill from a to b
    std::swap(ax, bx);
    std::swap(fa, fb);
  }
  cx = bx + kGold * (bx - ax);
  fc = f(cx, stop);
  if (stop) return;
  while (fb > fc) {
    // u := abscissa of the parabola's extremum through a, b, c
    const real r = (bx - ax) * (fb - fc);
    const real q = (bx - cx) * (fb - fa);
    real u = bx - ((bx - cx) * q - (bx - ax) * r) /
                      (2.0f * sign_of(std::fmax(std::fabs(q - r), kTiny), q - r));
    const real ulim = bx + kGlimit * (cx - bx);
    real fu;
    if ((bx - u) * (u - cx) > 0.0f) {
      // parabolic u between b and c
      fu = f(u, stop);
      if (stop) return;
      if (fu < fc) {  // minimum between b and c
        ax = bx;
        bx = u;
        fa = fb;
        fb = fu;
        return;
      }
      if (fu > fb) {  // minimum between a and u
        cx = u;
        fc = fu;
        return;
      }
      u = cx + kGold * (cx - bx);  // the parabola did not help: magnify
      fu = f(u, stop);
    } else if ((cx - u) * (u - ulim) > 0.0f) {
      // parabolic u between c and its allowed limit
      fu = f(u, stop);
      if (stop) return;
      if (fu < fc) {
        bx = cx;
        cx = u;
        u = cx + kGold * (cx - bx);
        fb = fc;
        fc = fu;
        fu = f(u, stop);
      }
    } else if ((u - ulim) * (ulim - cx) >= 0.0f) {
      u = ulim;  // the parabola overshoots: stop at the limit
      fu = f(u, stop);
    } else {
      u = cx + kGold * (cx - bx);  // parabola points uphill: magnify
      fu = f(u, stop);
    }
    if (stop) return;
    // (a, b, c) := (b, c, u)
    ax = bx;
    bx = cx;
    cx = u;
    fa = fb;
    fb = fc;
    fc = fu;
  }
}

real brent(real ax, real bx, real cx, const LineFunction& f, real tol, real& xmin, bool& stop,
           const LineAhead* ahead) {
  using minimiser::kBrentAbsTol;

  real a = ax < cx ? ax : cx;  // the bracket (a, b), a < b
  real b = ax > cx ? ax : cx;
  real x = bx;  // best point so far
  real w = bx;  // second best
  real v = bx;  // previous value of w
  // The first step is a golden section: it and what follows it are known before f(x).
  if (ahead != nullptr && !bracket_done({a, b, x}, tol)) {
    const real tol1 = tol * std::fabs(x) + kBrentAbsTol;
    const real u = step_point(x, golden_section({a, b, x}).d, tol1);
    std::vector<real> xs = golden_steps_after({a, b, x}, u, tol);
    xs.insert(xs.begin(), u);
    (*ahead)(xs);
  }
  real fx = f(x, stop);
  if (stop) return fx;
  real fw = fx;
  real fv = fx;
  real d = 0.0f;  // last step
  real e = 0.0f;  // step before the last
  for (int it = 1; it <= minimiser::kBrentMaxIter; ++it) {
    if (bracket_done({a, b, x}, tol)) break;
    const real xm = 0.5f * (a + b);
    const real tol1 = tol * std::fabs(x) + kBrentAbsTol;
    const real tol2 = 2.0f * tol1;
    if (std::fabs(e) > tol1) {
      // trial parabola through x, w, v: step d = p/q
      const real r = (x - w) * (fx - fv);
      real q = (x - v) * (fx - fw);
      real p = (x - v) * q - (x - w) * r;
      q = 2.0f * (q - r);
      if (q > 0.0f) p = -p;
      q = std::fabs(q);
      const real etemp = e;
      e = d;
      if (std::fabs(p) >= std::fabs(0.5f * q * etemp) || p <= q * (a - x) || p >= q * (b - x)) {
        // parabola unacceptable: golden section into the larger segment
        const GoldenStep g = golden_section({a, b, x});
        e = g.e;
        d = g.d;
      } else {
        d = p / q;
        const real u = x + d;
        if (u - a < tol2 || b - u < tol2) d = sign_of(tol1, xm - x);
      }
    } else {
      const GoldenStep g = golden_section({a, b, x});
      e = g.e;
      d = g.d;
    }
    const real u = step_point(x, d, tol1);
    if (ahead != nullptr) (*ahead)(golden_steps_after({a, b, x}, u, tol));
    const real fu = f(u, stop);
    if (stop) return fx;
    if (fu <= fx) {
      if (u >= x) {
        a = x;
      } else {
        b = x;
      }
      v = w;
      w = x;
      x = u;
      fv = fw;
      fw = fx;
      fx = fu;
    } else {
      if (u < x) {
        a = u;
      } else {
        b = u;
      }
      if (fu <= fw || w == x) {
        v = w;
        w = u;
        fv = fw;
        fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u;
        fv = fu;
      }
    }
  }
  xmin = x;
  return fx;
}

MinimiserStatus linmin(const Objective& func, real p[], real xi[], int n, real& fret, F1com& line,
                       const PointsAhead* ahead) {
  // A frozen hyperparameter has an all-zero direction: there is no line to
  // search, and p stays where it is with its value fret.
  bool frozen = true;
  for (int j = 0; j < n; ++j) frozen = frozen && xi[j] == 0.0f;
  if (frozen) return MinimiserStatus::kConverged;

  line.line_n = n;
  for (int j = 0; j < n; ++j) {
    line.line_origin[j] = p[j];
    line.line_dir[j] = xi[j];
  }
  zero_sum_guard(line);

  bool stop = false;
  const LineFunction along = [&](real x, bool& s) { return f1dim(x, func, line, s); };
  // Positions on the line named ahead become points of the minimiser's space.
  const LineAhead along_ahead = [&](const std::vector<real>& xs) {
    std::vector<std::vector<real>> points;
    for (const real x : xs) {
      std::vector<real> point(static_cast<std::size_t>(n));
      line_point(x, line, point.data());
      points.push_back(std::move(point));
    }
    (*ahead)(points);
  };
  const LineAhead* line_ahead = ahead != nullptr ? &along_ahead : nullptr;
  real ax = 0.0f;
  real xx = 1.0f;
  real bx = 0.0f;
  real fa = 0.0f;
  real fx = 0.0f;
  real fb = 0.0f;
  mnbrak(ax, xx, bx, fa, fx, fb, along, stop, line_ahead);
  if (stop) return MinimiserStatus::kStopped;
  real xmin = 0.0f;
  fret = brent(ax, xx, bx, along, minimiser::kLineTol, xmin, stop, line_ahead);
  if (stop) return MinimiserStatus::kStopped;
  // move along the caller's direction (not the guarded copy)
  for (int j = 0; j < n; ++j) {
    xi[j] *= xmin;
    p[j] += xi[j];
  }
  return MinimiserStatus::kConverged;
}

MinimiserStatus powell(const Objective& func, real p[], real xi[], int n, int np, real ftol,
                       int& iter, real& fret, F1com& line, int* outer_count,
                       const PointsAhead* ahead) {
  real pt[cap::kLineDim] = {};   // point at the start of the outer iteration
  real ptt[cap::kLineDim] = {};  // extrapolated point (components beyond n stay 0)
  real xit[cap::kLineDim] = {};  // the current line direction
  bool stop = false;

  fret = func(p, stop);
  if (stop) return MinimiserStatus::kStopped;
  for (int j = 0; j < n; ++j) pt[j] = p[j];
  for (iter = 1;; ++iter) {
    if (outer_count != nullptr) *outer_count = iter;
    const real fp = fret;
    int ibig = -1;   // direction of the largest decrease
    real del = 0.0f;  // that decrease
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) xit[j] = xi[j + i * np];
      const real fptt = fret;
      if (linmin(func, p, xit, n, fret, line, ahead) == MinimiserStatus::kStopped) {
        return MinimiserStatus::kStopped;
      }
      if (std::fabs(fptt - fret) > del) {
        del = std::fabs(fptt - fret);
        ibig = i;
      }
    }
    // converged when 2·|fp − fret| ≤ ftol·(|fp| + |fret|)
    if (2.0f * std::fabs(fp - fret) <= ftol * (std::fabs(fp) + std::fabs(fret))) {
      return MinimiserStatus::kConverged;
    }
    // extrapolated point ptt = 2p − pt along the average direction xit = p − pt
    for (int j = 0; j < n; ++j) {
      ptt[j] = 2.0f * p[j] - pt[j];
      xit[j] = p[j] - pt[j];
      pt[j] = p[j];
    }
    const real fptt = func(ptt, stop);
    if (stop) return MinimiserStatus::kStopped;
    if (fptt < fp) {
      const real t = 2.0f * (fp - 2.0f * fret + fptt) * (fp - fret - del) * (fp - fret - del) -
                     del * (fp - fptt) * (fp - fptt);
      if (t < 0.0f) {
        print_line(FreeLine().text("call linmin"));
        if (linmin(func, p, xit, n, fret, line, ahead) == MinimiserStatus::kStopped) {
          return MinimiserStatus::kStopped;
        }
        // the average direction replaces the one of the largest decrease
        if (ibig >= 0) {
          for (int j = 0; j < n; ++j) {
            xi[j + ibig * np] = xi[j + (n - 1) * np];
            xi[j + (n - 1) * np] = xit[j];
          }
        }
      }
    }
  }
}
