// Moving whole runs between run directories and the database: the import of a run
// directory (description file and every triple's data file), and reading a run back
// from the database into records or into a run directory.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "vt_dataIO.h"
#include "vt_run_description.h"

class VT_DB2;

// Imports the run directory `directory` (run id = its last path section) for the
// investigator `investigator_id`. Every file is read and checked before anything is
// written, and the database changes in one transaction, so a failed import leaves the
// database as it was. An existing run of that id and investigator is refused unless
// `replace`. With `investigator_name` the investigator is created when missing, in the
// same transaction. Two imports of the same run at the same time: one of them is
// refused (or, with `replace`, either wins whole). On success returns true and sets
// `experiment_id`.
bool importRunDirectory(VT_DB2& db, const QString& directory, int investigator_id,
                        bool replace, qint64& experiment_id, QString& error,
                        const QString& investigator_name = QString());

// Reads a run back from the database: its description and every triple's record,
// ordered by cell, channel and wavelength, with their triple texts.
bool readRunFromDatabase(VT_DB2& db, const QString& run_id, int investigator_id,
                         VT_RunDescription& description, QVector<VT_DataIO::RawData>& all_data,
                         QStringList& triples, QString& error);

// Writes a run read from the database into `parent_directory`/<run id> (description file
// and data files), so that it can be analysed like a run on disk. Sets `run_directory`.
bool exportRunFromDatabase(VT_DB2& db, const QString& run_id, int investigator_id,
                           const QString& parent_directory, QString& run_directory,
                           QString& error);

// Makes sure investigator `investigator_id` exists; creates it with `name` when missing.
// Outside a transaction the new row is committed at once; the import calls it inside its
// own transaction.
bool ensureInvestigator(VT_DB2& db, int investigator_id, const QString& name, QString& error);
