#include "storage_manager.h"

#include "Common/diagnostics.h"
#include "storage_module_version_verifier.h"
#include "storage_schema.h"
#include "storage_text.h"

namespace {

constexpr const char* kLogSource = "../src/Storage/storage_manager";

// How long a commit waits for readers in other processes to let go.
constexpr int kCommitBusyTimeoutMs = 5000;

struct QueryContext {
  std::map<int, StorageRows>* store;
  int key;
};

}  // namespace

StorageManager* StorageManager::GetInstance() {
  // Never destroyed: the storage worker may still use it while the process
  // exits.  An open write run is committed by the storage facade's exit hook.
  static StorageManager* instance = new StorageManager();
  return instance;
}

StorageManager::~StorageManager() {
  VELTRO_LOG(kLogSource, "enter");
  CloseWriteRun();
  FinalizeStatements();
  if (data_base_ != nullptr) {
    sqlite3_close(data_base_);
    data_base_ = nullptr;
  }
  VELTRO_LOG(kLogSource, "leave");
}

int StorageManager::Initialize(const std::u16string& path) {
  VELTRO_LOG(kLogSource, "enter");
  // A second call never reopens, even after a failed open or a close.
  if (initialized_) return 0;
  initialized_ = true;
  path_ = path;

  // The connection is only ever used by one thread at a time (the storage
  // worker; at exit, the exit hook after the worker ended), so SQLite's own
  // per-call locking is left out.  The UTF-16 path names the same file in
  // UTF-8.
  sqlite3* connection = nullptr;
  const std::string utf8_path = storage::Utf16ToUtf8(path_);
  int ret = sqlite3_open_v2(utf8_path.c_str(), &connection,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (ret != SQLITE_OK) {
    // SQLite hands out a handle even when the open fails; it only serves to
    // read the error.
    sqlite3_close(connection);
    VELTRO_LOG(kLogSource, "sqlite3_open fail! ret:%d", ret);
    return ret;
  }
  data_base_ = connection;

  int result = sqlite3_exec(data_base_, "PRAGMA journal_mode = PERSIST", nullptr, nullptr, nullptr);
  if (result != SQLITE_OK) {
    VELTRO_LOG(kLogSource, "sqlite3_exec(\"PRAGMA journal_mode = PERSIST\") failed. ret:%d", result);
  }
  if (result == SQLITE_NOTADB) {
    // Not a database: nothing may be written over the file, so every later
    // operation must find no connection.
    VELTRO_LOG(kLogSource, "file is not a database; it is left untouched");
    FinalizeStatements();
    sqlite3_close(data_base_);
    data_base_ = nullptr;
    return result;
  }

  // The whole check runs in one transaction: an upgrade is then either
  // complete or absent after a crash, and a new file costs one sync, not one
  // per table.  What was verified before a failure is kept all the same.
  bool in_transaction = sqlite3_exec(data_base_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  int verified = 0;
  {
    storage_module_version_verifier verifier(data_base_, kModuleTableName);
    verified = verifier.VerifyVersion();
  }
  if (in_transaction && sqlite3_exec(data_base_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    VELTRO_LOG(kLogSource, "COMMIT of the schema check failed. msg:%s", sqlite3_errmsg(data_base_));
    sqlite3_exec(data_base_, "ROLLBACK", nullptr, nullptr, nullptr);
    verified = 0;
  }
  if (verified == 0) {
    VELTRO_LOG(kLogSource, "VerifyVersion fatal error!");
    result = 1;
  }
  VELTRO_LOG(kLogSource, "leave");
  return result;
}

int StorageManager::Uninitialize() {
  VELTRO_LOG(kLogSource, "enter");
  int ret = 0;
  if (initialized_ && data_base_ == nullptr) {
    ret = -1;
  } else if (data_base_ != nullptr) {
    CloseWriteRun();
    FinalizeStatements();
    ret = sqlite3_close(data_base_);
    data_base_ = nullptr;
  }
  VELTRO_LOG(kLogSource, "leave");
  return ret;
}

int StorageManager::BeginTransaction(long long id) {
  (void)id;
  return -1;
}

int StorageManager::CommitTransaction(long long id) {
  (void)id;
  return -1;
}

int StorageManager::RollbackTransaction(long long id) {
  (void)id;
  return -1;
}

int StorageManager::ExecSqlite(const char* sql) {
  if (sql == nullptr || data_base_ == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL || statement == NULL");
    return -1;
  }
  int ret = sqlite3_exec(data_base_, sql, nullptr, nullptr, nullptr);
  if (ret != SQLITE_OK) {
    VELTRO_LOG(kLogSource, "sqlerror ret:%d sql:%s msg:%s", ret, sql, sqlite3_errmsg(data_base_));
  }
  return ret;
}

int StorageManager::StoreQueryRow(void* context, int count, char** values, char** names) {
  auto* query = static_cast<QueryContext*>(context);
  StorageRow row;
  for (int i = 0; i < count; ++i) {
    // A NULL value leaves its column out of the row.
    if (names[i] != nullptr && values[i] != nullptr) row[names[i]] = values[i];
  }
  (*query->store)[query->key].push_back(std::move(row));
  return 0;
}

int StorageManager::QuerySqlite(const char* sql, int* key) {
  if (sql == nullptr || key == nullptr || data_base_ == nullptr) return -1;
  QueryContext context{&global_database_infos, *key};
  return sqlite3_exec(data_base_, sql, &StorageManager::StoreQueryRow, &context, nullptr);
}

int StorageManager::GetDatabaseInfo(int key, StorageRows& rows, bool erase) {
  auto found = global_database_infos.find(key);
  if (found == global_database_infos.end()) return 0;
  rows = found->second;
  if (erase) global_database_infos.erase(found);
  return 1;
}

int StorageManager::ExecSqlite(const char* sql, StorageValueList& values) {
  VELTRO_LOG(kLogSource, "enter");
  if (sql == nullptr || data_base_ == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL || sql == NULL");
    values.clear();
    return -1;
  }
  // Catalogue statements are kept prepared; any other text is prepared for
  // this call only.
  int ret = SQLITE_OK;
  const int catalogue_id = CatalogueIdOf(sql);
  sqlite3_stmt* statement = nullptr;
  if (catalogue_id >= 0) {
    statement = AcquireStatement(catalogue_id, ret);
  } else {
    ret = sqlite3_prepare_v2(data_base_, sql, -1, &statement, nullptr);
    if (ret != SQLITE_OK) {
      sqlite3_finalize(statement);
      statement = nullptr;
    }
  }
  if (statement == nullptr) {
    VELTRO_LOG(kLogSource, "sqlite3_prepare fail! ret:%d sql:%s msg:%s", ret, sql, sqlite3_errmsg(data_base_));
    values.clear();
    return ret;
  }
  auto done = [&]() {
    if (catalogue_id >= 0) {
      ReleaseStatement(statement);
    } else {
      sqlite3_finalize(statement);
    }
  };
  ret = BindStatementValue(statement, values);
  values.clear();
  if (ret != SQLITE_OK) {
    VELTRO_LOG(kLogSource, "BindStatementValue fail! ret:%d msg:%s", ret, sqlite3_errmsg(data_base_));
    done();
    return ret;
  }
  ret = sqlite3_step(statement);
  if (ret != SQLITE_DONE) {
    VELTRO_LOG(kLogSource, "sqlite3_step fail! ret:%d msg:%s", ret, sqlite3_errmsg(data_base_));
    done();
    return ret;
  }
  done();
  VELTRO_LOG(kLogSource, "leave");
  return SQLITE_DONE;
}

sqlite3_stmt* StorageManager::AcquireStatement(int statement_id, int& ret) {
  ret = SQLITE_OK;
  const char* sql = GetStatement(statement_id);
  if (data_base_ == nullptr || sql == nullptr) {
    ret = -1;
    return nullptr;
  }
  sqlite3_stmt*& cached = statements_[statement_id];
  if (cached == nullptr) {
    ret = sqlite3_prepare_v2(data_base_, sql, -1, &cached, nullptr);
    if (ret != SQLITE_OK) {
      sqlite3_finalize(cached);
      cached = nullptr;
    }
  }
  return cached;
}

void StorageManager::ReleaseStatement(sqlite3_stmt* statement) {
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

void StorageManager::FinalizeStatements() {
  for (sqlite3_stmt*& statement : statements_) {
    sqlite3_finalize(statement);
    statement = nullptr;
  }
}

int StorageManager::CatalogueIdOf(const char* sql) {
  for (int id = 0; id < kStatementCount; ++id) {
    if (kStatementProfile[id] == sql) return id;
  }
  return -1;
}

std::string StorageManager::ReplaceSqlString(const std::string& sql, const std::string& from,
                                             const std::string& to) {
  std::string copy = sql;
  storage::Replace(copy, from, to);
  return copy;
}

void StorageManager::OpenWriteRun() {
  if (data_base_ == nullptr || write_run_open_) return;
  // Inside a transaction the script opened itself, writes simply join it.
  if (sqlite3_get_autocommit(data_base_) == 0) return;
  int ret = sqlite3_exec(data_base_, "BEGIN", nullptr, nullptr, nullptr);
  if (ret != SQLITE_OK) {
    VELTRO_LOG(kLogSource, "BEGIN of a write run failed. ret:%d msg:%s", ret, sqlite3_errmsg(data_base_));
    return;
  }
  write_run_open_ = true;
}

int StorageManager::CloseWriteRun() {
  if (!write_run_open_) return SQLITE_OK;
  write_run_open_ = false;
  if (data_base_ == nullptr) return SQLITE_OK;
  if (sqlite3_get_autocommit(data_base_) != 0) {
    // SQLite itself rolled the run back (disk full, I/O error): the writes
    // of this run already reported their failure codes.
    VELTRO_LOG(kLogSource, "write run was rolled back by SQLite");
    return SQLITE_ABORT;
  }
  sqlite3_busy_timeout(data_base_, kCommitBusyTimeoutMs);
  int ret = sqlite3_exec(data_base_, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_busy_timeout(data_base_, 0);
  if (ret != SQLITE_OK) {
    VELTRO_LOG(kLogSource, "COMMIT of a write run failed. ret:%d msg:%s", ret, sqlite3_errmsg(data_base_));
    sqlite3_exec(data_base_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return ret;
}
