// Test-side view into VT_Buoyancy: the window keeps its state private; tests reach
// members through this friend (probe.member() returns a reference) and run private
// slots directly.
#ifndef WINDOW_PROBE_H
#define WINDOW_PROBE_H

#include "vt_buoyancy.h"

// Holds a reference to the window, so a probe must not outlive it; tests build it as
// VT_BuoyancyProbe probe{window}.
struct VT_BuoyancyProbe
{
   VT_Buoyancy& w;

// Each accessor returns a reference to the member, so tests can read it and assign to it. For a
// widget pointer this is a reference to the pointer itself.
#define VT_PROBE_MEMBER(member) \
   auto& member() { return w.member; }
   VT_PROBE_MEMBER(auto_mode)
   VT_PROBE_MEMBER(current_triple)
   VT_PROBE_MEMBER(current_scan)
   VT_PROBE_MEMBER(current_rpm)
   VT_PROBE_MEMBER(current_stretch)
   VT_PROBE_MEMBER(buoyancy_data)
   VT_PROBE_MEMBER(all_data)
   VT_PROBE_MEMBER(current_data)
   VT_PROBE_MEMBER(triples)
   VT_PROBE_MEMBER(work_dir)
   VT_PROBE_MEMBER(run_id)
   VT_PROBE_MEMBER(data_type)
   VT_PROBE_MEMBER(experiment_type)
   VT_PROBE_MEMBER(simparams)
   VT_PROBE_MEMBER(speed_steps)
   VT_PROBE_MEMBER(speed_step_first)
   VT_PROBE_MEMBER(speed_step_count)
   VT_PROBE_MEMBER(speed_texts)
   VT_PROBE_MEMBER(meniscus_at_rest)
   VT_PROBE_MEMBER(current_point)
   VT_PROBE_MEMBER(peak_results)
   VT_PROBE_MEMBER(help_viewer)
   VT_PROBE_MEMBER(report_editor)
   VT_PROBE_MEMBER(data_plot)
   VT_PROBE_MEMBER(plot_frame)
   VT_PROBE_MEMBER(picker)
   VT_PROBE_MEMBER(plot_grid)
   VT_PROBE_MEMBER(v_line)
   VT_PROBE_MEMBER(pick_marker)
   VT_PROBE_MEMBER(disk_db_selector)
   VT_PROBE_MEMBER(info_field)
   VT_PROBE_MEMBER(investigator_field)
   VT_PROBE_MEMBER(triple_selector)
   VT_PROBE_MEMBER(speed_label)
   VT_PROBE_MEMBER(speed_selector)
   VT_PROBE_MEMBER(scan_counter)
   VT_PROBE_MEMBER(meniscus_radio)
   VT_PROBE_MEMBER(peak_radio)
   VT_PROBE_MEMBER(meniscus_field)
   VT_PROBE_MEMBER(stretch_field)
   VT_PROBE_MEMBER(bottom_field)
   VT_PROBE_MEMBER(bottom_calc_field)
   VT_PROBE_MEMBER(loading_density_field)
   VT_PROBE_MEMBER(buffer_density_field)
   VT_PROBE_MEMBER(gradient_vbar_field)
   VT_PROBE_MEMBER(gradient_mw_field)
   VT_PROBE_MEMBER(temperature_field)
   VT_PROBE_MEMBER(peak_name_field)
   VT_PROBE_MEMBER(peak_selector)
   VT_PROBE_MEMBER(peak_position_field)
   VT_PROBE_MEMBER(peak_density_field)
   VT_PROBE_MEMBER(peak_vbar_field)
   VT_PROBE_MEMBER(details_button)
   VT_PROBE_MEMBER(save_button)
   VT_PROBE_MEMBER(write_button)
   VT_PROBE_MEMBER(view_reports_button)
   VT_PROBE_MEMBER(peak_position_error_field)
   VT_PROBE_MEMBER(peak_density_error_field)
   VT_PROBE_MEMBER(fit_progress_line)
   VT_PROBE_MEMBER(saved_parameters_line)
   VT_PROBE_MEMBER(reevaluate_button)
   VT_PROBE_MEMBER(peak_markers)
#undef VT_PROBE_MEMBER

   // The saved points and the analyses live in the window's analysis session.
   AnalysisSession& session() { return w.session; }
   // A reference into the session's points, so any change made through it changes the session's
   // own list.
   QVector<DataPoint>& dpoints() { return w.session.points(); }
   void share_run_with_session() { w.share_run_with_session(); }
   // The session holds an analysis of `triple` (a refused, failed or fitted one).
   bool triple_fitted(const QString& triple) { return w.session.analysis_of(triple) != nullptr; }
   // The bands the analysis of `triple` found, by radius; none without a fit.
   QVector<PeakEstimate> peak_estimates(const QString& triple)
   {
      // Goes through fitted_analysis, not analysis_of, so only a fitted analysis gives bands.
      // triple_fitted, in contrast, counts refused and failed analyses too.
      const TripleAnalysis* analysis = w.fitted_analysis(triple);
      return analysis ? analysis->chosen.fit.peaks : QVector<PeakEstimate>();
   }
   QVector<double> peaks(const QString& triple)
   {
      // The radii come in the same order as peak_estimates gives the bands.
      QVector<double> radii;
      for (const PeakEstimate& band : peak_estimates(triple))
         radii << band.centre;
      return radii;
   }
   // Why the band fit of `triple` failed; empty when it did not (or was not made).
   QString fit_failure(const QString& triple)
   {
      const TripleAnalysis* analysis = w.session.analysis_of(triple);
      // A refused analysis gives an empty string even though it exists; only a non-refused one
      // reports its chosen fit's failure text.
      return analysis && analysis->refusal.isEmpty() ? analysis->chosen.fit.failure : QString();
   }
   // The fitted curve the analysis of `triple` drew.
   QVector<double> xfit_data(const QString& triple)
   {
      const TripleAnalysis* analysis = w.session.analysis_of(triple);
      // Uses analysis_of, so the stored curve of any analysis is returned, whether or not its fit
      // succeeded.
      return analysis ? analysis->chosen.fit.curve_x : QVector<double>();
   }
   QVector<double> yfit_data(const QString& triple)
   {
      const TripleAnalysis* analysis = w.session.analysis_of(triple);
      return analysis ? analysis->chosen.fit.curve_y : QVector<double>();
   }

   // slots
   double calc_stretch() { return w.calc_stretch(); }
   void draw_vline(double radius) { w.draw_vline(radius); }
   void mouse(const QPointF& point) { w.mouse(point); }
   void load() { w.load(); }
   void new_triple(int index) { w.new_triple(index); }
   void new_rpmval(int index) { w.new_rpmval(index); }
   void new_peak(int index) { w.new_peak(index); }
   void plot_scan(double value) { w.plot_scan(value); }
   void save() { w.save(); }
   void write() { w.write(); }
   void write_auto() { w.write_auto(); }
   void reset() { w.reset(); }
   void calc_points() { w.calc_points(); }
   void update_fields() { w.update_fields(); }
   void update_speedData() { w.update_speedData(); }
   double density_at(double radius) const { return w.density_at(radius); }
   void save_auto(const QString& triple) { w.save_auto(triple); }
   void calc_points_auto(const QString& triple) { w.calc_points_auto(triple); }
   // Passes the options the window itself derives from the analysis's index, so the analysis is
   // taken as the window would take it.
   void take_analysis(const TripleAnalysis& analysis) { w.take_analysis(analysis, w.analysis_options(analysis.index)); }
   // x and y are passed by non-const reference, exactly as the slot declares them.
   void process_yfit(QVector<QVector<double>>& x, QVector<QVector<double>>& y) { w.process_yfit(x, y); }
   void fit_triple(const QString& triple, double radius_min, double radius_max) { w.fit_triple(triple, radius_min, radius_max); }
   void help() { w.help(); }
   bool export_csv_to(const QString& file) { return w.export_csv_to(file); }
   bool export_plot_to(const QString& file) { return w.export_plot_to(file); }
   QString plot_export_title() const { return w.plot_export_title(); }
};

#endif
