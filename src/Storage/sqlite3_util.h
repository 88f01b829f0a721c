// Small table-level helpers over an open SQLite connection, used by the
// schema verifiers.  Storage worker thread only (or any single thread that
// owns the connection).
#pragma once

#include <sqlite3.h>

#include <string>

class Sqlite3Util {
 public:
  // True when a table of that name exists.
  static bool ExistsTable(sqlite3* connection, const std::string& name);

  // Runs "DROP TABLE <name>"; false (logged) on failure.
  static bool DeleteTable(sqlite3* connection, const std::string& name);

  // Renames `name` to a fresh copy name ("<name>_backup_<unix time>", with a
  // counter when that is taken) and drops the copy's own indexes, so that a
  // new table and index of the old names can be created beside it.  Returns
  // the copy's name, or "" (logged) on failure, in which case nothing changed.
  static std::string SetTableAside(sqlite3* connection, const std::string& name);

  // Number of rows in `name`, or -1 when it cannot be counted.
  static long long CountRows(sqlite3* connection, const std::string& name);
};
