// Schema and named queries of the database of runs. Every statement takes its values
// through positional placeholders; nothing is ever pasted into the SQL text.
#pragma once

namespace vt_db_sql
{
// Created on first use; each statement is idempotent.
constexpr const char* kSchema[] = {
  "CREATE TABLE IF NOT EXISTS vt_schema (version INTEGER NOT NULL)",
  "CREATE TABLE IF NOT EXISTS investigators ("
  " investigatorID INTEGER PRIMARY KEY,"
  " name TEXT NOT NULL,"
  " email TEXT NOT NULL DEFAULT '',"
  " level INTEGER NOT NULL DEFAULT 1)",
  "CREATE TABLE IF NOT EXISTS experiments ("
  " experimentID INTEGER PRIMARY KEY,"
  " runID TEXT NOT NULL,"
  " investigatorID INTEGER NOT NULL REFERENCES investigators(investigatorID),"
  " label TEXT NOT NULL DEFAULT '',"
  " rotor TEXT NOT NULL DEFAULT '',"
  " centerpiece TEXT NOT NULL DEFAULT '',"
  " dateUpdated TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,"
  " comment TEXT NOT NULL DEFAULT '',"
  " type TEXT NOT NULL DEFAULT '',"
  " bottomAtRest REAL,"          // cm; NULL when not known
  " stretchC0 REAL,"             // cm/rpm; NULL when not known
  " stretchC1 REAL,"             // cm/rpm²; NULL when not known
  " UNIQUE (runID, investigatorID))",
  "CREATE TABLE IF NOT EXISTS rawData ("
  " rawDataID INTEGER PRIMARY KEY,"
  " experimentID INTEGER NOT NULL REFERENCES experiments(experimentID) ON DELETE CASCADE,"
  " filename TEXT NOT NULL,"
  " triple TEXT NOT NULL,"
  " dataType TEXT NOT NULL,"
  " cell INTEGER NOT NULL,"
  " bottomAtRest REAL,"          // cm, this cell's centerpiece; NULL when not known
  " centerpiece TEXT NOT NULL DEFAULT '',"
  " data BLOB NOT NULL,"         // the bytes of the triple's run data file
  " UNIQUE (experimentID, filename))",
};
constexpr int kSchemaVersion = 1;

struct NamedQuery
{
  const char* name;
  int argument_count;
  const char* sql;
};

// "get_experiment_info_by_runID" returns, by column: 0 experimentID, 1 runID,
// 2 investigatorID, 3 label, 4 rotor, 5 centerpiece, 6 dateUpdated, 7 comment,
// 8 type, 9 bottomAtRest, 10 stretchC0, 11 stretchC1.
constexpr NamedQuery kQueries[] = {
  {"get_experiment_info_by_runID", 2,
   "SELECT experimentID, runID, investigatorID, label, rotor, centerpiece, dateUpdated,"
   " comment, type, bottomAtRest, stretchC0, stretchC1"
   " FROM experiments WHERE runID = ? AND investigatorID = ?"},
  {"get_experiment_desc", 1,
   "SELECT experimentID, runID, type, label, dateUpdated FROM experiments"
   " WHERE investigatorID = ? ORDER BY runID"},
  {"new_experiment", 10,
   "INSERT INTO experiments (runID, investigatorID, label, rotor, centerpiece, comment, type,"
   " bottomAtRest, stretchC0, stretchC1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"},
  {"delete_experiment", 1, "DELETE FROM experiments WHERE experimentID = ?"},
  {"get_rawData_desc", 1,
   "SELECT rawDataID, filename, triple, dataType, cell, bottomAtRest, centerpiece"
   " FROM rawData WHERE experimentID = ? ORDER BY rawDataID"},
  {"get_rawData", 1,
   "SELECT rawDataID, filename, triple, dataType, cell, bottomAtRest, centerpiece, data"
   " FROM rawData WHERE rawDataID = ?"},
  {"new_rawData", 8,
   "INSERT INTO rawData (experimentID, filename, triple, dataType, cell, bottomAtRest,"
   " centerpiece, data) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"},
  {"get_investigators", 0,
   "SELECT investigatorID, name, email, level FROM investigators ORDER BY investigatorID"},
  {"get_investigator_info", 1,
   "SELECT investigatorID, name, email, level FROM investigators WHERE investigatorID = ?"},
  {"new_investigator", 4,
   "INSERT INTO investigators (investigatorID, name, email, level) VALUES (?, ?, ?, ?)"},
};
}  // namespace vt_db_sql
