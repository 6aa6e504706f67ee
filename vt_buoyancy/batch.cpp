// Scripted use of the automatic window: a run folder opened without the loader dialog,
// the wait for every band fit, and warnings collected instead of shown, so that a
// command line can analyse a run and write its report without a display.
#include "vt_buoyancy.h"

#include <QComboBox>
#include <QDir>

#include "vt_disk_db_controls.h"

void VT_Buoyancy::set_batch_mode(bool batch)
{
   batch_mode = batch;
   batch_problems.clear();
}

bool VT_Buoyancy::open_run(const QString& folder)
{
   // A run folder is read from disk, whatever source the window was set to.
   disk_db_selector->set_disk();
   reset();
   QStringList errors;
   work_dir = QDir(folder).absolutePath();
   VT_DataIO::readRunDirectory(work_dir, all_data, triples, errors);
   // Files that could not be read are named; the readable triples are analysed.
   for (const QString& error : errors)
      batch_problems << error;
   return finish_load(false);
}
