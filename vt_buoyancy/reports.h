// The text report of saved data points, without the window: its title line and the
// sixteen paragraphs of each point (a missing number shows as "n/a", a known standard
// error follows its result), notes on triples without peaks, and the editor window.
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

// The closing paragraphs of a triple without saved peaks: its band fit failed (and
// `failure` says why) or, with `failure` empty, found no band.
QStringList triple_note_paragraphs(const QString& triple, const QString& failure);

// Every paragraph after the title: each point's, then `closing`.
QStringList report_body(const QVector<DataPoint>& points, const QStringList& closing = {});

// A new editor window (files "results/*.rpt*") holding the report of `points` followed
// by the `closing` paragraphs, shown. It deletes itself when its reader closes it.
VT_Editor* show_report(const QVector<DataPoint>& points, const QStringList& closing = {});

#endif
