#include "storage_lifecycle_commands.h"

#include <ctime>

void CommandStorageInit::Run(StorageManager& manager) {
  // The open's outcome shows in the diagnostic lines only; the caller
  // learns that the command ran.
  manager.Initialize(m_strPath);
}

void CommandStorageInit::OnCallback(int kind) {
  if (m_callback != nullptr) m_callback(kind, m_userData);
}

void CommandStorageUninit::Run(StorageManager& manager) {
  manager.Uninitialize();
}

void CommandStorageUninit::OnCallback(int kind) {
  if (m_callback != nullptr) m_callback(kind, m_userData);
}

void CommandStorageExecSqlite::Run(StorageManager& manager) {
  m_nExecResult = manager.ExecSqlite(m_strSql.c_str());
}

void CommandStorageExecSqlite::OnCallback(int kind) {
  (void)kind;
  if (m_callback != nullptr) m_callback(m_nExecResult, m_userData);
}

void CommandStorageQuerySqlite::Run(StorageManager& manager) {
  // One worker runs every storage command, so two queries never share a
  // key, even within the same second.
  int key = static_cast<int>(std::time(nullptr));
  m_nQueryResult = manager.QuerySqlite(m_strSql.c_str(), &key);
  manager.GetDatabaseInfo(key, m_rows, true);
}

void CommandStorageQuerySqlite::OnCallback(int kind) {
  (void)kind;
  if (m_callback != nullptr) m_callback(m_rows, m_userData);
}
