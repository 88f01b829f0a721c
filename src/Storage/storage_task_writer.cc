// StorageManager: storing, updating and deleting task rows.
#include <cmath>
#include <limits>
#include <memory>

#include "Common/secret_mask.h"
#include "storage_manager_update.h"
#include "storage_statements.h"

namespace {

// Every diagnostic line here uses the storage manager's shared log source.
constexpr const char* kLogSource = kStorageManagerLogSource;

// The value as a diagnostic line may show it: masked when the statement
// writes a password or cookie column (the caller picks the statement).
std::string ValueForLog(int statement_id, const std::string& value) {
  // Masking depends on the statement's SQL containing "Password" or "Cookie" (case matters), not
  // on the value. An unknown statement id returns the value unmasked.
  const char* statement = GetStatement(statement_id);
  if (statement == nullptr) return value;
  const std::string text(statement);
  if (text.find("Password") == std::string::npos && text.find("Cookie") == std::string::npos) return value;
  return veltro::MaskSecret(value);
}

std::string TextWithNul(std::string text) {
  // The appended NUL is stored as part of the blob. For example, "abc" is stored as 4 bytes. Used
  // for UserData and SubTaskOrder.
  text.push_back('\0');
  return text;
}

// A double as the 64-bit integer it stands for, truncated toward zero; NaN
// gives 0 and values beyond the range saturate.
long long TruncateToInt64(double value) {
  // These checks must come before the cast: in C++, converting NaN or an out-of-range double to an
  // integer is undefined behavior.
  if (std::isnan(value)) return 0;
  // 9223372036854775807.0 rounds to 2^63, one past the maximum, so ">=" catches every value that
  // does not fit. For example, 1e19 gives max and -3.9 gives -3.
  if (value >= 9223372036854775807.0) return std::numeric_limits<long long>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<long long>::min();
  return static_cast<long long>(value);
}

}  // namespace

// Takes ownership of `data`; null returns -1 without logging "leave". Release moves each text
// field out, so the record's strings are emptied rather than copied. The 21 values go to
// parameters 1 to 21 in order.
int StorageManager::CreateTaskBase(InsertTaskBaseData* data) {
  VELTRO_LOG(kLogSource, "enter");
  if (data == nullptr) return -1;
  std::unique_ptr<InsertTaskBaseData> record(data);
  StorageValueList values;
  values.reserve(21);
  values.push_back(StorageValue::Int64(1, record->TaskId));
  values.push_back(StorageValue::Int32(2, record->Type));
  values.push_back(StorageValue::Int32(3, record->Status));
  values.push_back(StorageValue::Text(4, record->SavePath.Release()));
  values.push_back(StorageValue::Int64(5, record->CreationTime));
  values.push_back(StorageValue::Text(6, record->Url.Release()));
  values.push_back(StorageValue::Text(7, record->ReferenceUrl.Release()));
  values.push_back(StorageValue::Int64(8, record->ResourceSize));
  values.push_back(StorageValue::Text(9, record->Name.Release()));
  // Exactly 20 raw bytes are read from Cid and from Gcid each.
  values.push_back(StorageValue::Blob(10, std::string(reinterpret_cast<const char*>(record->Cid), 20)));
  values.push_back(StorageValue::Blob(11, std::string(reinterpret_cast<const char*>(record->Gcid), 20)));
  values.push_back(StorageValue::Text(12, record->Description.Release()));
  values.push_back(StorageValue::Int32(13, record->CategoryId));
  values.push_back(StorageValue::Int32(14, record->NamingType));
  values.push_back(StorageValue::Int32(15, record->OpenOnComplete));
  values.push_back(StorageValue::Int32(16, record->OwnerProductId));
  values.push_back(StorageValue::Blob(17, TextWithNul(record->UserData.Release())));
  values.push_back(StorageValue::Int64(18, record->GroupTaskId));
  values.push_back(StorageValue::Int32(19, record->DownloadSubTask));
  values.push_back(StorageValue::Text(20, record->ProductInfo.Release()));
  values.push_back(StorageValue::Text(21, record->Origin.Release()));
  // The record is freed before the SQL runs; the values already own their bytes.
  record.reset();
  int ret = ExecSqlite(GetStatement(kStmtInsertTaskBase), values);
  VELTRO_LOG(kLogSource, "leave");
  return ret;
}

// Same pattern as CreateTaskBase, with seven values in parameter order. Cookie is stored as plain
// text.
int StorageManager::CreateP2spTask(InsertP2spTaskData* data) {
  VELTRO_LOG(kLogSource, "enter");
  if (data == nullptr) return -1;
  std::unique_ptr<InsertP2spTaskData> record(data);
  StorageValueList values;
  values.reserve(7);
  values.push_back(StorageValue::Int64(1, record->TaskId));
  values.push_back(StorageValue::Text(2, record->Cookie.Release()));
  values.push_back(StorageValue::Int32(3, record->UseOriginResourceOnly));
  values.push_back(StorageValue::Int32(4, record->OriginResourceThreadCount));
  values.push_back(StorageValue::Int32(5, record->DownloadSpeedLimit));
  values.push_back(StorageValue::Int32(6, record->FileNameFixed));
  values.push_back(StorageValue::Text(7, record->DisplayUrl.Release()));
  record.reset();
  int ret = ExecSqlite(GetStatement(kStmtInsertP2spTask), values);
  VELTRO_LOG(kLogSource, "leave");
  return ret;
}

// Binds directly on a statement from AcquireStatement and returns the raw step result, so success
// is SQLITE_DONE, not 0. Because the record is owned from the first line, it is freed on every
// return path, including the one with no connection.
int StorageManager::CreateBtTask(InsertBtTaskData* data) {
  std::unique_ptr<InsertBtTaskData> record(data);
  if (data_base_ == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL");
    return -1;
  }
  if (!record) return -1;
  const char* sql = GetStatement(kStmtInsertBtTask);
  int ret = SQLITE_OK;
  sqlite3_stmt* statement = AcquireStatement(CatalogueIdOf(sql), ret);
  if (statement == nullptr) {
    VELTRO_LOG(kLogSource, "sqlerror ret:%d; sql: %s msg:%s", ret, sql, sqlite3_errmsg(data_base_));
    return ret;
  }
  sqlite3_bind_int64(statement, 1, record->TaskId);
  BindStoredText(statement, 2, record->SeedFile.str());
  // An info id that is not valid hex (odd length or a non-hex character) binds an empty blob
  // instead of failing.
  BindBlob(statement, 3, storage::HexStringToBytes(record->InfoId.str()));
  BindStoredText(statement, 4, record->Tracker.str());
  BindStoredText(statement, 5, record->DisplayName.str());
  ret = sqlite3_step(statement);
  if (ret != SQLITE_DONE) {
    VELTRO_LOG(kLogSource, "sqlite3_step fail, ret:%d msg:%s", ret, sqlite3_errmsg(data_base_));
  }
  // The statement is handed back through ReleaseStatement rather than finalized.
  ReleaseStatement(statement);
  return ret;
}

// Nine values are bound to parameters 1 to 9 in the order shown.
int StorageManager::CreateBtFile(InsertBtFileData* data) {
  VELTRO_LOG(kLogSource, "enter");
  if (data == nullptr) return -1;
  std::unique_ptr<InsertBtFileData> record(data);
  StorageValueList values;
  values.reserve(9);
  values.push_back(StorageValue::Int64(1, record->BtTaskId));
  values.push_back(StorageValue::Int32(2, record->Status));
  values.push_back(StorageValue::Int32(3, record->FileIndex));
  values.push_back(StorageValue::Int32(4, record->Visible));
  values.push_back(StorageValue::Int32(5, record->Download));
  values.push_back(StorageValue::Text(6, record->FilePath.Release()));
  values.push_back(StorageValue::Text(7, record->FileName.Release()));
  values.push_back(StorageValue::Int64(8, record->FileSize));
  values.push_back(StorageValue::Int64(9, record->FileOffset));
  record.reset();
  int ret = ExecSqlite(GetStatement(kStmtInsertBtFile), values);
  VELTRO_LOG(kLogSource, "leave");
  return ret;
}

// Works like CreateBtTask: success is SQLITE_DONE, and the record is freed on every path.
int StorageManager::CreateEmuleTask(InsertEmuleTaskData* data) {
  std::unique_ptr<InsertEmuleTaskData> record(data);
  if (data_base_ == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL");
    return -1;
  }
  if (!record) return -1;
  const char* sql = GetStatement(kStmtInsertEmuleTask);
  int ret = SQLITE_OK;
  sqlite3_stmt* statement = AcquireStatement(CatalogueIdOf(sql), ret);
  if (statement == nullptr) {
    VELTRO_LOG(kLogSource, "sqlerror ret:%d; sql: %s msg:%s", ret, sql, sqlite3_errmsg(data_base_));
    return ret;
  }
  sqlite3_bind_int64(statement, 1, record->TaskId);
  // The file hash follows the same hex rule, so invalid hex binds an empty blob.
  BindBlob(statement, 2, storage::HexStringToBytes(record->FileHash.str()));
  BindStoredText(statement, 3, record->ConfigureFilePath.str());
  ret = sqlite3_step(statement);
  if (ret != SQLITE_DONE) VELTRO_LOG(kLogSource, "sqlite3_step fail, ret:%d", ret);
  ReleaseStatement(statement);
  return ret;
}

int StorageManager::CreateGroupTask(InsertGroupTaskData* data) {
  VELTRO_LOG(kLogSource, "enter");
  if (data == nullptr) return -1;
  std::unique_ptr<InsertGroupTaskData> record(data);
  StorageValueList values;
  values.push_back(StorageValue::Int64(1, record->TaskId));
  // SubTaskOrder is stored as a blob that ends with a NUL.
  values.push_back(StorageValue::Blob(2, TextWithNul(record->SubTaskOrder.Release())));
  values.push_back(StorageValue::Int32(3, record->DownloadingSubTaskCount));
  values.push_back(StorageValue::Int32(4, record->SmartMoveTimeout));
  record.reset();
  int ret = ExecSqlite(GetStatement(kStmtInsertGroupTask), values);
  VELTRO_LOG(kLogSource, "leave");
  return ret;
}

int StorageManager::CreateMagnetTask(InsertMagnetTaskData* data) {
  VELTRO_LOG(kLogSource, "enter");
  if (data == nullptr) return -1;
  std::unique_ptr<InsertMagnetTaskData> record(data);
  StorageValueList values;
  // Only the task id is passed.
  values.push_back(StorageValue::Int64(1, record->TaskId));
  record.reset();
  // The catalogue has no valid statement for magnet tasks: this fails at the
  // prepare step and changes nothing.
  int ret = ExecSqlite(GetStatement(kStmtInsertMagnetTask), values);
  VELTRO_LOG(kLogSource, "leave");
  return ret;
}

// `statement_id` picks the update. That statement must take the value as parameter 1 and the task
// id as parameter 2. Returns -1 with no connection, otherwise RunUpdate's result.
int StorageManager::SetTaskBaseInfo(long long task_id, int statement_id, int value) {
  VELTRO_LOG(kLogSource, "enter");
  if (data_base_ == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL");
    return -1;
  }
  VELTRO_LOG(kLogSource, "taskid: %lld; statement: %d; value: %d", task_id, statement_id, value);
  return RunUpdate(statement_id, [&](sqlite3_stmt* statement) {
    sqlite3_bind_int(statement, 1, value);
    sqlite3_bind_int64(statement, 2, task_id);
  });
}

// Same as the int overload, but the value is bound as a 64-bit integer.
int StorageManager::SetTaskBaseInfo(long long task_id, int statement_id, long long value) {
  VELTRO_LOG(kLogSource, "enter");
  if (data_base_ == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL");
    return -1;
  }
  VELTRO_LOG(kLogSource, "taskid: %lld; statement: %d; value: %lld", task_id, statement_id, value);
  return RunUpdate(statement_id, [&](sqlite3_stmt* statement) {
    sqlite3_bind_int64(statement, 1, value);
    sqlite3_bind_int64(statement, 2, task_id);
  });
}

int StorageManager::SetTaskBaseInfo(long long task_id, int statement_id, double value) {
  // Doubles are stored as truncated 64-bit integers. For example, 2.9 gives 2, -2.9 gives -2 and
  // NaN gives 0. The connection check happens in the overload called here.
  return SetTaskBaseInfo(task_id, statement_id, TruncateToInt64(value));
}

// A null value returns -1 before anything is logged. The length comes from the C-string length, so
// the text ends at its first NUL.
int StorageManager::SetTaskBaseInfo(long long task_id, int statement_id, const char* value) {
  VELTRO_LOG(kLogSource, "enter");
  if (data_base_ == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL");
    return -1;
  }
  if (value == nullptr) {
    VELTRO_LOG(kLogSource, "value == NULL, taskid: %lld; statement: %d", task_id, statement_id);
    return -1;
  }
  // The logged value is masked when the statement writes a password or cookie column.
  VELTRO_LOG(kLogSource, "taskid: %lld; statement: %d; value: %s", task_id, statement_id,
             ValueForLog(statement_id, value).c_str());
  return RunUpdate(statement_id, [&](sqlite3_stmt* statement) {
    BindStoredText(statement, 1, value, std::char_traits<char>::length(value));
    sqlite3_bind_int64(statement, 2, task_id);
  });
}

// This overload treats its argument as hex and binds the decoded bytes; text that is not valid hex
// becomes an empty blob. A string literal selects the const char* overload instead, while a
// std::string object selects this one.
int StorageManager::SetTaskBaseInfo(long long task_id, int statement_id, const std::string& hex_value) {
  VELTRO_LOG(kLogSource, "enter");
  if (data_base_ == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL");
    return -1;
  }
  VELTRO_LOG(kLogSource, "taskid: %lld; statement: %d; value: %s", task_id, statement_id,
             ValueForLog(statement_id, hex_value).c_str());
  return RunUpdate(statement_id, [&](sqlite3_stmt* statement) {
    BindBlob(statement, 1, storage::HexStringToBytes(hex_value));
    sqlite3_bind_int64(statement, 2, task_id);
  });
}

int StorageManager::SaveTaskUserData(long long task_id, const std::string& data) {
  // Neither the connection is checked nor the data masked; the user data is logged in full.
  VELTRO_LOG(kLogSource, "taskid: %lld; value: %s", task_id, data.c_str());
  return RunUpdate(kStmtUpdateTaskUserData, [&](sqlite3_stmt* statement) {
    // Stored with a trailing NUL, the same way CreateTaskBase stores UserData.
    BindBlob(statement, 1, TextWithNul(data));
    sqlite3_bind_int64(statement, 2, task_id);
  });
}

int StorageManager::SetTaskChannelInfo(long long task_id, long long origin, long long p2p, long long p2s,
                                       long long offline, long long free_dcdn) {
  VELTRO_LOG(kLogSource, "enter");
  // The five channel values are bound to parameters 1 to 5 in order, and the task id to parameter
  // 6.
  return RunUpdate(kStmtUpdateTaskChannelInfo, [&](sqlite3_stmt* statement) {
    sqlite3_bind_int64(statement, 1, origin);
    sqlite3_bind_int64(statement, 2, p2p);
    sqlite3_bind_int64(statement, 3, p2s);
    sqlite3_bind_int64(statement, 4, offline);
    sqlite3_bind_int64(statement, 5, free_dcdn);
    sqlite3_bind_int64(statement, 6, task_id);
  });
}

int StorageManager::SetP2spTaskUseOriginOnly(long long task_id, int value) {
  VELTRO_LOG(kLogSource, "enter");
  return RunUpdate(kStmtUpdateP2spOriginOnly, [&](sqlite3_stmt* statement) {
    sqlite3_bind_int(statement, 1, value);
    sqlite3_bind_int64(statement, 2, task_id);
  });
}

int StorageManager::SetP2spTaskOriginThreadCount(long long task_id, int value) {
  VELTRO_LOG(kLogSource, "enter");
  return RunUpdate(kStmtUpdateP2spOriginThreadCount, [&](sqlite3_stmt* statement) {
    sqlite3_bind_int(statement, 1, value);
    sqlite3_bind_int64(statement, 2, task_id);
  });
}

int StorageManager::SetBtTaskSeedFile(long long task_id, const std::string& path) {
  VELTRO_LOG(kLogSource, "enter");
  // The seed file path is stored as text; the task id is parameter 2.
  return RunUpdate(kStmtUpdateBtTaskSeedFile, [&](sqlite3_stmt* statement) {
    BindStoredText(statement, 1, path);
    sqlite3_bind_int64(statement, 2, task_id);
  });
}

// Returns 0 whenever the statement ran, whatever its step result. Only a missing connection or an
// unknown statement id (-1), or an acquire failure (its code), report an error.
int StorageManager::DestroyTask(long long task_id, int statement_id) {
  if (data_base_ == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL");
    return -1;
  }
  VELTRO_LOG(kLogSource, "taskid: %lld; statement: %d", task_id, statement_id);
  const char* sql = GetStatement(statement_id);
  if (sql == nullptr) {
    VELTRO_LOG(kLogSource, "Statement is not found, statement: %d", statement_id);
    return -1;
  }
  int ret = SQLITE_OK;
  sqlite3_stmt* statement = AcquireStatement(CatalogueIdOf(sql), ret);
  if (statement == nullptr) {
    VELTRO_LOG(kLogSource, "sqlerror ret:%d; sql: %s msg:%s", ret, sql, sqlite3_errmsg(data_base_));
    return ret;
  }
  // Only parameter 1 is bound, so the chosen statement must take the task id alone.
  sqlite3_bind_int64(statement, 1, task_id);
  // Deleting what is not there is fine; the outcome is only logged.
  ret = sqlite3_step(statement);
  if (ret != SQLITE_DONE) VELTRO_LOG(kLogSource, "sqlite3_step fail, ret:%d", ret);
  ReleaseStatement(statement);
  return 0;
}
