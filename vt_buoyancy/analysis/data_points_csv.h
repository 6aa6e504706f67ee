// Saved data points as a comma-separated table for spreadsheets, without widgets: one
// header row naming every DataPoint field with its unit, then one row per point in save
// order. Numbers are written with a point and as many digits as it takes to read them
// back exactly; a value that is not finite (no density, no vbar) is an empty cell.
#ifndef DATA_POINTS_CSV_H
#define DATA_POINTS_CSV_H

#include <QString>
#include <QStringList>
#include <QVector>

#include "data_point.h"

// The header cells: "name", "description", …, "peakPosition (cm)", …, "stretch (cm)",
// then the standard errors of a peak the band fit found, "peakPositionError (cm)" and
// "peakDensityError (g/ml)" (empty for a picked peak).
QStringList data_points_csv_header();

// The whole table, rows ended by CR LF as spreadsheets expect; cells holding a comma, a
// quote or a line break are quoted, quotes doubled.
QString data_points_csv(const QVector<DataPoint>& points);

// Writes the table to `file_name` (UTF-8) all at once: the file appears complete or not
// at all. False with the reason in `error` when it cannot be written.
bool write_data_points_csv(const QVector<DataPoint>& points, const QString& file_name,
                           QString* error = nullptr);

#endif
