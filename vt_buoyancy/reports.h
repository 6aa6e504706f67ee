// The text report of saved data points, without the window: its title line and the
// sixteen paragraphs of each point, and the editor window that shows them.
#ifndef REPORTS_H
#define REPORTS_H

#include <QString>
#include <QStringList>
#include <QVector>

#include "vt_buoyancy.h"

class VT_Editor;

// "Vantora Buoyant Density Equilibrium Analysis Report:" and a newline.
QString report_title();

// The paragraphs of saved point number `number` (1-based), in report order; the last
// one is the blank separation before the next point.
QStringList report_paragraphs(const DataPoint& point, int number);

// A new editor window (files "results/*.rpt*") holding the report of `points`, shown.
// It deletes itself when its reader closes it.
VT_Editor* show_report(const QVector<DataPoint>& points);

#endif
