/*
 * Reads, when constructed, the stored version of each profiled table from the version table into
 * version_map; VerifyVersion then walks the profile list in order, handing each table and its
 * stored version (or -1) to a storage_table_verifier. Whenever a table verifier asks for it,
 * SaveTableVersionInfo creates the version table if needed and inserts or updates that table's
 * row. The insert and update statements are prepared on first need, reused for later tables and
 * finalized by the destructor. version_map, filled before VerifyVersion can run, decides both the
 * stored version and the choice of insert or update.
 */
#include "storage_module_version_verifier.h"

#include "Common/diagnostics.h"
#include "sqlite3_util.h"
#include "storage_table_verifier.h"

namespace {

constexpr const char* kLogSource = "../src/Storage/storage_module_version_verifier";

}  // namespace

storage_module_version_verifier::storage_module_version_verifier(sqlite3* connection,
                                                                 const char* version_table_name)
    : connection(connection), version_table_name(version_table_name) {
  LoadVersionInfo();
}

storage_module_version_verifier::~storage_module_version_verifier() {
  // Either statement may never have been prepared; finalizing a null statement does nothing in
  // SQLite.
  sqlite3_finalize(insert_version_stmt);
  sqlite3_finalize(update_version_stmt);
}

void storage_module_version_verifier::LoadVersionInfo() {
  // For profile names Tasks and Files the text becomes SELECT Name,Version FROM <table> WHERE Name
  // IN ('Tasks','Files'); the loop stops at the entry whose table_name is null, and count ends as
  // the number of names joined.
  std::string sql = "SELECT Name,Version FROM " + version_table_name + " WHERE Name IN (";
  int count = 0;
  for (const TableVersionProfileItem* item = kTableVersionProfileItems; item->table_name != nullptr;
       ++item, ++count) {
    if (count != 0) sql += ",";
    sql += "'";
    sql += item->table_name;
    sql += "'";
  }
  sql += ")";
  VELTRO_LOG(kLogSource, "Profile item count = %d", count);

  sqlite3_stmt* statement = nullptr;
  int ret = sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr);
  if (ret != SQLITE_OK) {
    // Always so in a new file, which has no Module table yet.
    VELTRO_LOG(kLogSource, "sqlite3_prepare failed! ret=%d sql=%s, msg=%s", ret, sql.c_str(),
               sqlite3_errmsg(connection));
    sqlite3_finalize(statement);
    return;
  }
  // A step error ends the loop like the end of rows, leaving only the versions read so far.
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(statement, 0);
    if (name == nullptr) continue;
    // A repeated name keeps the version of its last row; a NULL version reads as 0.
    version_map[reinterpret_cast<const char*>(name)] = sqlite3_column_int(statement, 1);
  }
  sqlite3_finalize(statement);
}

int storage_module_version_verifier::GetDbModuleVersion(const std::string& table_name) const {
  auto found = version_map.find(table_name);
  if (found == version_map.end()) {
    VELTRO_LOG(kLogSource, "Return = -1");
    return -1;
  }
  VELTRO_LOG(kLogSource, "Return = %d", found->second);
  return found->second;
}

int storage_module_version_verifier::VerifyVersion() {
  VELTRO_LOG(kLogSource, "enter");
  for (const TableVersionProfileItem* item = kTableVersionProfileItems; item->table_name != nullptr;
       ++item) {
    // -1 tells the table verifier that no version is stored for this table.
    int stored_version = GetDbModuleVersion(item->table_name);
    storage_table_verifier verifier(connection, item->table_name, item->columns, *item, stored_version);
    bool needs_version_save = false;
    if (verifier.Verify(needs_version_save) == 0) {
      VELTRO_LOG(kLogSource, "leave");
      return 0;
    }
    // A version row that cannot be written only means the next open takes
    // the upgrade path again, which is harmless.
    if (needs_version_save) SaveTableVersionInfo(*item);
  }
  VELTRO_LOG(kLogSource, "leave");
  return 1;
}

bool storage_module_version_verifier::CreateTable() {
  if (Sqlite3Util::ExistsTable(connection, version_table_name)) return true;
  int ret = sqlite3_exec(connection, kModuleTableCreateSql, nullptr, nullptr, nullptr);
  if (ret != SQLITE_OK) {
    VELTRO_LOG(kLogSource, "CreateTable failed! ret=%d, sql_stream:%s", ret, kModuleTableCreateSql);
    return false;
  }
  return true;
}

bool storage_module_version_verifier::SaveTableVersionInfo(const TableVersionProfileItem& profile) {
  if (!CreateTable()) {
    VELTRO_LOG(kLogSource, "CreateTable failed! table_name:%s", profile.table_name);
    return false;
  }
  auto found = version_map.find(profile.table_name);
  sqlite3_stmt* statement = nullptr;
  // version_map holds only the rows read at construction and saving a row does not add to it, so
  // insert or update is chosen from that snapshot.
  bool inserting = found == version_map.end();
  if (inserting) {
    if (insert_version_stmt == nullptr) {
      std::string sql = "INSERT INTO " + version_table_name + " VALUES(?1,?2,?3)";
      int ret = sqlite3_prepare_v2(connection, sql.c_str(), -1, &insert_version_stmt, nullptr);
      if (ret != SQLITE_OK) {
        VELTRO_LOG(kLogSource, "sqlite3_prepare insert_version fail! ret:%d, sql_stream:%s", ret, sql.c_str());
        sqlite3_finalize(insert_version_stmt);
        insert_version_stmt = nullptr;
        return false;
      }
    }
    statement = insert_version_stmt;
    // Names are stored without a NUL: they are compared with quoted literals.
    sqlite3_bind_text(statement, 1, profile.table_name, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(statement, 2, profile.schema_version);
    sqlite3_bind_int(statement, 3, 0);
  } else if (found->second == profile.schema_version) {
    VELTRO_LOG(kLogSource, "Item save skiped");
    return true;
  } else {
    if (update_version_stmt == nullptr) {
      std::string sql = "UPDATE " + version_table_name + " SET Version=?2 WHERE Name=?1";
      int ret = sqlite3_prepare_v2(connection, sql.c_str(), -1, &update_version_stmt, nullptr);
      if (ret != SQLITE_OK) {
        VELTRO_LOG(kLogSource, "sqlite3_prepare update_version fail! ret:%d, sql_stream:%s", ret, sql.c_str());
        sqlite3_finalize(update_version_stmt);
        update_version_stmt = nullptr;
        return false;
      }
    }
    statement = update_version_stmt;
    sqlite3_bind_text(statement, 1, profile.table_name, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(statement, 2, profile.schema_version);
  }

  // On failure the statement is still reset so the cached statement can be bound again for the
  // next table, whose binds overwrite these.
  int ret = sqlite3_step(statement);
  if (ret != SQLITE_DONE) {
    sqlite3_reset(statement);
    return false;
  }
  // The row is already written once the step reports done, so a failing reset is only logged and
  // the save still counts as success.
  ret = sqlite3_reset(statement);
  if (ret != SQLITE_OK) {
    VELTRO_LOG(kLogSource, inserting ? "sqlite3_reset insert_version fail! ret:%d"
                                     : "sqlite3_reset update_version fail! ret:%d",
               ret);
  }
  return true;
}
