// The shared body of StorageManager's single-statement updates: prepare the
// catalogue statement, let the caller bind its parameters, step once,
// reset.  Private to the storage library; storage worker thread.
#pragma once

#include "Common/diagnostics.h"
#include "storage_manager.h"
#include "storage_statements.h"

constexpr const char* kStorageManagerLogSource = "../src/Storage/storage_manager";

// Returns 101 when the statement ran through (also when no row matched), the
// code of a failing prepare or step, or -1 without a connection.
template <typename Bind>
int StorageManager::RunUpdate(int statement_id, Bind bind) {
  if (data_base_ == nullptr) {
    VELTRO_LOG(kStorageManagerLogSource, "data_base_ == NULL");
    return -1;
  }
  const char* sql = GetStatement(statement_id);
  if (sql == nullptr) {
    VELTRO_LOG(kStorageManagerLogSource, "Statement is not found, statement: %d", statement_id);
    return -1;
  }
  int ret = SQLITE_OK;
  sqlite3_stmt* statement = AcquireStatement(statement_id, ret);
  if (statement == nullptr) {
    VELTRO_LOG(kStorageManagerLogSource, "sqlerror ret:%d; sql: %s msg:%s", ret, sql, sqlite3_errmsg(data_base_));
    return ret;
  }
  bind(statement);
  ret = sqlite3_step(statement);
  if (ret != SQLITE_DONE) VELTRO_LOG(kStorageManagerLogSource, "sqlite3_step fail, ret:%d", ret);
  ReleaseStatement(statement);
  return ret;
}

// Binds a text with its terminating NUL, as every stored text carries it.
inline int BindStoredText(sqlite3_stmt* statement, int index, const char* text, size_t length) {
  return sqlite3_bind_text(statement, index, text, static_cast<int>(length + 1), SQLITE_TRANSIENT);
}

inline int BindStoredText(sqlite3_stmt* statement, int index, const std::string& text) {
  return BindStoredText(statement, index, text.c_str(), text.size());
}

inline int BindBlob(sqlite3_stmt* statement, int index, const std::string& bytes) {
  return sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}
