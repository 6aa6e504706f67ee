// The text of a report of saved data points, without widgets: its title line, the header
// that says when, by whom, of which run and by which program version it was made, the
// paragraphs of each point (a missing number shows as "n/a", a known standard error
// follows its result; a point of the run analysis adds what it was analysed from:
// meniscus and its source, speed step, band width and molecular weight, notes) and notes
// on triples without peaks. Positions in cm, densities in g/ml, vbar in ml/g, speeds in
// rpm, temperatures in °C, molecular weights in g/mol.
#ifndef REPORT_TEXT_H
#define REPORT_TEXT_H

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include "data_point.h"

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

// The run identifiers of `points`, first-seen order.
QStringList report_runs(const QVector<DataPoint>& points);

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

#endif
