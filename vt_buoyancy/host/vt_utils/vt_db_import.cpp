// Import of run directories into the database and their way back out.
#include "vt_db_import.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "vt_db2.h"
#include "vt_local_path.h"

namespace
{
// Lengths of zero or below count as unknown and are stored as a NULL of type double rather than a
// number: 7.2 is stored as 7.2, while 0.0 becomes NULL.
QVariant lengthOrNull(double value)
{
  return value > 0.0 ? QVariant(value) : QVariant(QVariant::Double);
}

// Reads a nullable length column back into `out`. It returns false for NULL or invalid values and
// for values that do not convert; on NULL, `out` keeps its earlier value.
bool optionalLength(const QVariant& value, double& out)
{
  if (value.isNull() || !value.isValid())
    return false;
  bool ok = false;
  out = value.toDouble(&ok);
  return ok;
}

// A run id becomes a directory name: it may not name another place.
bool isSafeRunId(const QString& run_id)
{
  // The id must be a single path section: not empty, not "." or "..", and with no slash, backslash
  // or NUL.
  return !run_id.isEmpty() && run_id != QLatin1String(".") && run_id != QLatin1String("..")
         && !run_id.contains(QLatin1Char('/')) && !run_id.contains(QLatin1Char('\\'))
         && !run_id.contains(QChar(0));
}
}  // namespace

// Inserts a row only when the lookup finds none; a found row returns true without comparing its
// name. A new row gets an empty email and level 1, and an empty name becomes "Investigator <id>".
bool ensureInvestigator(VT_DB2& db, int investigator_id, const QString& name, QString& error)
{
  // IDs below 1 are refused before any query is run.
  if (investigator_id < 1) {
    error = QStringLiteral("investigator ID %1 is not valid (it must be 1 or more)").arg(investigator_id);
    return false;
  }
  if (db.query({QStringLiteral("get_investigator_info"), QString::number(investigator_id)}) != VT_DB2::OK) {
    error = db.lastError();
    return false;
  }
  if (db.next())
    return true;
  const QString stored_name = name.isEmpty() ? QStringLiteral("Investigator %1").arg(investigator_id) : name;
  if (db.query(QStringLiteral("new_investigator"),
               {investigator_id, stored_name, QStringLiteral(""), 1}) != VT_DB2::OK) {
    error = db.lastError();
    return false;
  }
  return true;
}

namespace
{
// Refused marks an import stopped by the data already stored (no investigator, or an existing run
// without replace). Failed marks a failed database step, which importRunDirectory may retry once.
enum class Written { Done, Refused, Failed };

// The writing part of an import, inside one transaction: the investigator when asked
// for, the experiment (replacing an earlier one when allowed) and every triple. The
// checks are made inside the transaction so that they still hold when it commits.
Written writeRun(VT_DB2& db, const QString& run_id, int investigator_id, const QString& investigator_name,
                 bool replace, const VT_RunDescription& description,
                 const QVector<VT_DataIO::RawData>& all_data, qint64& experiment_id, QString& error)
{
  if (!db.transaction()) {
    error = db.lastError();
    return Written::Failed;
  }
  // Every exit after the transaction opens goes through this helper or through the commit. It
  // stores the message, rolls back and returns the outcome.
  auto abandon = [&](Written outcome, const QString& why) {
    error = why;
    db.rollback();
    return outcome;
  };
  if (!investigator_name.isEmpty() && !ensureInvestigator(db, investigator_id, investigator_name, error))
    return abandon(Written::Failed, error);
  // The investigator is looked up even after ensureInvestigator. This way an ID with no row is
  // refused both with and without a name.
  if (db.query({QStringLiteral("get_investigator_info"), QString::number(investigator_id)}) != VT_DB2::OK)
    return abandon(Written::Failed, db.lastError());
  if (!db.next())
    return abandon(Written::Refused, QStringLiteral("investigator %1 is not in the database").arg(investigator_id));
  if (db.query({QStringLiteral("get_experiment_info_by_runID"), run_id, QString::number(investigator_id)})
      != VT_DB2::OK)
    return abandon(Written::Failed, db.lastError());
  const bool exists = db.next();
  // Column 0 of get_experiment_info_by_runID is experimentID, the key that delete_experiment
  // takes.
  const QVariant old_experiment = exists ? db.value(0) : QVariant();
  if (exists && !replace)
    return abandon(Written::Refused, QStringLiteral("run \"%1\" is already in the database for investigator %2")
                                         .arg(run_id).arg(investigator_id));

  // The old experiment is deleted before the new one is inserted, inside the same transaction. The
  // replacement therefore gets a new experimentID rather than keeping the old one.
  if (exists && db.query(QStringLiteral("delete_experiment"), {old_experiment}) != VT_DB2::OK)
    return abandon(Written::Failed, db.lastError());
  // Cell 0 holds the run-wide facts; when no cell 0 entry exists, the default facts are used.
  const VT_CellFacts run_wide = description.cells.value(0);
  if (db.query(QStringLiteral("new_experiment"),
               {run_id, investigator_id, description.label, description.rotor,
                run_wide.centerpiece, QStringLiteral(""), description.experiment_type,
                lengthOrNull(run_wide.bottom_at_rest),
                description.has_stretch ? QVariant(description.stretch_c0) : QVariant(QVariant::Double),
                description.has_stretch ? QVariant(description.stretch_c1) : QVariant(QVariant::Double)})
      != VT_DB2::OK)
    return abandon(Written::Failed, db.lastError());
  // For new_experiment this reads the key named in the query's generated_key (experimentID); a
  // negative value means the driver reported none.
  const qint64 new_id = db.lastInsertID();
  if (new_id < 0)
    return abandon(Written::Failed, QStringLiteral("the database did not tell the new experiment's number"));
  // Each triple's row takes the facts of its own cell, the data file's name without its folder,
  // and the whole record as encoded by encodeRawData.
  for (const VT_DataIO::RawData& data : all_data) {
    const VT_CellFacts cell = description.cells.value(data.cell);
    if (db.query(QStringLiteral("new_rawData"),
                 {new_id, QFileInfo(data.source).fileName(), data.tripleText(), data.dataType(),
                  data.cell, lengthOrNull(cell.bottom_at_rest), cell.centerpiece,
                  VT_DataIO::encodeRawData(data)})
        != VT_DB2::OK)
      return abandon(Written::Failed, db.lastError());
  }
  if (!db.commit())
    return abandon(Written::Failed, db.lastError());
  // The caller's experiment_id changes only after a successful commit.
  experiment_id = new_id;
  return Written::Done;
}

// A failed query counts the same as a missing investigator.
bool investigatorExists(VT_DB2& db, int investigator_id)
{
  return db.query({QStringLiteral("get_investigator_info"), QString::number(investigator_id)}) == VT_DB2::OK
         && db.next();
}

// The experiment number of the run; -1 when it is not in the database.
qint64 experimentOf(VT_DB2& db, const QString& run_id, int investigator_id)
{
  // A failed query and a missing row both give -1. A run that appears between two calls therefore
  // shows up as a change from -1.
  if (db.query({QStringLiteral("get_experiment_info_by_runID"), run_id, QString::number(investigator_id)})
          != VT_DB2::OK
      || !db.next())
    return -1;
  return db.value(0).toLongLong();
}
}  // namespace

bool importRunDirectory(VT_DB2& db, const QString& directory, int investigator_id, bool replace,
                        qint64& experiment_id, QString& error, const QString& investigator_name)
{
  // The run id is the last section of the folder's absolute path, so that "." and
  // "runs/demo/" name their folders too.
  const QString run_id =
      QDir::cleanPath(QFileInfo(localPath(directory)).absoluteFilePath()).section(QLatin1Char('/'), -1);
  // A name with an invalid ID is refused before any file is read, because no row could be created
  // for it.
  if (!investigator_name.isEmpty() && investigator_id < 1) {
    error = QStringLiteral("investigator ID %1 is not valid (it must be 1 or more)").arg(investigator_id);
    return false;
  }

  // Read and check everything first.
  QVector<VT_DataIO::RawData> all_data;
  QStringList triples;
  QStringList errors;
  // readRunDirectory gathers every problem it finds; they are reported one per line.
  if (!VT_DataIO::readRunDirectory(directory, all_data, triples, errors)) {
    error = errors.join(QLatin1Char('\n'));
    return false;
  }
  int first = 0;
  int second = 0;
  // A triple held by two files is refused before any writing, naming both source files.
  if (VT_DataIO::findDuplicateTriple(all_data, first, second)) {
    error = QStringLiteral("triple %1 is held twice, by %2 and by %3; remove one of them")
                .arg(all_data[first].tripleText(), all_data[first].source, all_data[second].source);
    return false;
  }
  const QString data_type = all_data.first().dataType();
  // When no description file is found, the expected name inside the directory is passed on to
  // readRunDescription.
  QString description_file = findRunDescription(directory, run_id, data_type);
  if (description_file.isEmpty())
    description_file = pathIn(directory, runDescriptionFileName(run_id, data_type));
  VT_RunDescription description;
  if (!readRunDescription(description_file, description, error))
    return false;

  // Then write it as one unit. Another program importing at the same time can make the
  // server refuse a row on its unique keys (the same run, or a new investigator both
  // create); the refused unit leaves nothing behind. The run is then already there, which
  // refuses this import unless it replaces the run; otherwise one more attempt follows.
  for (int attempt = 1;; ++attempt) {
    // These snapshots, taken before each attempt, let a failure be compared with the state
    // afterwards.
    const bool investigator_before = investigatorExists(db, investigator_id);
    const qint64 run_before = experimentOf(db, run_id, investigator_id);
    const Written written = writeRun(db, run_id, investigator_id, investigator_name, replace, description,
                                     all_data, experiment_id, error);
    // Done returns true and Refused returns false; only Failed goes on to the race check below.
    if (written != Written::Failed)
      return written == Written::Done;
    const qint64 run_now = experimentOf(db, run_id, investigator_id);
    // For example, run_before -1 and run_now 42 means another import wrote the run during this
    // attempt. An investigator that was missing before and exists now means the same.
    const bool lost_race = run_now != run_before || (!investigator_before && investigatorExists(db, investigator_id));
    if (!lost_race)
      return false;
    // The run now exists and may not be replaced, so the import is refused with a message that
    // explains the race instead of retrying.
    if (run_now >= 0 && !replace) {
      error = QStringLiteral("run \"%1\" is already in the database for investigator %2"
                             " (another import wrote it meanwhile; nothing of this one was written)")
                  .arg(run_id).arg(investigator_id);
      return false;
    }
    // At most two attempts are made. The error from the last writeRun is kept, with a note
    // appended.
    if (attempt == 2) {
      error += QStringLiteral(" (another import wrote to the database at the same time;"
                              " nothing of this one was written)");
      return false;
    }
  }
}

// All results are built in locals and copied to the outputs only at the end. On any failure,
// description, all_data and triples stay as the caller passed them.
bool readRunFromDatabase(VT_DB2& db, const QString& run_id, int investigator_id,
                         VT_RunDescription& description, QVector<VT_DataIO::RawData>& all_data,
                         QStringList& triples, QString& error)
{
  if (db.query({QStringLiteral("get_experiment_info_by_runID"), run_id,
                QString::number(investigator_id)}) != VT_DB2::OK) {
    error = db.lastError();
    return false;
  }
  if (!db.next()) {
    error = QStringLiteral("run \"%1\" is not in the database for investigator %2")
                .arg(run_id).arg(investigator_id);
    return false;
  }
  VT_RunDescription result;
  result.run_id = run_id;
  // Column numbers follow the list kept above the queries in vt_db2_queries.h.
  const QVariant experiment_id = db.value(0);
  result.label = db.value(3).toString();
  result.rotor = db.value(4).toString();
  result.experiment_type = db.value(8).toString();
  VT_CellFacts run_wide;
  run_wide.centerpiece = db.value(5).toString();
  optionalLength(db.value(9), run_wide.bottom_at_rest);
  // A cell 0 entry is added only when it carries a centerpiece or a positive bottom, the same
  // facts that import took from cell 0.
  if (!run_wide.centerpiece.isEmpty() || run_wide.bottom_at_rest > 0.0)
    result.cells.insert(0, run_wide);
  // Stretch counts only when both columns hold numbers; with a NULL first column, the second one
  // is not read.
  result.has_stretch = optionalLength(db.value(10), result.stretch_c0)
                       && optionalLength(db.value(11), result.stretch_c1);

  if (db.query(QStringLiteral("get_rawData_desc"), {experiment_id}) != VT_DB2::OK) {
    error = db.lastError();
    return false;
  }
  // All IDs are collected first, because each get_rawData query replaces the result set being
  // walked.
  QVariantList raw_ids;
  while (db.next())
    raw_ids << db.value(0);
  QVector<VT_DataIO::RawData> records;
  QStringList file_names;
  for (const QVariant& raw_id : raw_ids) {
    // A row that was listed but is no longer found gets its own message when the driver reports no
    // error.
    if (db.query(QStringLiteral("get_rawData"), {raw_id}) != VT_DB2::OK || !db.next()) {
      error = db.lastError().isEmpty() ? QStringLiteral("raw data %1 vanished").arg(raw_id.toString())
                                       : db.lastError();
      return false;
    }
    VT_DataIO::RawData data;
    // The file name is appended before parsing, and a failed parse returns at once. file_names and
    // records therefore share indices.
    file_names << db.value(1).toString();
    const QString source = QStringLiteral("database run \"%1\", %2").arg(run_id, file_names.last());
    if (!VT_DataIO::parseRawData(db.value(7).toByteArray(), source, data, error))
      return false;
    VT_CellFacts cell;
    cell.centerpiece = db.value(6).toString();
    optionalLength(db.value(5), cell.bottom_at_rest);
    // Cell facts are keyed by the cell parsed from the stored record, not by the row's cell
    // column.
    if (!cell.centerpiece.isEmpty() || cell.bottom_at_rest > 0.0)
      result.cells.insert(data.cell, cell);
    records << data;
  }
  // Two rows of one triple would be shown as two triples of the same name and would
  // overwrite each other's file on export: the run is refused instead.
  int first = 0;
  int second = 0;
  // The indices returned point into records and, through the shared order, into file_names. For
  // this reason the check runs before sorting.
  if (VT_DataIO::findDuplicateTriple(records, first, second)) {
    error = QStringLiteral("database run \"%1\": triple %2 is held twice, by %3 and by %4")
                .arg(run_id, records[first].tripleText(), file_names[first], file_names[second]);
    return false;
  }
  // The stable sort keeps the rawDataID order from get_rawData_desc for records with equal keys.
  std::stable_sort(records.begin(), records.end(),
                   [](const VT_DataIO::RawData& a, const VT_DataIO::RawData& b) {
                     if (a.cell != b.cell)
                       return a.cell < b.cell;
                     if (a.channel != b.channel)
                       return a.channel < b.channel;
                     return a.wavelength < b.wavelength;
                   });
  description = result;
  all_data = records;
  triples.clear();
  for (const VT_DataIO::RawData& data : all_data)
    triples << data.tripleText();
  return true;
}

bool exportRunFromDatabase(VT_DB2& db, const QString& run_id, int investigator_id,
                           const QString& parent_directory, QString& run_directory, QString& error)
{
  // The id is checked before any database read, since it becomes the folder's name.
  if (!isSafeRunId(run_id)) {
    error = QStringLiteral("run id \"%1\" cannot be used as a folder name").arg(run_id);
    return false;
  }
  VT_RunDescription description;
  QVector<VT_DataIO::RawData> all_data;
  QStringList triples;
  if (!readRunFromDatabase(db, run_id, investigator_id, description, all_data, triples, error))
    return false;
  if (all_data.isEmpty()) {
    // A folder with only the description could not be loaded or imported again.
    error = QStringLiteral("database run \"%1\" holds no data of any triple").arg(run_id);
    return false;
  }
  const QString target = pathIn(parent_directory, run_id);
  // An existing folder is accepted; mkpath fails only when the folder cannot be made.
  if (!QDir().mkpath(target)) {
    error = target + QStringLiteral(": cannot be created");
    return false;
  }
  const QString data_type = all_data.first().dataType();
  // The description is written first, then one file per triple named by aucFileName. A failure
  // partway returns with the files already written left in the folder.
  if (!writeRunDescription(pathIn(target, runDescriptionFileName(run_id, data_type)), description, error))
    return false;
  for (const VT_DataIO::RawData& data : all_data) {
    if (!VT_DataIO::writeRawData(pathIn(target, VT_DataIO::aucFileName(run_id, data)), data, error))
      return false;
  }
  // run_directory is set only after every file has been written.
  run_directory = target;
  return true;
}
