// Saved data points as a comma-separated table.
#include "data_points_csv.h"

#include <QLocale>
#include <QSaveFile>

#include <cmath>

namespace {
// A number as a cell: the shortest text that reads back as the same double; empty when
// the value is missing.
QString number_cell(double value)
{
   // A missing value gives an empty cell rather than the text "nan" or "inf".
   if (!std::isfinite(value))
      return QString();
   // QString::number ignores the user's locale, so the decimal mark is always a point. The
   // shortest round-trip form writes 0.1 as "0.1", not "0.100000".
   return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString text_cell(const QString& text)
{
   // Only cells holding a delimiter, a quote or a line break need quoting. Every other cell,
   // including every number cell, is returned unchanged.
   if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))
       && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
      return text;
   QString quoted = text;
   // Inner quotes are doubled before the whole cell is wrapped, so a"b becomes "a""b".
   quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
   return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString row(const QStringList& cells)
{
   // Every cell, numeric or text, passes through text_cell, so quoting rules live in one place.
   QStringList written;
   for (const QString& cell : cells)
      written << text_cell(cell);
   // Each row, the last included, ends with CR LF.
   return written.join(QLatin1Char(',')) + QLatin1String("\r\n");
}
}  // namespace

QStringList data_points_csv_header()
{
   // These 29 header cells line up one to one with the 29 cells each row of data_points_csv
   // writes. A new field has to be added at the same position in both lists, or every later column
   // shifts under the wrong heading.
   return {QStringLiteral("name"),
           QStringLiteral("description"),
           QStringLiteral("dataset"),
           QStringLiteral("triple"),
           QStringLiteral("peakPosition (cm)"),
           QStringLiteral("peakDensity (g/ml)"),
           QStringLiteral("peakVbar (ml/g)"),
           QString::fromUtf8("temperature (\u00b0C)"),
           QStringLiteral("bufferDensity (g/ml)"),
           QStringLiteral("bottomAtRest (cm)"),
           QStringLiteral("meniscus (cm)"),
           QStringLiteral("bottom (cm)"),
           QStringLiteral("speed (rpm)"),
           QStringLiteral("gradientMW (g/mol)"),
           QStringLiteral("dens_0 (g/ml)"),
           QStringLiteral("gradientVbar (ml/g)"),
           QStringLiteral("stretch (cm)"),
           QStringLiteral("peakPositionError (cm)"),
           QStringLiteral("peakDensityError (g/ml)"),
           QStringLiteral("meniscus source"),
           QStringLiteral("meniscus error (cm)"),
           QStringLiteral("scans"),
           QStringLiteral("band width (cm)"),
           QStringLiteral("band width error (cm)"),
           QStringLiteral("band molecular weight (g/mol)"),
           QStringLiteral("band molecular weight error (g/mol)"),
           QStringLiteral("weighted mean density (g/ml)"),
           QStringLiteral("weighted mean density error (g/ml)"),
           QStringLiteral("notes")};
}

QString data_points_csv(const QVector<DataPoint>& points)
{
   // The header is written even for an empty list, so no points yields a one-row table.
   QString table = row(data_points_csv_header());
   for (const DataPoint& p : points)
   {
      // stepScans of 0 is left empty rather than written as "0". All notes are joined with spaces
      // into a single cell.
      table += row({p.name, p.description, p.dataset, p.triple, number_cell(p.peakPosition),
                    number_cell(p.peakDensity), number_cell(p.peakVbar),
                    number_cell(p.temperature), number_cell(p.bufferDensity),
                    number_cell(p.bottomAtRest), number_cell(p.meniscus),
                    number_cell(p.bottom), number_cell(p.speed), number_cell(p.gradientMW),
                    number_cell(p.dens_0), number_cell(p.gradientVbar),
                    number_cell(p.stretch), number_cell(p.peakPositionError),
                    number_cell(p.peakDensityError), p.meniscusSource,
                    number_cell(p.meniscusError),
                    p.stepScans > 0 ? QString::number(p.stepScans) : QString(),
                    number_cell(p.bandWidth), number_cell(p.bandWidthError),
                    number_cell(p.molecularWeight), number_cell(p.molecularWeightError),
                    number_cell(p.meanDensity), number_cell(p.meanDensityError),
                    p.analysisNotes.join(QLatin1String(" "))});
   }
   return table;
}

bool write_data_points_csv(const QVector<DataPoint>& points, const QString& file_name,
                           QString* error)
{
   // QSaveFile writes to a temporary file and replaces file_name only when commit succeeds.
   QSaveFile file(file_name);
   if (file.open(QIODevice::WriteOnly))
   {
      // A failed write makes the later commit fail, so commit reports both write and rename
      // errors.
      file.write(data_points_csv(points).toUtf8());
      if (file.commit())
         return true;
   }
   // error may be null, in which case only the false return tells of the failure.
   if (error)
      *error = file.errorString();
   return false;
}
