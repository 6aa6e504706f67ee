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
// Report numbers: 'g', 6 like printf %g, trailing zeros dropped; "n/a" for a value
// that is missing (not a finite number).
QString g(double value)
{
   return number_text(value);
}

// " ± <error> <unit>" after a result whose standard error is known, else nothing.
QString plus_minus(double error, const QString& unit)
{
   if (!std::isfinite(error))
      return QString();
   return QString::fromUtf8(" \u00b1 ") + g(error) + unit;
}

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

QString report_title()
{
   return VT_Buoyancy::tr("Vantora Buoyant Density Equilibrium Analysis Report:\n");
}

ReportHeader current_report_header(const QVector<DataPoint>& points)
{
   ReportHeader header;
   header.created = QDateTime::currentDateTime();
   const int id = VT_Settings::vt_inv_ID();
   header.investigator = id > 0 ? QString::number(id) + ": " + VT_Settings::vt_inv_name()
                                : VT_Settings::vt_inv_name();
   for (const DataPoint& point : points)
      if (!header.runs.contains(point.dataset))
         header.runs << point.dataset;
   header.version = program_name_and_version();
   return header;
}

QStringList report_header_paragraphs(const ReportHeader& header)
{
   const QString created = header.created.toString("yyyy-MM-dd HH:mm:ss") + " "
                           + header.created.timeZoneAbbreviation();
   return {
      VT_Buoyancy::tr("Date and time:\t") + created.trimmed(),
      VT_Buoyancy::tr("Investigator:\t") + header.investigator,
      VT_Buoyancy::tr("Run:\t\t") + header.runs.join(", "),
      VT_Buoyancy::tr("Program:\t") + header.version,
      "\n",
   };
}

QStringList report_paragraphs(const DataPoint& point, int number)
{
   return {
      VT_Buoyancy::tr("Peak ") + QString::number(number) + " (" + point.name + VT_Buoyancy::tr(" from experiment \"")
            + point.dataset + "\"):",
      VT_Buoyancy::tr("Sample location:\t") + point.triple,
      VT_Buoyancy::tr("Sample description:\t") + point.description,
      VT_Buoyancy::tr("Rotor speed:\t") + g(point.speed) + VT_Buoyancy::tr(" rpm, (Rotor stretch: ") + g(point.stretch)
            + VT_Buoyancy::tr(" cm)"),
      VT_Buoyancy::tr("Peak position:\t") + g(point.peakPosition) + VT_Buoyancy::tr(" cm")
            + plus_minus(point.peakPositionError, VT_Buoyancy::tr(" cm (standard error)")),
      VT_Buoyancy::tr("Peak density:\t") + g(point.peakDensity) + VT_Buoyancy::tr(" g/ml")
            + plus_minus(point.peakDensityError, VT_Buoyancy::tr(" g/ml (standard error)")),
      VT_Buoyancy::tr("Peak vbar:\t\t") + g(point.peakVbar) + VT_Buoyancy::tr(" ml/g"),
      VT_Buoyancy::tr("Buffer density:\t") + g(point.bufferDensity) + VT_Buoyancy::tr(" g/ml"),
      VT_Buoyancy::tr("Meniscus position:\t") + g(point.meniscus) + VT_Buoyancy::tr(" cm"),
      VT_Buoyancy::tr("Bottom of cell:\t") + g(point.bottom) + VT_Buoyancy::tr(" cm (Centerpiece bottom at rest: ")
            + g(point.bottomAtRest) + VT_Buoyancy::tr(" cm)"),
      VT_Buoyancy::tr("Temperature:\t") + g(point.temperature) + VT_Buoyancy::tr(" °C"),
      VT_Buoyancy::tr("Gradient-forming\nmaterial details:"),
      VT_Buoyancy::tr("Molecular weight:\t") + g(point.gradientMW) + VT_Buoyancy::tr(" g/mol"),
      VT_Buoyancy::tr("Loading density:\t") + g(point.dens_0) + VT_Buoyancy::tr(" g/ml"),
      VT_Buoyancy::tr("vbar:\t\t") + g(point.gradientVbar) + VT_Buoyancy::tr(" ml/g"),
      "\n",
   };
}

QStringList triple_note_paragraphs(const QString& triple, const QString& failure)
{
   QStringList paragraphs{VT_Buoyancy::tr("Sample location:\t") + triple};
   if (failure.isEmpty())
      paragraphs << VT_Buoyancy::tr("The band fit found no band in this sample; no peak was saved.");
   else
      paragraphs << VT_Buoyancy::tr("The band fit of this sample failed: ") + failure
                          + VT_Buoyancy::tr(". No peak was saved.");
   paragraphs << "\n";
   return paragraphs;
}

QStringList report_body(const QVector<DataPoint>& points, const ReportHeader& header,
                        const QStringList& closing)
{
   QStringList paragraphs = report_header_paragraphs(header);
   for (int i = 0; i < points.size(); ++i)
      paragraphs << report_paragraphs(points[i], i + 1);
   return paragraphs + closing;
}

QString report_plain_text(const QVector<DataPoint>& points, const ReportHeader& header,
                          const QStringList& closing)
{
   return report_title() + "\n" + report_body(points, header, closing).join("\n");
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
      dpoints.append(current_point);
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
   dpoints.append(current_point);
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
