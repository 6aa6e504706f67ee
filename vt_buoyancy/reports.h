// The report of saved data points in the window: the header of a report made now and the
// editor window that shows the report (the text itself is assembled in report_text.h).
#ifndef REPORTS_H
#define REPORTS_H

#include <QString>
#include <QStringList>
#include <QVector>

#include "report_text.h"
#include "vt_buoyancy.h"

class VT_Editor;

// The header of a report of `points` made now by the investigator of the settings.
ReportHeader current_report_header(const QVector<DataPoint>& points);

// A new editor window (files "results/*.rpt*") holding the report of `points` under
// `header`, followed by the `closing` paragraphs, shown. It deletes itself when its reader
// closes it.
VT_Editor* show_report(const QVector<DataPoint>& points, const ReportHeader& header,
                       const QStringList& closing = {});

#endif
