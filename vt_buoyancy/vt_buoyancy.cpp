// Construction and reset of the buoyancy window: the control grid of the manual and the
// automatic window, the button row, the plot frame with its picker and legend, the list
// of saved points, and the return to the empty state that every load starts from.
#include "vt_buoyancy.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>

#include <qwt_counter.h>
#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_item.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_picker.h>

#include "buoyant_density.h"
#include "vt_disk_db_controls.h"
#include "vt_gui_settings.h"
#include "vt_plot.h"
#include "vt_plot_picker.h"
#include "vt_settings.h"

namespace {
// Font of every label of the window: one point smaller than the base size, bold.
constexpr int kLabelSize = -1;
constexpr int kBold = 75;
}  // namespace

// The manual window keeps auto_mode false and builds with every control visible; its meniscus and
// peak radio buttons sit in the grid above the parameter fields.
VT_Buoyancy::VT_Buoyancy() : VT_Widgets(true, nullptr, Qt::WindowFlags()), auto_mode(false)
{
   build_window(false);
}

// Any mode text gives the automatic window (auto_mode true). Only the exact text "AUTO" hides the
// manual-only controls; any other text leaves them usable below "View Reports".
VT_Buoyancy::VT_Buoyancy(QString mode)
   : VT_Widgets(true, nullptr, Qt::WindowFlags()), auto_mode(true)
{
   build_window(mode == "AUTO");
}

// The order of steps matters. current_point is filled before create_control_grid because the
// density, vbar and MW fields take their first text from it. The widgets must exist before they
// can be hidden. create_plot must run before plot_frame is added to a column. reset comes last
// because it uses the plot, the picker, the selectors and, in the automatic window, the status
// widgets.
void VT_Buoyancy::build_window(bool hide_manual_controls)
{
   // The counter is given this value while the grid is built. reset then sets its range and value
   // to 0, and nothing is shown until a load.
   current_scan = 1;
   current_rpm = 0.0;
   current_point = DataPoint();
   // The starting gradient material is the analysis session's.
   const GradientMaterial material;
   current_point.bufferDensity = material.buffer_density;
   current_point.gradientMW = material.gradient_mw;
   current_point.dens_0 = material.loading_density;
   current_point.gradientVbar = material.gradient_vbar;

   setWindowTitle(auto_mode ? tr("[AUTO] Buoyancy Equilibrium Data Analysis")
                            : tr("Buoyancy Equilibrium Data Analysis"));
   setPalette(VT_GuiSettings::frameColor());

   QVBoxLayout* main_layout = new QVBoxLayout(this);
   main_layout->setSpacing(2);
   main_layout->setContentsMargins(2, 2, 2, 2);

   QHBoxLayout* info_row = new QHBoxLayout;
   QLabel* info_label = vt_label(tr("Dataset Info:"), kLabelSize, kBold);
   info_row->addWidget(info_label);
   info_field = vt_lineedit("", 1, true);
   pair_label(info_label, info_field);
   info_row->addWidget(info_field);
   main_layout->addLayout(info_row);

   // The grid reads current_point for its field values and auto_mode for its layout, so it is
   // built only after both are set.
   QGridLayout* controls = create_control_grid();
   QHBoxLayout* button_row = create_button_row();

   // Only hiding is done: the widgets keep their connections and are still enabled or disabled by
   // reset and load as in the other windows.
   if (hide_manual_controls)
   {
      meniscus_radio->hide();
      peak_radio->hide();
      peak_name_field->hide();
      save_button->hide();
      write_button->hide();
   }

   // data_plot is made by the VT_Plot constructor inside create_plot, so it can be used only after
   // this call.
   create_plot();

   QVBoxLayout* left_column = new QVBoxLayout;
   left_column->addLayout(controls);
   left_column->addStretch();
   left_column->addLayout(button_row);

   QVBoxLayout* right_column = new QVBoxLayout;
   // The plot takes three parts of the right column's height and the saved-points panel one part.
   // At 103 the right column likewise takes the extra width, while the control column keeps its
   // natural width.
   right_column->addLayout(plot_frame, 3);
   right_column->addLayout(create_points_panel(), 1);

   QHBoxLayout* columns = new QHBoxLayout;
   columns->addLayout(left_column);
   columns->addLayout(right_column, 3);
   main_layout->addLayout(columns);

   // reset disconnects the scan counter, the triple and speed selectors and the picker, so none of
   // them reaches a slot until a load connects them again.
   reset();
}

// Rows are counted by `row` over four columns, top to bottom. The lambdas below share that
// counter, and each call moves it on by one row.
QGridLayout* VT_Buoyancy::create_control_grid()
{
   QGridLayout* grid = new QGridLayout;
   int row = 0;
   // A label over columns 0–1 and its field over columns 2–3.
   auto add_row = [&grid, &row](QWidget* label, QWidget* field) {
      if (QLabel* text_label = qobject_cast<QLabel*>(label))
         pair_label(text_label, field);
      if (label)
         grid->addWidget(label, row, 0, 1, 2);
      grid->addWidget(field, row, 2, 1, 2);
      ++row;
   };
   auto label = [](const QString& text) { return vt_label(text, kLabelSize, kBold); };
   auto field = [](double value) { return vt_lineedit(number_text(value), kLabelSize, false); };

   // investigator
   QPushButton* investigator_button = vt_pushbutton(tr("Select Investigator"), true, 0);
   investigator_button->setEnabled(VT_Settings::vt_inv_level() >= 1);
   connect(investigator_button, SIGNAL(clicked()), this, SLOT(sel_investigator()));
   const int investigator_id = VT_Settings::vt_inv_ID();
   // With an ID above 0 the field reads "12: " followed by the name; with an ID of 0 or less it
   // shows the name alone.
   const QString investigator_text =
         investigator_id > 0
               ? QString::number(investigator_id) + ": " + VT_Settings::vt_inv_name()
               : VT_Settings::vt_inv_name();
   investigator_field = vt_lineedit(investigator_text, 1, true);
   investigator_field->setAccessibleName(tr("Investigator"));
   grid->addWidget(investigator_button, row, 0);
   grid->addWidget(investigator_field, row, 1, 1, 3);
   ++row;

   // data source and loading
   disk_db_selector = new VT_Disk_DB_Controls(0);
   grid->addLayout(disk_db_selector, row++, 0, 1, 4);

   QPushButton* load_button = vt_pushbutton(tr("Load Data"), true, 0);
   connect(load_button, SIGNAL(clicked()), this, SLOT(load()));
   // "Run Details" starts disabled; reset keeps it so, and only a load can enable it.
   details_button = vt_pushbutton(tr("Run Details"), false, 0);
   connect(details_button, SIGNAL(clicked()), this, SLOT(details()));
   add_row(load_button, details_button);

   // run selection
   triple_selector = vt_comboBox();
   connect(triple_selector, SIGNAL(currentIndexChanged( int )), this, SLOT(new_triple ( int )));
   add_row(label(tr("Cell / Channel / Wavelength:")), triple_selector);

   speed_label = label(tr("Speed Step (RPM) of triple:"));
   speed_selector = vt_comboBox();
   // No slot is connected to the speed selector here; reset disconnects and clears it.
   add_row(speed_label, speed_selector);

   QLabel* focus_label = label(tr("Scan Focus:"));
   focus_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
   scan_counter = vt_counter(3, 0, 0, 0);
   scan_counter->setSingleStep(1);
   scan_counter->setValue(current_scan);
   // Each counter change redraws through plot_scan. The single step of 1 moves the focus scan by
   // scan.
   connect(scan_counter, SIGNAL(valueChanged( double )), this, SLOT(plot_scan( double )));
   add_row(focus_label, scan_counter);

   // pick mode: one exclusive group, meniscus first
   QGridLayout* meniscus_box = vt_radiobutton(tr("Select meniscus"), meniscus_radio);
   QGridLayout* peak_box = vt_radiobutton(tr("Select peak position"), peak_radio);
   // The group has the window as parent. Exclusivity means checking one radio button unchecks the
   // other. Both stay disabled until a run is loaded.
   QButtonGroup* pick_group = new QButtonGroup(this);
   pick_group->setExclusive(true);
   pick_group->addButton(meniscus_radio);
   pick_group->addButton(peak_radio);
   meniscus_radio->setChecked(true);
   peak_radio->setChecked(false);
   meniscus_radio->setEnabled(false);
   peak_radio->setEnabled(false);
   // experiment_banner stays null in the manual window, so the check at 195 pairs it only in the
   // automatic one.
   QLabel* experiment_banner = nullptr;
   if (auto_mode)
   {
      experiment_banner = vt_banner(tr("Experiment Parameters"), 0, kBold);
      grid->addWidget(experiment_banner, row++, 0, 1, 4);
   }
   else
   {
      grid->addLayout(meniscus_box, row, 0, 1, 2);
      grid->addLayout(peak_box, row, 2, 1, 2);
      ++row;
   }

   // experiment parameters
   meniscus_field = vt_lineedit("0.0", kLabelSize, false);
   connect(meniscus_field, SIGNAL(editingFinished (void)), this, SLOT(update_meniscus(void)));
   add_row(label(tr("Meniscus Position (cm):")), meniscus_field);
   // The banner gets the meniscus field as buddy. The field keeps the name from its own row,
   // because pair_label names only fields that have none yet.
   if (experiment_banner)
      pair_label(experiment_banner, meniscus_field);

   // Stretch and temperature come from the rotor and the focused scan: shown, not typed.
   stretch_field = vt_lineedit("0.0", kLabelSize, false);
   make_read_only(stretch_field);
   add_row(label(tr("Rotor Stretch (cm):")), stretch_field);

   bottom_field = field(0.0);
   connect(bottom_field, SIGNAL(editingFinished (void)), this, SLOT(update_bottom(void)));
   add_row(label(tr("Centerpiece Bottom (cm):")), bottom_field);

   bottom_calc_field = field(0.0);
   connect(bottom_calc_field, SIGNAL(editingFinished (void)), this,
           SLOT(update_bottom_calc(void)));
   add_row(label(tr("Speed-corrected Bottom (cm):")), bottom_calc_field);

   // The three density and material fields start from the GradientMaterial values copied into
   // current_point in build_window.
   loading_density_field = field(current_point.dens_0);
   connect(loading_density_field, SIGNAL(editingFinished (void)), this,
           SLOT(update_dens_0(void)));
   add_row(label(tr("Loading Density (g/ml):")), loading_density_field);

   buffer_density_field = field(current_point.bufferDensity);
   connect(buffer_density_field, SIGNAL(editingFinished (void)), this,
           SLOT(update_bufferDensity( void )));
   add_row(label(tr("Buffer Density (g/ml):")), buffer_density_field);

   gradient_vbar_field = field(current_point.gradientVbar);
   connect(gradient_vbar_field, SIGNAL(editingFinished (void)), this, SLOT(update_vbar(void)));
   add_row(label(tr("Gradient Mat. vbar (ml/g):")), gradient_vbar_field);

   gradient_mw_field = field(current_point.gradientMW);
   connect(gradient_mw_field, SIGNAL(editingFinished (void)), this, SLOT(update_MW(void)));
   add_row(label(tr("Gradient Mat. MW (g/mol):")), gradient_mw_field);

   temperature_field = field(0.0);
   make_read_only(temperature_field);
   add_row(label(tr("Temperature (°C):")), temperature_field);

   // peak parameters
   peak_name_field = vt_lineedit("", kLabelSize, false);
   connect(peak_name_field, SIGNAL(editingFinished (void)), this, SLOT(update_peakName(void)));
   // In the automatic window the peak name is picked from peak_selector, and the free-text name
   // field sits on an unlabelled row. add_row pairs nothing for a null label, so that field's
   // accessible name is set directly at 245.
   if (auto_mode)
   {
      QLabel* peak_banner = vt_banner(tr("Peak Parameters"), 0, kBold);
      grid->addWidget(peak_banner, row++, 0, 1, 4);
      peak_selector = vt_comboBox();
      add_row(label(tr("Peak name/label:")), peak_selector);
      pair_label(peak_banner, peak_selector);
      add_row(nullptr, peak_name_field);
      peak_name_field->setAccessibleName(tr("Peak name"));
   }
   else
   {
      add_row(label(tr("Peak name/label:")), peak_name_field);
   }

   peak_position_field = field(0.0);
   add_row(label(tr("Peak Position (cm):")), peak_position_field);
   // Only the manual window connects the peak position field; in the automatic window editing it
   // reaches no slot through this connection.
   if (!auto_mode)
      connect(peak_position_field, &QLineEdit::editingFinished, this,
              &VT_Buoyancy::update_peak_position);
   // Density and vbar are results of the fields above, never typed over.
   peak_density_field = field(0.0);
   make_read_only(peak_density_field);
   add_row(label(tr("Peak Density (g/ml):")), peak_density_field);
   peak_vbar_field = field(0.0);
   make_read_only(peak_vbar_field);
   add_row(label(tr("Peak vbar (ml/g):")), peak_vbar_field);

   // What keeps the peak from having a density, in the words of the field or pick.
   problem_label = vt_label(QString(), kLabelSize, kBold);
   problem_label->setWordWrap(true);
   problem_label->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
   problem_label->setAccessibleName(tr("Input problems"));
   problem_label->hide();
   grid->addWidget(problem_label, row++, 0, 1, 4);

   // Both buttons are created here but added last, at 291, so in the automatic window they come
   // below the fit rows and the radio buttons.
   save_button = vt_pushbutton(tr("Save Datapoint"), false, 0);
   connect(save_button, SIGNAL(clicked()), this, SLOT(save()));
   write_button = vt_pushbutton(tr("Write Report"), false, 0);
   connect(write_button, SIGNAL(clicked()), this, SLOT(write()));

   if (auto_mode)
   {
      // Each helper adds its rows at `row` and moves the shared counter on, so the rows after it
      // land beneath the helper's rows.
      create_peak_error_rows(grid, row);
      view_reports_button = vt_pushbutton(tr("View Reports"), false, 0);
      connect(view_reports_button, SIGNAL(clicked()), this, SLOT(write_auto()));
      grid->addWidget(view_reports_button, row++, 0, 1, 4);
      create_fit_status_rows(grid, row);
      // The manual controls stay in the automatic window below "View Reports": hidden
      // there when the window runs in "AUTO" mode, usable otherwise.
      grid->addLayout(meniscus_box, row, 0, 1, 2);
      grid->addLayout(peak_box, row, 2, 1, 2);
      ++row;
   }
   add_row(save_button, write_button);
   return grid;
}

// For the label "Buffer Density (g/ml):" both the label and its field are named "Buffer Density
// (g/ml)". A field already named, like investigator_field, keeps its own name.
void VT_Buoyancy::pair_label(QLabel* label, QWidget* field)
{
   label->setBuddy(field);
   QString name = label->text();
   if (name.endsWith(QLatin1Char(':')))
      name.chop(1);
   label->setAccessibleName(name);
   if (field->accessibleName().isEmpty())
      field->setAccessibleName(name);
}

// The palette change shows the user that the field is filled by the window, not typed.
void VT_Buoyancy::make_read_only(QLineEdit* field)
{
   field->setReadOnly(true);
   field->setPalette(VT_GuiSettings::readOnlyColor());
}

QHBoxLayout* VT_Buoyancy::create_button_row()
{
   QHBoxLayout* buttons = new QHBoxLayout;
   QPushButton* reset_button = vt_pushbutton(tr("Reset"), true, 0);
   // Saved points that are in no report or export are only discarded when the user agrees.
   connect(reset_button, &QPushButton::clicked, this, [this] {
      if (confirm_discard(tr("Reset")))
         reset();
   });
   QPushButton* help_button = vt_pushbutton(tr("Help"), true, 0);
   connect(help_button, SIGNAL(clicked()), this, SLOT(help()));
   QPushButton* close_button = vt_pushbutton(tr("Close"), true, 0);
   // Closing goes through closeEvent, which asks before discarding unwritten points, just as Reset
   // asks through confirm_discard.
   connect(close_button, SIGNAL(clicked()), this, SLOT(close()));
   buttons->addWidget(reset_button);
   buttons->addWidget(help_button);
   buttons->addWidget(close_button);
   return buttons;
}

void VT_Buoyancy::create_plot()
{
   plot_frame = new VT_Plot(data_plot, tr("Absorbance Data"), tr("Radius (in cm)"),
                            tr("Absorbance"), false, "", "");
   data_plot->setMinimumSize(600, 400);
   data_plot->enableAxis(QwtPlot::xBottom, true);
   data_plot->enableAxis(QwtPlot::yLeft, true);

   // The legend names the scans, the fit and the marked positions.
   data_plot->insertLegend(new QwtLegend, QwtPlot::RightLegend);

   // "Save Image..." writes the export of the window: title with run, triple and speed,
   // on a light background.
   disconnect(plot_frame->save_button(), nullptr, plot_frame, nullptr);
   connect(plot_frame->save_button(), &QToolButton::clicked, this, &VT_Buoyancy::export_plot);

   // A pick is a Control + left click; the line follows the mouse while it is held.
   picker = new VT_PlotPicker(data_plot);
   picker->setRubberBand(QwtPicker::VLineRubberBand);
   // Only Control together with the left button selects, so a plain click or drag on the plot
   // makes no pick. No pick slot is connected here; reset disconnects the picker from the window.
   picker->setMousePattern(QwtEventPattern::MouseSelect1, Qt::LeftButton, Qt::ControlModifier);
}

void VT_Buoyancy::reset()
{
   info_field->clear();

   // The counter's own value change below reaches no slot.
   scan_counter->disconnect(this);
   scan_counter->setMinimum(0);
   scan_counter->setMaximum(0);
   scan_counter->setValue(0);
   connect(scan_counter, SIGNAL(valueChanged( double )), this, SLOT(plot_scan( double )));

   // The triple entries stay; load refills and reconnects the selector.
   triple_selector->disconnect(this);

   // With the second argument true the items are deleted, not only detached. So v_line,
   // pick_marker, the entries of position_markers and the old plot_grid would dangle; they are
   // nulled or cleared here, and a new grid is attached at 379.
   data_plot->detachItems(QwtPlotItem::Rtti_PlotCurve, true);
   data_plot->detachItems(QwtPlotItem::Rtti_PlotMarker, true);
   data_plot->detachItems(QwtPlotItem::Rtti_PlotGrid, true);
   v_line = nullptr;
   pick_marker = nullptr;
   position_markers.clear();

   // Plot clicks do nothing until the next complete load.
   picker->disconnect(this);

   // The empty plot shows radii 5.7–7.3 cm and absorbance 0–1.5 until data are drawn.
   data_plot->setAxisScale(QwtPlot::xBottom, 5.7, 7.3);
   data_plot->setAxisScale(QwtPlot::yLeft, 0.0, 1.5);
   plot_grid = vt_grid(data_plot);
   data_plot->replot();

   details_button->setEnabled(false);
   write_button->setEnabled(false);
   save_button->setEnabled(false);
   meniscus_radio->setEnabled(false);
   peak_radio->setEnabled(false);

   // The session and written_points are cleared before refresh_points_list, so the list shows no
   // points and no point counts as unwritten afterwards.
   session.clear();
   written_points.clear();
   refresh_points_list();
   clear_picks();
   all_data.clear();
   meniscus_at_rest.clear();
   current_data.scanData.clear();
   speed_texts.clear();
   triples.clear();

   // The disconnect comes before clear, so the index change that clear causes reaches no slot.
   speed_selector->disconnect(this);
   speed_selector->clear();

   peak_results.clear();
   // The analyses of the previous run are dropped; its peak lines went with the markers.
   cancel_fits();
   peak_markers.clear();

   // These widgets are made only in the automatic window and are null in the manual one, hence the
   // check.
   if (auto_mode)
   {
      view_reports_button->setEnabled(false);
      reevaluate_button->setEnabled(false);
      saved_parameters_line->clear();
   }
}
