// VT_Buoyancy: the buoyant density equilibrium window. It loads a run's scans, plots the
// scans of the selected cell/channel/wavelength triple and speed step, takes meniscus and
// peak radii from plot picks (manual window) or from the run's analysis session
// (automatic window), and computes the buoyant density (g/ml) and vbar (ml/g) of every
// peak. The analysis session holds the analyses of the triples and the saved points; the
// window shows them and hands it the user's edits.
//
// The slots are grouped in files by concern: vt_buoyancy.cpp (construction, reset),
// load.cpp, scan_display.cpp, density.cpp (with the input checks), reports.cpp,
// saved_points.cpp (list, questions before losing points), exports.cpp (CSV, plot
// image, position marks) and automatic.cpp.
#ifndef VT_BUOYANCY_H
#define VT_BUOYANCY_H

#include <QFutureWatcher>
#include <QMap>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <qwt_compat.h>

#include "analysis_session.h"
#include "band_analysis.h"
#include "buoyant_density.h"
#include "data_point.h"
#include "vt_dataIO.h"
#include "vt_editor.h"
#include "vt_help.h"
#include "vt_simulation_parameters.h"
#include "vt_widgets.h"

class QCloseEvent;
class QComboBox;
class QEventLoop;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QwtCounter;
class QwtPlot;
class QwtPlotCurve;
class QwtPlotGrid;
class QwtPlotMarker;
class VT_Disk_DB_Controls;
class VT_Plot;
class VT_PlotPicker;

// An analysis of one triple waiting for its turn off the GUI thread.
struct PendingAnalysis
{
   int index = 0;             // triple index
   AnalysisOptions options;   // the step and the gradient material of the request
   quint64 generation = 0;    // the load the request belongs to
};

class VT_Buoyancy : public VT_Widgets
{
   Q_OBJECT

public:
   // The manual window: the user picks meniscus and peaks and saves points one by one.
   VT_Buoyancy();
   // The automatic window: every triple is fitted and saved without picking. With the
   // mode text "AUTO" the manual-only controls are hidden.
   explicit VT_Buoyancy(QString mode);
   ~VT_Buoyancy() override;

   // Scripted use of the automatic window (batch.cpp). In batch mode warnings are
   // collected in problems() instead of being shown in message boxes.
   void set_batch_mode(bool batch);
   QStringList problems() const { return batch_problems + session.problems(); }
   // Loads the run in `folder` from disk without the loader dialog, as "Load Data" would
   // after the loader. False when the run is refused (the reason is in problems() in
   // batch mode, in a message box otherwise).
   bool open_run(const QString& folder);
   // Runs the event loop until every requested band fit has been delivered.
   void wait_for_fits();
   // The report of all saved points and of the triples without peaks, as plain text,
   // under a header made now.
   QString report_text() const;
   // The saved data points, save order.
   QVector<DataPoint> data_points() const { return session.data_points(); }
   // The run's analysis session: the analyses of the triples and the saved points.
   const AnalysisSession& analysis_session() const { return session; }

protected:
   // Closing asks before it discards data points that are in no saved report or export;
   // a close during a band fit drops the fits still waiting, and the running one ends.
   void closeEvent(QCloseEvent* event) override;

private:
   // mode and selection
   bool auto_mode = false;         // true in the automatic window
   int current_triple = 0;         // index into triples, all_data, simparams, meniscus_at_rest
   int current_scan = 1;           // 1-based number of the focused scan ("Scan Focus:")
   double current_rpm = 0.0;       // rotor speed of the selected speed step, rpm
   double current_stretch = 0.0;   // rotor stretch at current_rpm, cm
   bool buoyancy_data = false;     // the loaded run's experiment type is "Buoyancy"

   // loaded run
   QVector<VT_DataIO::RawData> all_data;        // one record per triple, loader order
   VT_DataIO::RawData current_data;             // copy of all_data[current_triple]
   QStringList triples;                         // "cell / channel / wavelength" texts
   QString work_dir;                            // directory of the loaded run
   QString run_id;                              // last "/"-separated section of work_dir
   QString data_type;                           // "RA", "RI", "IP" or "FI"
   QString experiment_type;                     // the run's experiment type text
   QVector<VT_SimulationParameters> simparams;  // per triple: bottom at rest, stretch coefficients
   QVector<VT_DataIO::SpeedData> speed_steps;   // distinct speeds of each triple, triple after triple
   QVector<int> speed_step_first;               // per triple, its first entry in speed_steps
   QVector<int> speed_step_count;               // per triple, its number of entries in speed_steps
   QStringList speed_texts;                     // texts listed by speed_selector

   // analysis state
   QVector<double> meniscus_at_rest;  // per triple: meniscus minus stretch, cm; 0 = not picked
   DataPoint current_point;           // the data point being edited
   AnalysisSession session;           // the loaded run's analyses and the saved points

   // automatic mode: the analyses live in the session; the window keeps what it shows
   QMap<QString, QMap<QString, QStringList>> peak_results;  // triple -> peak name -> density, vbar, position, errors as shown
   QSet<QString> fits_requested;                        // queued, running or delivered
   QQueue<PendingAnalysis> fit_queue;                   // analyses waiting, in request order
   QFutureWatcher<TripleAnalysis>* fit_watcher = nullptr;  // the analysis running off the GUI thread
   PendingAnalysis fit_in_progress;                     // the request of the running analysis
   bool fit_running = false;                            // started and not yet delivered
   quint64 fit_generation = 0;                          // raised by reset: older results are dropped
   int fits_delivered = 0;                              // since the last load, for the progress line
   QVector<QwtPlotMarker*> peak_markers;                // peak lines of the shown triple
   QEventLoop* fit_wait_loop = nullptr;                 // wait_for_fits runs it
   bool busy_cursor = false;                            // the busy cursor is set
   bool batch_mode = false;                             // no message boxes (scripted run)
   QStringList batch_problems;                          // warnings of a batch run

   // auxiliary objects
   VT_Help help_viewer;                              // shows the help page
   QPointer<VT_Editor> report_editor;                // the latest report window (null once closed)
   QwtPlot* data_plot = nullptr;                     // the scan plot, made by plot_frame
   VT_Plot* plot_frame = nullptr;                    // layout around data_plot
   VT_PlotPicker* picker = nullptr;                  // picker on data_plot
   QwtPlotGrid* plot_grid = nullptr;                 // grid attached by reset
   QwtPlotCurve* v_line = nullptr;                   // "V-Line" at a picked radius, or null
   QwtPlotMarker* pick_marker = nullptr;             // marker placed by a pick, or null
   VT_Disk_DB_Controls* disk_db_selector = nullptr;  // disk or database source

   // widgets
   QLineEdit* info_field = nullptr;
   QLineEdit* investigator_field = nullptr;
   QComboBox* triple_selector = nullptr;
   QLabel* speed_label = nullptr;
   QComboBox* speed_selector = nullptr;
   QwtCounter* scan_counter = nullptr;
   QRadioButton* meniscus_radio = nullptr;
   QRadioButton* peak_radio = nullptr;
   QLineEdit* meniscus_field = nullptr;
   QLineEdit* stretch_field = nullptr;
   QLineEdit* bottom_field = nullptr;
   QLineEdit* bottom_calc_field = nullptr;
   QLineEdit* loading_density_field = nullptr;
   QLineEdit* buffer_density_field = nullptr;
   QLineEdit* gradient_vbar_field = nullptr;
   QLineEdit* gradient_mw_field = nullptr;
   QLineEdit* temperature_field = nullptr;
   QLineEdit* peak_name_field = nullptr;
   QComboBox* peak_selector = nullptr;  // automatic window only, else null
   QLineEdit* peak_position_field = nullptr;
   QLineEdit* peak_density_field = nullptr;
   QLineEdit* peak_vbar_field = nullptr;
   QPushButton* details_button = nullptr;
   QPushButton* save_button = nullptr;
   QPushButton* write_button = nullptr;
   QPushButton* view_reports_button = nullptr;  // automatic window only, else null
   QLineEdit* peak_position_error_field = nullptr;  // automatic window only, else null
   QLineEdit* peak_density_error_field = nullptr;   // automatic window only, else null
   QLabel* fit_progress_line = nullptr;             // automatic window only, else null
   QLabel* saved_parameters_line = nullptr;         // automatic window only, else null
   QPushButton* reevaluate_button = nullptr;        // automatic window only, else null

   // saved points, checks and exports
   QVector<DataPoint> written_points;         // points written to a saved report or a CSV file
   QString pick_problem;                      // why meniscus, peak and bottom give no density
   int saves_to_undo = 0;                     // last saves that "Undo Last Save" can take back
   QVector<QwtPlotMarker*> position_markers;  // meniscus and peak marks on the plot
   QTreeWidget* points_list = nullptr;        // saved points: triple, name, radius, density
   QPushButton* delete_point_button = nullptr;
   QPushButton* undo_save_button = nullptr;
   QPushButton* export_csv_button = nullptr;
   QLabel* problem_label = nullptr;           // what is wrong with the input or the picks

   // construction steps shared by both constructors (vt_buoyancy.cpp)
   void build_window(bool hide_manual_controls);
   QGridLayout* create_control_grid();
   QHBoxLayout* create_button_row();
   void create_plot();
   QLayout* create_points_panel();
   // Gives each label its field as buddy, and the field the label's text as its
   // accessible name.
   static void pair_label(QLabel* label, QWidget* field);
   static void make_read_only(QLineEdit* field);

   // Input checks (density.cpp). read_field reads a number field; when the text is no
   // number the field is marked and the problem shown, and false returned.
   bool read_field(QLineEdit* field, double* value);
   void mark_field(QLineEdit* field, const QString& problem);
   // Shows a number in a field that the window fills, clearing any mark.
   void show_number(QLineEdit* field, double value);
   void show_problems();
   bool has_marked_fields() const;
   void update_peak_position();
   // Forgets the picked meniscus and peak of the point being edited.
   void clear_picks();

   // Saved points (saved_points.cpp).
   void refresh_points_list();
   void delete_selected_points();
   void undo_last_save();
   int unwritten_point_count() const;
   // True when there is nothing unwritten to lose or the user agrees to discard it.
   bool confirm_discard(const QString& action);
   void mark_written(const QVector<DataPoint>& points);
   // True when `point` is new or the user wants it saved again.
   bool confirm_duplicate(const DataPoint& point);

   // Exports (exports.cpp).
   void open_report();
   void export_csv();
   bool export_csv_to(const QString& file_name);
   void export_plot();
   bool export_plot_to(const QString& file_name);
   QString plot_export_title() const;
   // Marks the meniscus and the peaks of the shown triple on the plot.
   void mark_positions();

   // A run is loaded far enough that current_triple indexes simparams and
   // meniscus_at_rest.
   bool has_triple() const;

   // The gradient conditions of the shown speed step: current_rpm and the parameters
   // held in current_point (density.cpp).
   GradientConditions shown_conditions() const;
   // Density at peak radius `radius` from current_rpm and the parameters held in
   // current_point (meniscus, bottom, temperature, densities, gradient material).
   // Not a number where the formula is undefined (K = 0 or bottom = meniscus).
   double density_at(double radius) const;

   // Copies the run parameters shown now (stretch, bottom at rest, densities,
   // meniscus, bottom, speed, gradient material) into current_point, for a save.
   void take_run_parameters();

   // Shows a warning box, or in batch mode records it in batch_problems.
   void warn(const QString& title, const QString& text);

   // Loading after the loader (or open_run) has filled all_data, triples and work_dir:
   // the checks and the first display. False when the run is refused (load.cpp).
   bool finish_load(bool database_source);
   // A refused run leaves the window empty as after reset, with no triple to select.
   void refuse_run();

   // automatic window (automatic.cpp): the standard-error rows above "View Reports",
   // the progress line, the saved-parameters notice and "Re-evaluate" below it
   void create_peak_error_rows(QGridLayout* grid, int& row);
   void create_fit_status_rows(QGridLayout* grid, int& row);

   // Hands the loaded run (all_data, triples, simparams, run_id) to the session.
   void share_run_with_session();
   // The automatic step of the scan display: queues the session's analysis of the
   // triple, once per triple, when scans of it are drawn (radius_min ≤ radius_max span
   // their readings) (automatic_fits.cpp).
   void fit_triple(const QString& triple, double radius_min, double radius_max);
   // The options of the session's analysis of triple `index`: the gradient material of
   // the fields, and the session's own choice of step; where the triple has no step
   // of enough scans to judge equilibrium, the shown step, as a requested one.
   AnalysisOptions analysis_options(int index) const;
   // The gradient material the parameter fields hold now.
   GradientMaterial shown_material() const;
   void start_next_fit();
   void fit_finished();
   void take_analysis(const TripleAnalysis& analysis, const AnalysisOptions& options);
   // The analysis of `triple` when it found bands; null otherwise.
   const TripleAnalysis* fitted_analysis(const QString& triple) const;
   // The speed text of the step the analysis of `triple` chose; empty without one.
   QString analysed_speed(const QString& triple) const;
   // Selects the step the analysis of `triple` chose, when the speed list has it, with
   // its fitted (last) scan in focus, and draws the shown triple.
   void show_analysed_step(const QString& triple);
   // Drops queued fits and ignores the running one; called by reset and close.
   void cancel_fits();
   void show_fit_progress();

   // The fitted curve of `triple` on the plot, over the scans of the speed it was fitted
   // at; a failed fit draws nothing. Widens the value range by the curve (automatic.cpp).
   void draw_fit(const QString& triple, const QString& last_title, double radius_min,
                 double radius_max, double value_min, double value_max);
   // Density conditions of a saved automatic point with the window's current gradient
   // parameters and the triple's current meniscus (automatic points only).
   GradientConditions current_conditions_for(const DataPoint& point) const;
   // Number of saved automatic points whose parameters differ from the fields now;
   // shows the notice and enables "Re-evaluate" when there are any.
   int check_saved_parameters();
   // Recomputes every saved automatic point with the current fields.
   void reevaluate();

private slots:
   double calc_stretch();
   void draw_vline(double radius);
   void mouse(const QwtDoublePoint& point);
   void sel_investigator();
   void update_disk_db(bool database);
   void load();
   void details();
   void new_triple(int index);
   void new_peak(int index);
   void plot_scan(double value);
   void write();
   void write_auto();
   void save();
   void save_auto(QString triple);
   void reset();
   void calc_points();
   void calc_points_auto(QString triple);
   void process_yfit(QVector<QVector<double>>& x, QVector<QVector<double>>& y);
   void new_rpmval(int index);
   void update_fields();
   void update_speedData();
   void update_dens_0();
   void update_bufferDensity();
   void update_bottom();
   void update_bottom_calc();
   void update_vbar();
   void update_MW();
   void update_peakName();
   void update_meniscus();
   void help();

   // Test-side accessor to the window's members (tests/window_probe.h).
   friend struct VT_BuoyancyProbe;
};

#endif
