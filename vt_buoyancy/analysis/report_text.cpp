// The text of a report of saved data points; see report_text.h. The texts belong to the
// window's catalogue.
#include "report_text.h"

#include <QCoreApplication>

#include <cmath>

#include "buoyant_density.h"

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
   // A missing error adds nothing at all, so the value stands alone instead of being followed by
   // "± n/a".
   if (!std::isfinite(error))
      return QString();
   return QString::fromUtf8(" \u00b1 ") + g(error) + unit;
}

// What a point of the run analysis was analysed from and what its band says; nothing
// for a picked point.
QStringList analysis_paragraphs(const DataPoint& point)
{
   // Only the meniscus source is tested. A point that has one gets all four lines below even when
   // its band numbers are missing, and those show as "n/a".
   if (point.meniscusSource.isEmpty())
      return {};
   const QString error_unit = QCoreApplication::translate("VT_Buoyancy", " cm (standard error)");
   // stepScans is an integer and goes to arg() as it is; the other numbers go through g().
   QStringList paragraphs{
      QCoreApplication::translate("VT_Buoyancy", "Meniscus source:\t%1").arg(point.meniscusSource)
            + plus_minus(point.meniscusError, error_unit),
      QCoreApplication::translate("VT_Buoyancy", "Speed step analysed:\t%1 rpm, %2 scans")
            .arg(g(point.speed))
            .arg(point.stepScans),
      QCoreApplication::translate("VT_Buoyancy", "Band width (sigma):\t%1 cm").arg(g(point.bandWidth))
            + plus_minus(point.bandWidthError, error_unit),
      QCoreApplication::translate("VT_Buoyancy", "Band molecular weight:\t%1 g/mol")
                  .arg(g(point.molecularWeight))
            + plus_minus(point.molecularWeightError,
                         QCoreApplication::translate("VT_Buoyancy", " g/mol (standard error)")),
   };
   // The mean density is the only analysis line that is left out when it is not finite, instead of
   // being shown as "n/a".
   if (std::isfinite(point.meanDensity))
      paragraphs << QCoreApplication::translate("VT_Buoyancy", "Weighted mean density:\t%1 g/ml")
                          .arg(g(point.meanDensity))
                          + plus_minus(point.meanDensityError,
                                       QCoreApplication::translate("VT_Buoyancy", " g/ml (standard error)"));
   // Each note becomes a paragraph of its own after the fixed lines.
   paragraphs << point.analysisNotes;
   return paragraphs;
}
}  // namespace

QString report_title()
{
   return QCoreApplication::translate("VT_Buoyancy", "Vantora Buoyant Density Equilibrium Analysis Report:\n");
}

// Keeps the first-seen order: points from runs A, B, A give A, B. Each point needs a linear search
// of the list.
QStringList report_runs(const QVector<DataPoint>& points)
{
   QStringList runs;
   for (const DataPoint& point : points)
      if (!runs.contains(point.dataset))
         runs << point.dataset;
   return runs;
}

QStringList report_header_paragraphs(const ReportHeader& header)
{
   // If the time zone abbreviation is empty, trimmed() below removes the trailing space.
   const QString created = header.created.toString("yyyy-MM-dd HH:mm:ss") + " "
                           + header.created.timeZoneAbbreviation();
   // The "\n" element, once joined with newlines on both sides, leaves empty lines between the
   // header and the first point.
   return {
      QCoreApplication::translate("VT_Buoyancy", "Date and time:\t") + created.trimmed(),
      QCoreApplication::translate("VT_Buoyancy", "Investigator:\t") + header.investigator,
      QCoreApplication::translate("VT_Buoyancy", "Run:\t\t") + header.runs.join(", "),
      QCoreApplication::translate("VT_Buoyancy", "Program:\t") + header.version,
      "\n",
   };
}

QStringList report_paragraphs(const DataPoint& point, int number)
{
   // One element is one paragraph, and tabs line up the values. The gradient heading holds its own
   // "\n", so it spans two lines within one paragraph.
   QStringList paragraphs{
      QCoreApplication::translate("VT_Buoyancy", "Peak ") + QString::number(number) + " (" + point.name + QCoreApplication::translate("VT_Buoyancy", " from experiment \"")
            + point.dataset + "\"):",
      QCoreApplication::translate("VT_Buoyancy", "Sample location:\t") + point.triple,
      QCoreApplication::translate("VT_Buoyancy", "Sample description:\t") + point.description,
      QCoreApplication::translate("VT_Buoyancy", "Rotor speed:\t") + g(point.speed) + QCoreApplication::translate("VT_Buoyancy", " rpm, (Rotor stretch: ") + g(point.stretch)
            + QCoreApplication::translate("VT_Buoyancy", " cm)"),
      QCoreApplication::translate("VT_Buoyancy", "Peak position:\t") + g(point.peakPosition) + QCoreApplication::translate("VT_Buoyancy", " cm")
            + plus_minus(point.peakPositionError, QCoreApplication::translate("VT_Buoyancy", " cm (standard error)")),
      QCoreApplication::translate("VT_Buoyancy", "Peak density:\t") + g(point.peakDensity) + QCoreApplication::translate("VT_Buoyancy", " g/ml")
            + plus_minus(point.peakDensityError, QCoreApplication::translate("VT_Buoyancy", " g/ml (standard error)")),
      QCoreApplication::translate("VT_Buoyancy", "Peak vbar:\t\t") + g(point.peakVbar) + QCoreApplication::translate("VT_Buoyancy", " ml/g"),
      QCoreApplication::translate("VT_Buoyancy", "Buffer density:\t") + g(point.bufferDensity) + QCoreApplication::translate("VT_Buoyancy", " g/ml"),
      QCoreApplication::translate("VT_Buoyancy", "Meniscus position:\t") + g(point.meniscus) + QCoreApplication::translate("VT_Buoyancy", " cm"),
      QCoreApplication::translate("VT_Buoyancy", "Bottom of cell:\t") + g(point.bottom) + QCoreApplication::translate("VT_Buoyancy", " cm (Centerpiece bottom at rest: ")
            + g(point.bottomAtRest) + QCoreApplication::translate("VT_Buoyancy", " cm)"),
      QCoreApplication::translate("VT_Buoyancy", "Temperature:\t") + g(point.temperature) + QCoreApplication::translate("VT_Buoyancy", " °C"),
      QCoreApplication::translate("VT_Buoyancy", "Gradient-forming\nmaterial details:"),
      QCoreApplication::translate("VT_Buoyancy", "Molecular weight:\t") + g(point.gradientMW) + QCoreApplication::translate("VT_Buoyancy", " g/mol"),
      QCoreApplication::translate("VT_Buoyancy", "Loading density:\t") + g(point.dens_0) + QCoreApplication::translate("VT_Buoyancy", " g/ml"),
      QCoreApplication::translate("VT_Buoyancy", "vbar:\t\t") + g(point.gradientVbar) + QCoreApplication::translate("VT_Buoyancy", " ml/g"),
   };
   // The run-analysis lines come after the gradient details and before the separation; for a
   // picked point there are none.
   paragraphs << analysis_paragraphs(point);
   paragraphs << "\n";
   return paragraphs;
}

QStringList triple_note_paragraphs(const QString& triple, const QString& failure)
{
   QStringList paragraphs{QCoreApplication::translate("VT_Buoyancy", "Sample location:\t") + triple};
   // An empty `failure` means the fit ran and found no band; otherwise the failure text is placed
   // inside a sentence.
   if (failure.isEmpty())
      paragraphs << QCoreApplication::translate("VT_Buoyancy", "The band fit found no band in this sample; no peak was saved.");
   else
      paragraphs << QCoreApplication::translate("VT_Buoyancy", "The band fit of this sample failed: ") + failure
                          + QCoreApplication::translate("VT_Buoyancy", ". No peak was saved.");
   paragraphs << "\n";
   return paragraphs;
}

QStringList report_body(const QVector<DataPoint>& points, const ReportHeader& header,
                        const QStringList& closing)
{
   QStringList paragraphs = report_header_paragraphs(header);
   // Points are numbered from 1 in the order given, so the report's peak numbers follow the
   // vector's order.
   for (int i = 0; i < points.size(); ++i)
      paragraphs << report_paragraphs(points[i], i + 1);
   // `closing`, for example the notes of triples without peaks, follows every point.
   return paragraphs + closing;
}

QString report_plain_text(const QVector<DataPoint>& points, const ReportHeader& header,
                          const QStringList& closing)
{
   // report_title() already ends in a newline, and this adds one more, so an empty line separates
   // the title from the date line.
   return report_title() + "\n" + report_body(points, header, closing).join("\n");
}
