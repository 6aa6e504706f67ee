// Named queries of the database of runs, the same text for every SQL dialect (the
// tables are in vt_db_schema.cpp). Every statement takes its values through positional
// placeholders; nothing is ever pasted into the SQL text.
#pragma once

namespace vt_db_sql
{
struct NamedQuery
{
  const char* name;
  int argument_count;
  const char* sql;
  // For an insert whose key the database makes: that key's column, read back as the
  // new row's ID (by RETURNING in PostgreSQL, from the driver elsewhere).
  const char* generated_key = nullptr;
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
   " bottomAtRest, stretchC0, stretchC1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
   "experimentID"},
  {"delete_experiment", 1, "DELETE FROM experiments WHERE experimentID = ?"},
  {"get_rawData_desc", 1,
   "SELECT rawDataID, filename, triple, dataType, cell, bottomAtRest, centerpiece"
   " FROM rawData WHERE experimentID = ? ORDER BY rawDataID"},
  {"get_rawData", 1,
   "SELECT rawDataID, filename, triple, dataType, cell, bottomAtRest, centerpiece, data"
   " FROM rawData WHERE rawDataID = ?"},
  {"new_rawData", 8,
   "INSERT INTO rawData (experimentID, filename, triple, dataType, cell, bottomAtRest,"
   " centerpiece, data) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
   "rawDataID"},
  {"get_investigators", 0,
   "SELECT investigatorID, name, email, level FROM investigators ORDER BY investigatorID"},
  {"get_investigator_info", 1,
   "SELECT investigatorID, name, email, level FROM investigators WHERE investigatorID = ?"},
  {"new_investigator", 4,
   "INSERT INTO investigators (investigatorID, name, email, level) VALUES (?, ?, ?, ?)"},
};
}  // namespace vt_db_sql
