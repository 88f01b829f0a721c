// storage_module_version_verifier: runs the schema check of every data table
// when the database is opened, and keeps the Module table (one version row
// per data table) up to date.
//
// Lives only during StorageManager::Initialize, on the storage worker
// thread.  Borrows the connection; owns its two prepared statements.
#pragma once

#include <sqlite3.h>

#include <map>
#include <string>

#include "storage_schema.h"

class storage_module_version_verifier {
 public:
  // Reads the stored versions at once; a missing or unreadable Module table
  // counts as "no versions stored".
  storage_module_version_verifier(sqlite3* connection, const char* version_table_name);
  ~storage_module_version_verifier();
  storage_module_version_verifier(const storage_module_version_verifier&) = delete;
  storage_module_version_verifier& operator=(const storage_module_version_verifier&) = delete;

  // Verifies the tables in profile order: 1 when all verified, 0 at the
  // first that failed (later tables are not examined).
  int VerifyVersion();

  // The stored version of a table, -1 when it has none.
  int GetDbModuleVersion(const std::string& table_name) const;

  // Writes the table's Module row (insert, update, or nothing when equal).
  bool SaveTableVersionInfo(const TableVersionProfileItem& profile);

 private:
  void LoadVersionInfo();
  bool CreateTable();

  sqlite3* connection;
  std::string version_table_name;
  std::map<std::string, int> version_map;
  sqlite3_stmt* insert_version_stmt = nullptr;
  sqlite3_stmt* update_version_stmt = nullptr;
};
