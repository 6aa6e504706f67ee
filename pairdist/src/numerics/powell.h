// Direction-set minimiser: minimises a function of n hyperparameters without
// derivatives by successive line minimisations along a set of directions
// (`powell`), each line search bracketing (`mnbrak`) and refining (`brent`) the
// minimum of the one-dimensional view of the function (`f1dim`).
// Points are n reals x[0 … n-1]; directions are the columns of an n × n array
// stored column by column with leading dimension np: component i of direction j
// is xi[i + j*np].
//
// Where this deviates from the textbook method: the one-dimensional tolerance is
// 0.001 with an absolute part of 1e-4, `powell` has no limit on its outer
// iterations, and a line direction whose components sum to exactly 0.0 is
// evaluated with its first component replaced by 0.5 (the zero-sum guard),
// except an all-zero direction (a frozen hyperparameter), along which nothing
// is searched: the guard would otherwise move the first component, which may
// be frozen itself, and report a value that p does not have.
#pragma once

#include <functional>
#include <vector>

#include "state.h"

// The function being minimised, at x[0 … n-1]. It may change x (the evidence
// evaluation clamps one component in place). Setting `stop` asks the minimiser
// to end at once; the value returned with it is not used.
using Objective = std::function<real(real x[], bool& stop)>;

// A function of one variable with the same stop request.
using LineFunction = std::function<real(real x, bool& stop)>;

// Points the minimiser may evaluate next, named before it evaluates the current one so that
// they can be computed ahead; it evaluates every point through the objective as before,
// named or not. PointsAhead gets points of n components, LineAhead positions on the line.
using PointsAhead = std::function<void(const std::vector<std::vector<real>>& points)>;
using LineAhead = std::function<void(const std::vector<real>& xs)>;

enum class MinimiserStatus {
  kConverged,  // the fractional decrease of one outer iteration fell below ftol
  kStopped,    // the objective asked to stop
};

// Constants of the line search.
namespace minimiser {
constexpr real kGold = 1.618034f;     // magnification of successive bracket steps
constexpr real kGlimit = 100.0f;      // largest parabolic step, in current intervals
constexpr real kTiny = 1e-20f;        // guard against division by zero in the parabola
constexpr real kCgold = 0.3819660f;   // golden-section fraction
constexpr real kBrentAbsTol = 1e-4f;  // absolute part of the tolerance at x
constexpr real kLineTol = 0.001f;     // fractional tolerance of each line search
constexpr int kBrentMaxIter = 100;    // silent iteration limit of brent
}  // namespace minimiser

// Minimises func from p[0 … n-1] along the directions xi (n × n, leading
// dimension np). On return p is the minimum found, xi the updated directions,
// iter the number of outer iterations and fret the value at p. The outer
// iteration count is also written to *outer_count (when not null) at the start
// of each outer iteration, because the objective may read it. Prints
// "call linmin" for every extrapolated direction it accepts. With `ahead`, the
// line searches name the points they may evaluate next.
MinimiserStatus powell(const Objective& func, real p[], real xi[], int n, int np, real ftol,
                       int& iter, real& fret, F1com& line, int* outer_count,
                       const PointsAhead* ahead = nullptr);

// Minimises func along the line p + x·xi. On return xi := x_min·xi,
// p := p + xi and fret is the value at the minimum. `line` holds the origin and
// direction of the line while it runs. An all-zero xi leaves p, xi and fret
// as they are, without evaluating func.
MinimiserStatus linmin(const Objective& func, real p[], real xi[], int n, real& fret, F1com& line,
                       const PointsAhead* ahead = nullptr);

// Brackets a minimum of f: from the points ax, bx (swapped on entry so that f
// decreases from a to b) steps downhill until f rises again. On return
// ax < bx < cx or ax > bx > cx with f(bx) below f(ax) and f(cx). With `ahead`, names
// b and the third point of either direction before evaluating a.
void mnbrak(real& ax, real& bx, real& cx, real& fa, real& fb, real& fc, const LineFunction& f,
            bool& stop, const LineAhead* ahead = nullptr);

// Refines the bracket (ax, bx, cx) to the minimum of f within the fractional
// tolerance tol (plus an absolute 1e-4) by golden-section steps and parabolic
// interpolation. Returns the value at the minimum and sets xmin. After
// 100 iterations it returns its best point without a message. With `ahead`, names before
// each evaluation the golden-section steps that would follow it, for either outcome.
real brent(real ax, real bx, real cx, const LineFunction& f, real tol, real& xmin, bool& stop,
           const LineAhead* ahead = nullptr);

// The objective along the current line: func(line_origin + x·line_dir).
real f1dim(real x, const Objective& func, F1com& line, bool& stop);
