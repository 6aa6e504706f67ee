// Why a run is refused, and the warning about its temperature: the same words in the
// window's message boxes and the headless mode's problem lines.
#ifndef RUN_PROBLEMS_H
#define RUN_PROBLEMS_H

#include <QString>
#include <QVector>

#include "vt_dataIO.h"

// A problem with a run: a short title and the text that says what is wrong.
struct RunProblem
{
   QString title;  // empty when there is no problem
   QString text;

   bool found() const { return !title.isEmpty(); }
   // "title: text", for a problem line.
   QString line() const { return title + ": " + text; }
};

// The run folder holds no data files.
RunProblem no_files_problem();
// The run description is missing or cannot be opened (`missing`), or is not well-formed
// XML; `detail` names the file and the reader's error.
RunProblem run_description_problem(bool missing, const QString& detail);
// The run is not a buoyancy run.
RunProblem wrong_type_problem();
// The temperature of `data` varied by more than the tolerance of the settings (°C);
// no problem when it did not.
RunProblem temperature_problem(const QVector<VT_DataIO::RawData>& data);

#endif
