// Prints the band fitter's time per triple for realistic scans: 800 radii, the
// 24-band start of the automatic window, one scan per triple, several noise seeds.
//   usage: vt_gui_fit_benchmark [triples]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "../tests/band_data.h"
#include "vt_extinctfitter.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Triple count from the first argument, 10 without one; an argument that is not a positive
    // number becomes 1 through qMax.
    const int triples = argc > 1 ? qMax(1, atoi(argv[1])) : 10;
    // Four bands, each 0.012 cm wide, centred between 6.51 and 6.8 cm, well inside the scanned
    // range.
    const QVector<Band> bands = {
        {0.5, 6.51, 0.012}, {0.35, 6.622, 0.012}, {0.6, 6.722, 0.012}, {0.3, 6.8, 0.012}};

    double total_ms = 0.0, worst_ms = 0.0;
    int converged = 0, total_evaluations = 0;
    for (int t = 0; t < triples; ++t) {
        // 800 radii from 5.95 to 7.25 cm (spacing 1.3 / 799, about 0.0016 cm) over a baseline of
        // 0.3 with noise 0.004; seed 100 + t gives each triple its own noise, yet the same noise
        // on every run.
        const QVector<WavelengthScan> scans = {
            band_scan(800, 5.95, 7.25, 0.3, bands, 0.004, 100 + t)};
        // One baseline plus 24 groups of three values: 73 start values, matching the group count
        // of 24 passed on the next line.
        const QVector<double> start = window_start_values(1, 5.95, 7.25);
        VT_ExtinctFitter fitter(scans, start.data(), 24, start.size(), "", false);
        QElapsedTimer timer;
        timer.start();
        fitter.Fit();
        const double ms = timer.nsecsElapsed() / 1e6;
        total_ms += ms;
        worst_ms = qMax(worst_ms, ms);
        // The comparison adds 1 for each converged fit and 0 otherwise.
        converged += fitter.status() == VT_Minimize::Converged;
        total_evaluations += fitter.evaluations();
        std::printf("triple %2d: %8.1f ms, %4d evaluations, %3d iterations, status %d, rms %.5f\n",
                    t + 1, ms, fitter.evaluations(), fitter.iterations(), fitter.status(),
                    fitter.residual_rms());
    }
    std::printf("800 radii, 24 bands: mean %.1f ms per triple, worst %.1f ms, "
                "%.0f evaluations on average, %d of %d converged\n",
                total_ms / triples, worst_ms, double(total_evaluations) / triples, converged,
                triples);
    return 0;
}
