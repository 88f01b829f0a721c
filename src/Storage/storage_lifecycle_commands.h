// Storage commands that open and close the database and run the script's
// raw SQL.  Created on the loop thread, executed on the storage worker,
// answered on the loop thread (see storage_command_bases.h).
#pragma once

#include <string>

#include "async_storage_interface.h"
#include "storage_command_bases.h"

// As a read command it commits any open write run before Initialize runs.
class CommandStorageInit : public StorageReadCommand<2> {
 public:
  CommandStorageInit(std::u16string path, StorageResultCallback callback, void* userData)
      : m_strPath(std::move(path)), m_callback(callback), m_userData(userData) {}
  // Passes the pipeline's kind straight through with the stored user data. Nothing is reported
  // when no callback was given.
  void OnCallback(int kind) override;

 protected:
  void Run(StorageManager& manager) override;

 private:
  std::u16string m_strPath;
  StorageResultCallback m_callback;
  void* m_userData;
};

class CommandStorageUninit : public StorageReadCommand<3> {
 public:
  // Same shape as the init command: it commits an open write run, then closes the database.
  CommandStorageUninit(StorageResultCallback callback, void* userData) : m_callback(callback), m_userData(userData) {}
  void OnCallback(int kind) override;

 protected:
  void Run(StorageManager& manager) override;

 private:
  StorageResultCallback m_callback;
  void* m_userData;
};

// The three transaction commands carry an id and have no effect.
template <int N>
class CommandStorageTransaction : public StorageReadCommand<N> {
 public:
  explicit CommandStorageTransaction(long long id) : m_nId(id) {}

 protected:
  // Handed unchanged to the manager's matching transaction call.
  long long m_nId;
};

class CommandStorageBeginTransaction : public CommandStorageTransaction<4> {
 public:
  using CommandStorageTransaction::CommandStorageTransaction;

 protected:
  // Each transaction command still runs as a read command, so an open write run is committed
  // before the manager call.
  void Run(StorageManager& manager) override { manager.BeginTransaction(m_nId); }
};

class CommandStorageCommitTransaction : public CommandStorageTransaction<5> {
 public:
  using CommandStorageTransaction::CommandStorageTransaction;

 protected:
  void Run(StorageManager& manager) override { manager.CommitTransaction(m_nId); }
};

class CommandStorageRollbackTransaction : public CommandStorageTransaction<5> {
 public:
  using CommandStorageTransaction::CommandStorageTransaction;

 protected:
  void Run(StorageManager& manager) override { manager.RollbackTransaction(m_nId); }
};

class CommandStorageExecSqlite : public StorageReadCommand<7> {
 public:
  CommandStorageExecSqlite(std::string sql, StorageResultCallback callback, void* userData)
      : m_strSql(std::move(sql)), m_callback(callback), m_userData(userData) {}
  // Delivers the ExecSqlite return value in the first callback argument instead of the pipeline
  // kind.
  void OnCallback(int kind) override;

 protected:
  void Run(StorageManager& manager) override;

 private:
  std::string m_strSql;
  int m_nExecResult = -1;  // stays -1 when never executed
  StorageResultCallback m_callback;
  void* m_userData;
};

class CommandStorageQuerySqlite : public StorageReadCommand<8> {
 public:
  CommandStorageQuerySqlite(std::string sql, StorageRowsCallback callback, void* userData)
      : m_strSql(std::move(sql)), m_callback(callback), m_userData(userData) {}
  // Delivers the rows gathered under the query's key. The pipeline kind is not passed on.
  void OnCallback(int kind) override;

 protected:
  void Run(StorageManager& manager) override;

 private:
  std::string m_strSql;
  // Filled on the worker by GetDatabaseInfo for the key that QuerySqlite was given, then handed to
  // the callback on the loop thread.
  StorageRows m_rows;
  int m_nQueryResult = 0;  // kept, not delivered
  StorageRowsCallback m_callback;
  void* m_userData;
};
