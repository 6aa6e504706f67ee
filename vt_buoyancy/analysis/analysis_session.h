// The analysis of a whole run, without widgets: the loaded run (triples, run description,
// rotor and cell parameters), for each triple the speed step analysed, the meniscus
// located in that step's scans, the bands found with the equilibrium test over the
// step's last scans, each band's density and molecular weight, the densities at the
// other speed steps at equilibrium with their weighted mean, and the saved points with
// their report and table. The headless mode runs it whole; the window hands it the run
// it loaded, analyses one triple at a time on a copy off the GUI thread and keeps the
// results and the saved points in it. It needs no display.
// Radii in cm, densities in g/ml, speeds in rpm, molecular weights in g/mol.
#ifndef ANALYSIS_SESSION_H
#define ANALYSIS_SESSION_H

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include "band_analysis.h"
#include "data_point.h"
#include "equilibrium.h"
#include "molecular_weight.h"
#include "report_text.h"
#include "vt_dataIO.h"
#include "vt_simulation_parameters.h"

// The buffer and gradient-forming material the densities are computed with; the
// window's starting values.
struct GradientMaterial
{
   double buffer_density = 0.998234;  // g/ml
   double gradient_mw = 821.0;        // g/mol
   double loading_density = 1.2294;   // g/ml
   double gradient_vbar = 0.4831;     // ml/g
};

// `conditions` with the buffer and gradient-material values of `material`.
GradientConditions with_material(GradientConditions conditions, const GradientMaterial& material);
// The buffer and gradient material a data point holds.
GradientMaterial material_of(const DataPoint& point);

struct AnalysisOptions
{
   double speed_rpm = 0.0;            // the step to analyse; 0: the last with several scans
   QMap<int, double> given_meniscus;  // cell number → meniscus at rest, cm
   GradientMaterial material;
};

// Meniscus sources, as the report and the table name them (the same words in every
// language, so that tables can be read by programs).
QString meniscus_source_data();
QString meniscus_source_description();
QString meniscus_source_given();

// The meniscus at rest the run description gives for triple number `index` of `cell`:
// the cell's meniscus when the description has one, else the window's starting values
// (6.0452 cm for the first triple, 6.01 cm for the others).
double described_meniscus(const VT_SimulationParameters& parameters, int index);

// One speed step of a triple, analysed.
struct StepAnalysis
{
   double rpm = 0.0;
   int scans = 0;                 // scans of the step
   double stretch = 0.0;          // cm
   double temperature = 0.0;      // of the fitted (last) scan, °C
   double meniscus = 0.0;         // at speed, cm
   double meniscus_error = 0.0;   // cm; 0 for a given meniscus
   QString meniscus_source;
   QString meniscus_note;         // why the data's meniscus was not used (empty if it was)
   BandFitOutcome fit;            // bands of the step's last scan
   EquilibriumTest equilibrium;
   QVector<double> densities;     // per band of fit.peaks
   QVector<double> density_errors;
   QVector<MolecularWeightResult> weights;
   GradientConditions conditions; // of the densities
};

struct TripleAnalysis
{
   int index = 0;                 // into the run's triples
   QString triple;                // "cell / channel / wavelength"
   QString description;           // sample description
   QString refusal;               // why the triple was not analysed (empty when it was)
   QString step_note;             // a remark on the chosen step
   StepAnalysis chosen;           // the step analysed
   QVector<StepAnalysis> others;  // the other steps of several scans at equilibrium
};

// Weighted mean of values with standard errors and the χ² test of their consistency.
struct WeightedMean
{
   double value = 0.0;
   double error = 0.0;
   double chi_square = 0.0;
   int count = 0;
   bool consistent = true;  // χ² below its 1 % point for count − 1 degrees of freedom
};
WeightedMean weighted_mean(const QVector<double>& values, const QVector<double>& errors);

class AnalysisSession
{
public:
   // Reads the run in `folder` (its data files and run description) and checks it is a
   // buoyancy run; false when it is refused. problems() says why, and names files
   // that could not be read.
   bool open_run(const QString& folder);
   // Takes a run that was read and checked elsewhere (the window's loader): its data,
   // triple texts and rotor and cell parameters, one per triple. Forgets the analyses,
   // points and problems of the run before.
   void set_run(const QVector<VT_DataIO::RawData>& data, const QStringList& triples,
                const QVector<VT_SimulationParameters>& parameters, const QString& run_id);
   // Forgets the run, its analyses, points and problems.
   void clear();
   // Analyses every triple of the opened run.
   void analyse(const AnalysisOptions& options);
   // The analysis of triple `index` alone; changes nothing in the session, so that it
   // can run on a copy of the session off the GUI thread.
   TripleAnalysis analyse_triple(int index, const AnalysisOptions& options) const;
   // Keeps `analysis` (in place of an earlier one of its triple) and notes its problems.
   void take_analysis(const TripleAnalysis& analysis);
   // Saves every band of `analysis` as a data point, by radius, with the gradient
   // material of `options`.
   void save_points(const TripleAnalysis& analysis, const AnalysisOptions& options);

   QStringList problems() const { return problems_; }
   QString run_id() const { return run_id_; }
   const QVector<TripleAnalysis>& analyses() const { return analyses_; }
   // The analysis kept for `triple`; null when it has none.
   const TripleAnalysis* analysis_of(const QString& triple) const;
   // The saved points: every band of every analysed triple, by triple and radius, and
   // in the window the points saved by hand, in save order.
   QVector<DataPoint> data_points() const { return points_; }
   // The saved points for the window's edits (delete, undo, re-evaluate, saves by hand).
   QVector<DataPoint>& points() { return points_; }
   // Report paragraphs of the triples that were not analysed or showed no band.
   QStringList closing_notes() const;
   QString report_text(const ReportHeader& header) const;

private:
   StepAnalysis analyse_step(int t, const VT_DataIO::RawData& data, const QVector<int>& scans,
                             double rpm, const AnalysisOptions& options) const;
   // The intensity triple of `analysis` as absorbance against its cell's reference
   // intensity; false (with the refusal set) when the run gives none.
   bool intensity_as_absorbance(TripleAnalysis& analysis, VT_DataIO::RawData& absorbance) const;
   void run_triple_analysis(TripleAnalysis& analysis, const AnalysisOptions& options) const;

   QVector<VT_DataIO::RawData> all_data_;
   QStringList triples_;
   QVector<VT_SimulationParameters> parameters_;
   QString folder_;
   QString run_id_;
   QString data_type_;
   QStringList problems_;
   QVector<TripleAnalysis> analyses_;
   QVector<DataPoint> points_;
};

#endif
