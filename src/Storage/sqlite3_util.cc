/*
 * Table-level helpers over an SQLite connection the caller owns: test whether a table exists, drop
 * it, count its rows, or rename it aside under a fresh backup name. Each helper builds its SQL by
 * appending the table name, runs it on the connection, and logs failures under one source tag.
 * SetTableAside relies on ExistsTable to choose an unused name. It then renames the table and
 * drops its indexes inside a single savepoint, so a failure part way leaves the schema as it was.
 */
#include "sqlite3_util.h"

#include <ctime>
#include <vector>

#include "Common/diagnostics.h"

namespace {

constexpr const char* kLogSource = "../src/Storage/sqlite3_util";

}  // namespace

// Counts matching rows in sqlite_master rather than querying the table itself, so a missing table
// is not an error. A failed prepare also yields false, which SetTableAside's name loop then takes
// as a free name.
bool Sqlite3Util::ExistsTable(sqlite3* connection, const std::string& name) {
  std::string sql = "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='" + name + "'";
  sqlite3_stmt* statement = nullptr;
  int ret = sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr);
  if (ret != SQLITE_OK) {
    VELTRO_LOG(kLogSource, "sqlite3_prepare16_v2 failed! ret=%d, sql_stream:%s", ret, sql.c_str());
    sqlite3_finalize(statement);
    return false;
  }
  bool exists = false;
  ret = sqlite3_step(statement);
  if ((ret == SQLITE_ROW || ret == SQLITE_DONE) && sqlite3_column_count(statement) > 0) {
    exists = sqlite3_column_int(statement, 0) > 0;
  }
  sqlite3_finalize(statement);
  return exists;
}

bool Sqlite3Util::DeleteTable(sqlite3* connection, const std::string& name) {
  std::string sql = "DROP TABLE " + name;
  int ret = sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr);
  if (ret != SQLITE_OK) {
    VELTRO_LOG(kLogSource, "DROP TABLE failed! ret=%d, sql_stream:%s msg:%s", ret, sql.c_str(),
               sqlite3_errmsg(connection));
    return false;
  }
  return true;
}

// Returns -1 both when the statement cannot be prepared (for example, no such table) and when
// stepping yields no row. Finalizing a null statement does nothing.
long long Sqlite3Util::CountRows(sqlite3* connection, const std::string& name) {
  std::string sql = "SELECT COUNT(*) FROM " + name;
  sqlite3_stmt* statement = nullptr;
  long long count = -1;
  if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    count = sqlite3_column_int64(statement, 0);
  }
  sqlite3_finalize(statement);
  return count;
}

std::string Sqlite3Util::SetTableAside(sqlite3* connection, const std::string& name) {
  // For table tasks at time T the first candidate is tasks_backup_T. If that is taken, the loop
  // tries tasks_backup_T_2, then tasks_backup_T_3, and so on.
  std::string base = name + "_backup_" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string copy = base;
  for (int counter = 2; ExistsTable(connection, copy); ++counter) {
    copy = base + "_" + std::to_string(counter);
  }

  // The rename and the index drops go together: either the old table is set
  // aside whole, or it stays where it was.
  if (sqlite3_exec(connection, "SAVEPOINT set_table_aside", nullptr, nullptr, nullptr) != SQLITE_OK) {
    VELTRO_LOG(kLogSource, "SAVEPOINT failed! msg:%s", sqlite3_errmsg(connection));
    return std::string();
  }
  std::string rename = "ALTER TABLE " + name + " RENAME TO " + copy;
  int ret = sqlite3_exec(connection, rename.c_str(), nullptr, nullptr, nullptr);
  if (ret != SQLITE_OK) {
    VELTRO_LOG(kLogSource, "sqlite3_exec failed! ret=%d, sql_stream:%s msg:%s", ret, rename.c_str(),
               sqlite3_errmsg(connection));
    sqlite3_exec(connection, "ROLLBACK TO set_table_aside; RELEASE set_table_aside", nullptr, nullptr,
                 nullptr);
    return std::string();
  }

  // Named indexes keep their names when their table is renamed; drop the
  // copy's so that the new table's index can be created under its name.
  std::vector<std::string> indexes;
  sqlite3_stmt* statement = nullptr;
  // Indexes with NULL sql are the automatic ones SQLite makes for UNIQUE and PRIMARY KEY
  // constraints. They cannot be removed with DROP INDEX and stay with the renamed table.
  std::string list = "SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL AND tbl_name=?1";
  if (sqlite3_prepare_v2(connection, list.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(statement, 1, copy.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW) {
      // Names are gathered first and the statement is finalized before any DROP INDEX runs, so the
      // schema is not changed while this query is still stepping.
      indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
  }
  sqlite3_finalize(statement);
  for (const std::string& index : indexes) {
    std::string drop = "DROP INDEX \"" + index + "\"";
    ret = sqlite3_exec(connection, drop.c_str(), nullptr, nullptr, nullptr);
    if (ret != SQLITE_OK) {
      VELTRO_LOG(kLogSource, "sqlite3_exec failed! ret=%d, sql_stream:%s msg:%s", ret, drop.c_str(),
                 sqlite3_errmsg(connection));
      sqlite3_exec(connection, "ROLLBACK TO set_table_aside; RELEASE set_table_aside", nullptr, nullptr,
                   nullptr);
      return std::string();
    }
  }
  // If the release fails, the savepoint is rolled back and released so the rename and drops are
  // undone, and the empty string reports the failure.
  ret = sqlite3_exec(connection, "RELEASE set_table_aside", nullptr, nullptr, nullptr);
  if (ret != SQLITE_OK) {
    VELTRO_LOG(kLogSource, "RELEASE failed! ret=%d msg:%s", ret, sqlite3_errmsg(connection));
    sqlite3_exec(connection, "ROLLBACK TO set_table_aside; RELEASE set_table_aside", nullptr, nullptr,
                 nullptr);
    return std::string();
  }
  return copy;
}
