// Data points and reports: saving the point being edited, the text report of all saved
// points in a new editor window, and the help page. Numbers in the report are written
// with 6 significant digits in general format; positions in cm, densities in g/ml,
// vbar in ml/g, speeds in rpm, temperatures in °C.
#include "reports.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>

#include "buoyant_density.h"
#include "vt_editor.h"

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
   const auto tr = [](const char* text) { return VT_Buoyancy::tr(text); };
   return tr("Vantora Buoyant Density Equilibrium Analysis Report:\n");
}

QStringList report_paragraphs(const DataPoint& point, int number)
{
   const auto tr = [](const char* text) { return VT_Buoyancy::tr(text); };
   return {
      tr("Peak ") + QString::number(number) + " (" + point.name + tr(" from experiment \"")
            + point.dataset + "\"):",
      tr("Sample location:\t") + point.triple,
      tr("Sample description:\t") + point.description,
      tr("Rotor speed:\t") + g(point.speed) + tr(" rpm, (Rotor stretch: ") + g(point.stretch)
            + tr(" cm)"),
      tr("Peak position:\t") + g(point.peakPosition) + tr(" cm")
            + plus_minus(point.peakPositionError, tr(" cm (standard error)")),
      tr("Peak density:\t") + g(point.peakDensity) + tr(" g/ml")
            + plus_minus(point.peakDensityError, tr(" g/ml (standard error)")),
      tr("Peak vbar:\t\t") + g(point.peakVbar) + tr(" ml/g"),
      tr("Buffer density:\t") + g(point.bufferDensity) + tr(" g/ml"),
      tr("Meniscus position:\t") + g(point.meniscus) + tr(" cm"),
      tr("Bottom of cell:\t") + g(point.bottom) + tr(" cm (Centerpiece bottom at rest: ")
            + g(point.bottomAtRest) + tr(" cm)"),
      tr("Temperature:\t") + g(point.temperature) + tr(" °C"),
      tr("Gradient-forming\nmaterial details:"),
      tr("Molecular weight:\t") + g(point.gradientMW) + tr(" g/mol"),
      tr("Loading density:\t") + g(point.dens_0) + tr(" g/ml"),
      tr("vbar:\t\t") + g(point.gradientVbar) + tr(" ml/g"),
      "\n",
   };
}

QStringList triple_note_paragraphs(const QString& triple, const QString& failure)
{
   const auto tr = [](const char* text) { return VT_Buoyancy::tr(text); };
   QStringList paragraphs{tr("Sample location:\t") + triple};
   if (failure.isEmpty())
      paragraphs << tr("The band fit found no band in this sample; no peak was saved.");
   else
      paragraphs << tr("The band fit of this sample failed: ") + failure
                          + tr(". No peak was saved.");
   paragraphs << "\n";
   return paragraphs;
}

QStringList report_body(const QVector<DataPoint>& points, const QStringList& closing)
{
   QStringList paragraphs;
   for (int i = 0; i < points.size(); ++i)
      paragraphs << report_paragraphs(points[i], i + 1);
   return paragraphs + closing;
}

VT_Editor* show_report(const QVector<DataPoint>& points, const QStringList& closing)
{
   VT_Editor* editor = new VT_Editor(VT_Editor::Full, false, "results/*.rpt*");

   // Title in Arial 13 pt, the points in 11 pt; typing goes on in the points' font.
   QTextEdit* text = editor->text_area();
   QTextCharFormat format;
   format.setFontFamily("Arial");
   format.setFontPointSize(kTitlePointSize);
   append_plain(text, report_title(), format);
   format.setFontPointSize(kBodyPointSize);
   for (const QString& paragraph : report_body(points, closing))
      append_plain(text, paragraph, format);
   text->moveCursor(QTextCursor::End);
   text->setCurrentCharFormat(format);

   editor->setMinimumHeight(kReportMinimumHeight);
   editor->setMinimumWidth(kReportMinimumWidth);
   editor->show();
   return editor;
}

// Fills the point being edited from the window's fields and keeps a copy. The density,
// vbar and position come from their field texts, so a value typed over a computed
// result is what gets saved; text that is not a number is saved as 0.
void VT_Buoyancy::save()
{
   current_point.name = peak_name_field->text();
   current_point.triple = triple_selector->currentText();
   current_point.peakPosition = peak_position_field->text().toDouble();
   current_point.peakDensity = peak_density_field->text().toDouble();
   current_point.peakVbar = peak_vbar_field->text().toDouble();
   take_run_parameters();
   dpoints.append(current_point);
}

void VT_Buoyancy::take_run_parameters()
{
   current_point.stretch = current_stretch;
   if (current_triple >= 0 && current_triple < simparams.size())
      current_point.bottomAtRest = simparams[current_triple].bottom_position;
   current_point.bufferDensity = buffer_density_field->text().toDouble();
   current_point.meniscus = meniscus_field->text().toDouble();
   current_point.bottom = bottom_calc_field->text().toDouble();
   current_point.speed = speed_selector->currentText().toDouble();
   current_point.gradientMW = gradient_mw_field->text().toDouble();
   current_point.gradientVbar = gradient_vbar_field->text().toDouble();
   current_point.dens_0 = loading_density_field->text().toDouble();
}

void VT_Buoyancy::write()
{
   report_editor = show_report(dpoints);
}

void VT_Buoyancy::help()
{
   help_viewer.show_help("manual/vt_buoyancy.html");
}
