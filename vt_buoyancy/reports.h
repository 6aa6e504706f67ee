// The text report of saved data points, without the window: its title line, the header
// that says when, by whom, of which run and by which program version it was made, the
// sixteen paragraphs of each point (a missing number shows as "n/a", a known standard
// error follows its result), notes on triples without peaks, and the editor window.
#ifndef REPORTS_H
#define REPORTS_H

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include "vt_buoyancy.h"

class VT_Editor;

// "Vantora Buoyant Density Equilibrium Analysis Report:" and a newline.
QString report_title();

// Who made a report, when, of which runs and with which program.
struct ReportHeader
{
   QDateTime created;     // date and time the report was made
   QString investigator;  // "12: name", or the name alone
   QStringList runs;      // run identifiers of the reported points, first-seen order
   QString version;       // program name and version
};

// The header of a report of `points` made now by the investigator of the settings.
ReportHeader current_report_header(const QVector<DataPoint>& points);

// The header paragraphs, after the title; the last one is a blank separation.
QStringList report_header_paragraphs(const ReportHeader& header);

// The paragraphs of saved point number `number` (1-based), in report order; the last
// one is the blank separation before the next point.
QStringList report_paragraphs(const DataPoint& point, int number);

// The closing paragraphs of a triple without saved peaks: its band fit failed (and
// `failure` says why) or, with `failure` empty, found no band.
QStringList triple_note_paragraphs(const QString& triple, const QString& failure);

// Every paragraph after the title: the header's, each point's, then `closing`.
QStringList report_body(const QVector<DataPoint>& points, const ReportHeader& header,
                        const QStringList& closing = {});

// The whole report as plain text, as the editor window shows it.
QString report_plain_text(const QVector<DataPoint>& points, const ReportHeader& header,
                          const QStringList& closing = {});

// A new editor window (files "results/*.rpt*") holding the report of `points` under
// `header`, followed by the `closing` paragraphs, shown. It deletes itself when its reader
// closes it.
VT_Editor* show_report(const QVector<DataPoint>& points, const ReportHeader& header,
                       const QStringList& closing = {});

#endif
