/*
 * Checks one data table against its column list and repairs it step by step. Verify first runs
 * PreVerify, which creates a missing table with its index, and the check ends there. For an
 * existing table, an older stored version triggers Validate, which appends absent columns with
 * ALTER TABLE. DoVerify then compares each listed column's declared type with what a SELECT over
 * the table reports, and on a mismatch or a failed append it retires the old table and creates a
 * fresh one. `needs_version_save` is only ever set to true here, never cleared.
 */
#include "storage_table_verifier.h"

#include "Common/diagnostics.h"
#include "sqlite3_util.h"

namespace {

constexpr const char* kLogSource = "../src/Storage/storage_table_verifier";

}  // namespace

storage_table_verifier::storage_table_verifier(sqlite3* connection, const char* table_name,
                                               const TableColumnInfo* columns,
                                               const TableVersionProfileItem& profile,
                                               int stored_version)
    : table_name(table_name),
      connection(connection),
      columns(columns),
      stored_version(stored_version),
      profile(profile) {}

int storage_table_verifier::Verify(bool& needs_version_save) {
  VELTRO_LOG(kLogSource, "enter");
  bool created = false;
  if (!PreVerify(created)) {
    VELTRO_LOG(kLogSource, "!PreVerify()");
    return 0;
  }
  if (created) {
    needs_version_save = true;
    // A freshly created table matches by construction, so no column check runs.
    return 1;
  }

  bool force_recreate = false;
  // stored_version is -1 when the table has no Module row, so every profile version of 0 or above
  // takes this path; e.g. profile 3 over stored 2 appends columns and asks for a version save.
  if (profile.schema_version > stored_version) {
    needs_version_save = true;
    // A failed ALTER forces replacement even if the columns present would otherwise pass.
    force_recreate = !Validate();
  }
  if (!DoVerify(force_recreate, needs_version_save)) {
    VELTRO_LOG(kLogSource, "!DoVerify()");
    return 0;
  }
  return 1;
}

bool storage_table_verifier::PreVerify(bool& created) {
  if (Sqlite3Util::ExistsTable(connection, table_name)) return true;
  if (!CreateTable()) {
    VELTRO_LOG(kLogSource, "!CreateTable()");
    return false;
  }
  created = true;
  return true;
}

bool storage_table_verifier::Validate() {
  return AddAllNewColumn();
}

bool storage_table_verifier::DoVerify(bool force_recreate, bool& needs_version_save) {
  // Without a forced rebuild, a passing check returns here and leaves the version flag as it was.
  if (!force_recreate && VerifyColumn()) return true;
  // The old table is retired first because CREATE TABLE fails while a table of that name still
  // exists.
  RetireMismatchedTable();
  CreateTable();
  // The outcome is decided by the check on the new table, so a failed create surfaces here as a
  // failed check.
  if (!VerifyColumn()) {
    VELTRO_LOG(kLogSource, "!VerifyColumn()");
    return false;
  }
  // The table was rebuilt at the current layout, so its Module row must be rewritten.
  needs_version_save = true;
  return true;
}

void storage_table_verifier::RetireMismatchedTable() {
  // An empty table loses nothing when dropped; one with rows is kept whole
  // under a copy name, where the user's data can still be recovered.
  if (Sqlite3Util::CountRows(connection, table_name) == 0) {
    Sqlite3Util::DeleteTable(connection, table_name);
    return;
  }
  std::string copy = Sqlite3Util::SetTableAside(connection, table_name);
  if (copy.empty()) return;
  VELTRO_LOG(kLogSource, "table %s does not match its schema; its rows are kept in table %s",
             table_name.c_str(), copy.c_str());
}

bool storage_table_verifier::GetTableInfo(std::map<std::string, std::string>& info) {
  // Names and declared types come from the prepared statement's metadata, not from the row values.
  std::string sql = "SELECT * FROM " + table_name;
  sqlite3_stmt* statement = nullptr;
  int ret = sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr);
  if (ret != SQLITE_OK) {
    VELTRO_LOG(kLogSource, "sqlite3_prepare16_v2 ret:%d sql_stream:%s", ret, sql.c_str());
    sqlite3_finalize(statement);
    return false;
  }
  ret = sqlite3_step(statement);
  // An empty table still describes its columns.
  if (ret == SQLITE_ROW || ret == SQLITE_DONE) {
    int count = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i) {
      const char* name = sqlite3_column_name(statement, i);
      const char* type = sqlite3_column_decltype(statement, i);
      // A column declared without a type maps to "", which matches only a column_type of "".
      if (name != nullptr) info[name] = type != nullptr ? type : "";
    }
  }
  sqlite3_finalize(statement);
  VELTRO_LOG(kLogSource, "leave");
  return true;
}

bool storage_table_verifier::VerifyColumn() {
  std::map<std::string, std::string> info;
  if (!GetTableInfo(info)) {
    VELTRO_LOG(kLogSource, "!GetTableInfo()");
    return false;
  }
  for (const TableColumnInfo* column = columns; column->column_name != nullptr; ++column) {
    auto found = info.find(column->column_name);
    // Only listed columns are checked, so extra columns in the file pass. Types compare byte for
    // byte, so "INTEGER" and "integer" differ.
    if (found == info.end() || found->second != column->column_type) {
      VELTRO_LOG(kLogSource, "!VerifyColumn()");
      return false;
    }
  }
  return true;
}

bool storage_table_verifier::AddAllNewColumn() {
  std::map<std::string, std::string> info;
  if (!GetTableInfo(info)) {
    VELTRO_LOG(kLogSource, "!GetTableInfo()");
    return false;
  }
  for (const TableColumnInfo* column = columns; column->column_name != nullptr; ++column) {
    // Existing columns are skipped whatever their type; a type mismatch is left for VerifyColumn.
    if (info.count(column->column_name) != 0) continue;
    if (!AddOneColumn(*column)) {
      VELTRO_LOG(kLogSource, "!AddOneColumn()");
      return false;
    }
  }
  return true;
}

bool storage_table_verifier::AddOneColumn(const TableColumnInfo& column) {
  // A column X of type INT on table T gives "ALTER TABLE T ADD X INT".
  std::string sql = "ALTER TABLE " + table_name + " ADD " + column.column_name + " " + column.column_type;
  int ret = sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr);
  if (ret != SQLITE_OK) {
    VELTRO_LOG(kLogSource, "sqlite3_exec failed! ret=%d, sql_stream:%s", ret, sql.c_str());
    return false;
  }
  return true;
}

std::string storage_table_verifier::MakeCreateSqlStatement(std::vector<std::string>& index_columns) const {
  std::string sql = "CREATE TABLE " + table_name + "(";
  bool first = true;
  // Columns appear in list order; indexed columns are collected for the single index built after
  // the table.
  for (const TableColumnInfo* column = columns; column->column_name != nullptr; ++column) {
    if (!first) sql += ",";
    first = false;
    sql += column->column_name;
    sql += " ";
    sql += column->column_type;
    if (column->is_primary_key == 1) sql += " PRIMARY KEY";
    if (column->is_indexed == 1) index_columns.emplace_back(column->column_name);
  }
  sql += ")";
  return sql;
}

bool storage_table_verifier::CreateTable() {
  std::vector<std::string> index_columns;
  std::string sql = MakeCreateSqlStatement(index_columns);
  int ret = sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr);
  if (ret != SQLITE_OK) {
    VELTRO_LOG(kLogSource, "sqlite3_exec failed! ret=%d, sql_stream:%s", ret, sql.c_str());
    return false;
  }
  // A table with no indexed column needs no second statement.
  if (index_columns.empty()) return true;
  // All indexed columns share one index named after the table: for table T with indexed columns a
  // and b, this gives "CREATE INDEX TIndex ON T(a, b)".
  std::string index = "CREATE INDEX " + table_name + "Index " + "ON " + table_name + "(";
  for (size_t i = 0; i < index_columns.size(); ++i) {
    if (i != 0) index += ", ";
    index += index_columns[i];
  }
  index += ")";
  ret = sqlite3_exec(connection, index.c_str(), nullptr, nullptr, nullptr);
  if (ret != SQLITE_OK) {
    VELTRO_LOG(kLogSource, "sqlite3_exec failed! ret=%d, sql_stream:%s", ret, index.c_str());
    return false;
  }
  return true;
}
