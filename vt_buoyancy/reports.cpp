// Data points and reports: saving the point being edited, the text report of all saved
// points in a new editor window, and the help page. Numbers in the report are written
// with 6 significant digits in general format; positions in cm, densities in g/ml,
// vbar in ml/g, speeds in rpm, temperatures in °C.
#include "reports.h"

#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>
#include <limits>

#include "buoyant_density.h"
#include "number_input.h"
#include "program_version.h"
#include "vt_editor.h"
#include "vt_settings.h"

namespace {
// Appends `text` as new paragraphs of plain text in `format`. Names and descriptions
// come from users and run files; a '<' in them must stay a character and never turn the
// paragraph into markup.
void append_plain(QTextEdit* area, const QString& text, const QTextCharFormat& format)
{
   QTextCursor cursor(area->document());
   cursor.movePosition(QTextCursor::End);
   if (!area->document()->isEmpty())
      cursor.insertBlock();
   cursor.insertText(text, format);
}

constexpr int kTitlePointSize = 13;
constexpr int kBodyPointSize = 11;
constexpr int kReportMinimumHeight = 400;
constexpr int kReportMinimumWidth = 600;
}  // namespace

ReportHeader current_report_header(const QVector<DataPoint>& points)
{
   ReportHeader header;
   header.created = QDateTime::currentDateTime();
   const int id = VT_Settings::vt_inv_ID();
   header.investigator = id > 0 ? QString::number(id) + ": " + VT_Settings::vt_inv_name()
                                : VT_Settings::vt_inv_name();
   header.runs = report_runs(points);
   header.version = program_name_and_version();
   return header;
}

VT_Editor* show_report(const QVector<DataPoint>& points, const ReportHeader& header,
                       const QStringList& closing)
{
   VT_Editor* editor = new VT_Editor(VT_Editor::Full, false, "results/*.rpt*");

   // Title in Arial 13 pt, the points in 11 pt; typing goes on in the points' font.
   QTextEdit* text = editor->text_area();
   QTextCharFormat format;
   format.setFontFamily("Arial");
   format.setFontPointSize(kTitlePointSize);
   append_plain(text, report_title(), format);
   format.setFontPointSize(kBodyPointSize);
   for (const QString& paragraph : report_body(points, header, closing))
      append_plain(text, paragraph, format);
   text->moveCursor(QTextCursor::End);
   text->setCurrentCharFormat(format);

   editor->setMinimumHeight(kReportMinimumHeight);
   editor->setMinimumWidth(kReportMinimumWidth);
   editor->show();
   return editor;
}

namespace {
// A field's number; not a number (a missing value) when the text is none.
double field_value(const QLineEdit* field)
{
   const NumberInput input = read_number(field->text());
   return input.ok ? input.value : std::numeric_limits<double>::quiet_NaN();
}
}  // namespace

// Saves the point being edited: the picked peak with the density and vbar computed from
// the parameters the fields show (every field edit has taken its value into the point).
// Nothing is saved while a field holds no number or the picks are out of order, and a
// peak already saved is saved again only when the user says so.
void VT_Buoyancy::save()
{
   current_point.name = peak_name_field->text();
   current_point.triple = triple_selector->currentText();
   // The automatic window shows the chosen peak of the fit in the peak fields.
   if (auto_mode)
   {
      current_point.peakPosition = field_value(peak_position_field);
      current_point.peakDensity = field_value(peak_density_field);
      current_point.peakVbar = field_value(peak_vbar_field);
      take_run_parameters();
      session.points().append(current_point);
      ++saves_to_undo;
      refresh_points_list();
      return;
   }
   current_point.stretch = current_stretch;
   if (current_triple >= 0 && current_triple < simparams.size())
      current_point.bottomAtRest = simparams[current_triple].bottom_position;
   current_point.speed = speed_selector->currentText().toDouble();

   calc_points();
   if (!save_button->isEnabled())
      return;
   const double density = density_at(current_point.peakPosition);
   current_point.peakDensity = density;
   current_point.peakVbar = 1.0 / density;
   if (!confirm_duplicate(current_point))
      return;
   session.points().append(current_point);
   ++saves_to_undo;
   refresh_points_list();
}

void VT_Buoyancy::take_run_parameters()
{
   current_point.stretch = current_stretch;
   if (current_triple >= 0 && current_triple < simparams.size())
      current_point.bottomAtRest = simparams[current_triple].bottom_position;
   current_point.bufferDensity = field_value(buffer_density_field);
   current_point.meniscus = field_value(meniscus_field);
   current_point.bottom = field_value(bottom_calc_field);
   current_point.speed = speed_selector->currentText().toDouble();
   current_point.gradientMW = field_value(gradient_mw_field);
   current_point.gradientVbar = field_value(gradient_vbar_field);
   current_point.dens_0 = field_value(loading_density_field);
}

void VT_Buoyancy::write()
{
   open_report();
}

void VT_Buoyancy::help()
{
   help_viewer.show_help("manual/vt_buoyancy.html");
}
