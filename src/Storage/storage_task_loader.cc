// StorageManager: loading task rows, their details and BitTorrent files.
#include "storage_column_reader.h"
#include "storage_manager_update.h"

using storage::ColumnBytes;
using storage::ColumnHex;
using storage::ColumnInt;
using storage::ColumnInt64;
using storage::ColumnString;
using storage::ColumnText;

namespace {

constexpr const char* kLogSource = kStorageManagerLogSource;
// Content hashes are 20 bytes and are read back as hex text.
constexpr size_t kContentHashBytes = 20;
// eMule file hashes are 16 bytes.
constexpr size_t kEmuleHashBytes = 16;

// Times written in an older packed form (seconds shifted left by 24 bits)
// come back as milliseconds.
long long NormalizeTime(long long value) {
  // Values above 10^13 are taken as packed. For example, 1,000,000,000 seconds shifted left 24
  // bits is about 1.68e16; shifting right 24 and multiplying by 1000 gives 1,000,000,000,000.
  // Smaller values pass through unchanged.
  if (value > 10000000000000LL) return (value >> 24) * 1000;
  return value;
}

// Indexes 0 to 33 follow the select list of statement 14 one to one, so adding a column means
// changing both. ProductInfo is not read.
void ReadTaskBaseRow(sqlite3_stmt* row, LoadTaskBaseCallBackData& task) {
  task.TaskId = ColumnInt64(row, 0);
  task.Type = ColumnInt(row, 1);
  task.Status = ColumnInt(row, 2);
  ColumnText(row, 3, task.SavePath);
  task.TotalReceiveSize = ColumnInt64(row, 4);
  task.TotalReceiveValidSize = ColumnInt64(row, 5);
  // Creation, completion and removal times go through NormalizeTime; DownloadingPeriod does not.
  task.CreationTime = NormalizeTime(ColumnInt64(row, 6));
  task.FileCreated = ColumnInt(row, 7);
  task.CompletionTime = NormalizeTime(ColumnInt64(row, 8));
  task.DownloadingPeriod = ColumnInt64(row, 9);
  task.FailureErrorCode = ColumnInt(row, 10);
  ColumnText(row, 11, task.Url);
  ColumnText(row, 12, task.ReferenceUrl);
  task.ResourceSize = ColumnInt64(row, 13);
  ColumnText(row, 14, task.Name);
  ColumnHex(row, 15, kContentHashBytes, false, task.Cid);
  ColumnHex(row, 16, kContentHashBytes, false, task.Gcid);
  task.RemovingToRecycleTime = NormalizeTime(ColumnInt64(row, 17));
  ColumnText(row, 18, task.Description);
  task.CategoryId = ColumnInt(row, 19);
  task.UserRead = ColumnInt(row, 20);
  task.OpenOnComplete = ColumnInt(row, 21);
  task.OriginReceiveSize = ColumnInt64(row, 22);
  task.P2pReceiveSize = ColumnInt64(row, 23);
  task.P2sReceiveSize = ColumnInt64(row, 24);
  task.OfflineReceiveSize = ColumnInt64(row, 25);
  task.Forbidden = ColumnInt(row, 26);
  task.GroupTaskId = ColumnInt64(row, 27);
  task.DownloadSubTask = ColumnInt(row, 28);
  ColumnText(row, 29, task.Origin);
  task.FreeDcdnReceiveSize = ColumnInt64(row, 30);
  // Read as raw bytes rather than bounded text, so UserData has no length cap.
  task.UserData = ColumnBytes(row, 31);
  task.PlayPosition = ColumnInt(row, 32);
  task.Duration = ColumnInt(row, 33);
}

// Columns from `first` on: Status, FileIndex, Visible, Download, FilePath,
// FileName, FileSize, FileOffset, ReceivedSize, Cid, Gcid, FailureErrorCode,
// UserRead, PlayPosition, Duration.
void ReadBtFileRow(sqlite3_stmt* row, int first, bool exact_hashes, BtFileData& file) {
  // `first` shifts every index, so the same reader serves the per-task load (which starts at
  // column 0) and the all-files load (whose column 0 is the task id).
  file.Status = ColumnInt(row, first + 0);
  file.FileIndex = ColumnInt(row, first + 1);
  file.Visible = ColumnInt(row, first + 2);
  file.Download = ColumnInt(row, first + 3);
  ColumnText(row, first + 4, file.FilePath);
  ColumnText(row, first + 5, file.FileName);
  file.FileSize = ColumnInt64(row, first + 6);
  file.FileOffset = ColumnInt64(row, first + 7);
  file.ReceivedSize = ColumnInt64(row, first + 8);
  // exact_hashes comes from the caller: true for the per-task load, false for the all-files load.
  ColumnHex(row, first + 9, kContentHashBytes, exact_hashes, file.Cid);
  ColumnHex(row, first + 10, kContentHashBytes, exact_hashes, file.Gcid);
  file.FailureErrorCode = ColumnInt(row, first + 11);
  file.UserRead = ColumnInt(row, first + 12);
  file.PlayPosition = ColumnInt(row, first + 13);
  file.Duration = ColumnInt(row, first + 14);
}

// Prepares a single-task load and binds the task id; null on failure with
// the prepare code in `ret`.
sqlite3_stmt* PrepareTaskLoad(sqlite3* connection, int statement_id, long long task_id, int& ret) {
  sqlite3_stmt* statement = nullptr;
  ret = sqlite3_prepare_v2(connection, GetStatement(statement_id), -1, &statement, nullptr);
  if (ret != SQLITE_OK) {
    // Finalized on failure too; sqlite3_finalize accepts a null statement.
    sqlite3_finalize(statement);
    return nullptr;
  }
  sqlite3_bind_int64(statement, 1, task_id);
  return statement;
}

// Reads the one detail row of `task_id` with `read(row)` when there is one;
// returns the code of the prepare step.
template <typename Read>
int LoadTaskDetail(sqlite3* connection, int statement_id, long long task_id, Read read) {
  int ret = 0;
  sqlite3_stmt* row = PrepareTaskLoad(connection, statement_id, task_id, ret);
  if (row == nullptr) return ret;
  // Only the first row is read. With no row, the record stays as the caller passed it and the
  // result is still the prepare code, so a missing detail row is not reported as an error.
  if (sqlite3_step(row) == SQLITE_ROW) read(row);
  sqlite3_finalize(row);
  return ret;
}

}  // namespace

int StorageManager::LoadTaskBase(std::vector<LoadTaskBaseCallBackData*>& tasks) {
  VELTRO_LOG(kLogSource, "enter");
  // -1 marks an unopened database, kept apart from SQLite's result codes, which are never
  // negative.
  if (data_base_ == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL");
    return -1;
  }
  const char* sql = GetStatement(kStmtSelectTaskBase);
  sqlite3_stmt* statement = nullptr;
  int ret = sqlite3_prepare_v2(data_base_, sql, -1, &statement, nullptr);
  if (ret != SQLITE_OK) {
    VELTRO_LOG(kLogSource, "!SQLITE_OK ret=%d sql=%s msg=%s", ret, sql, sqlite3_errmsg(data_base_));
    sqlite3_finalize(statement);
    return ret;
  }
  VELTRO_LOG(kLogSource, "SQLITE_OK");
  // Cleared only after a successful prepare, so a failed call leaves the vector as it was.
  // Clearing drops the pointers without deleting them, so the caller must free any records still
  // in the vector first.
  tasks.clear();
  while (sqlite3_step(statement) == SQLITE_ROW) {
    // Each row gets its own heap record, which passes to the caller to delete.
    auto* task = new LoadTaskBaseCallBackData();
    ReadTaskBaseRow(statement, *task);
    tasks.push_back(task);
  }
  sqlite3_finalize(statement);
  VELTRO_LOG(kLogSource, "leave");
  // The result is the prepare code; the loop stops at the first step that does not return a row.
  return ret;
}

int StorageManager::LoadP2spTask(long long task_id, P2spTaskData* data) {
  if (data_base_ == nullptr || data == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL || data == NULL");
    return -1;
  }
  return LoadTaskDetail(data_base_, kStmtSelectP2spTask, task_id, [&](sqlite3_stmt* row) {
    data->TaskId = task_id;
    // Cookie is column 0: the order follows the select list of statement 15, not the record's
    // field order.
    ColumnText(row, 0, data->Cookie);
    data->UseOriginResourceOnly = ColumnInt(row, 1);
    data->OriginResourceThreadCount = ColumnInt(row, 2);
    data->DownloadSpeedLimit = ColumnInt(row, 3);
    data->FileNameFixed = ColumnInt(row, 4);
    ColumnText(row, 5, data->DisplayUrl);
  });
}

int StorageManager::LoadBtTask(long long task_id, BtTaskData* data) {
  if (data_base_ == nullptr || data == nullptr) return -1;
  return LoadTaskDetail(data_base_, kStmtSelectBtTask, task_id, [&](sqlite3_stmt* row) {
    data->TaskId = task_id;
    ColumnText(row, 0, data->SeedFile);
    // InfoId is content-hash sized (20 bytes) and is stored as hex.
    ColumnHex(row, 1, kContentHashBytes, false, data->InfoId);
    // Tracker is a plain string, so it has no length limit.
    data->Tracker = ColumnString(row, 2);
    ColumnText(row, 3, data->DisplayName);
  });
}

int StorageManager::LoadEmuleTask(long long task_id, EmuleTaskData* data) {
  if (data_base_ == nullptr || data == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL || data == NULL");
    return -1;
  }
  return LoadTaskDetail(data_base_, kStmtSelectEmuleTask, task_id, [&](sqlite3_stmt* row) {
    data->TaskId = task_id;
    ColumnHex(row, 0, kEmuleHashBytes, false, data->FileHash);
    ColumnText(row, 1, data->ConfigureFilePath);
  });
}

int StorageManager::LoadGroupTask(long long task_id, GroupTaskData* data) {
  if (data_base_ == nullptr || data == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL || data == NULL");
    return -1;
  }
  return LoadTaskDetail(data_base_, kStmtSelectGroupTask, task_id, [&](sqlite3_stmt* row) {
    data->TaskId = task_id;
    // The count comes before the timeout, following the select's column order.
    data->DownloadingSubTaskCount = ColumnInt(row, 0);
    data->SmartMoveTimeout = ColumnInt(row, 1);
  });
}

int StorageManager::LoadBtFile(long long task_id, std::vector<BtFileData*>& files) {
  if (data_base_ == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL");
    return -1;
  }
  int ret = 0;
  sqlite3_stmt* row = PrepareTaskLoad(data_base_, kStmtSelectBtFileOfTask, task_id, ret);
  // If the prepare fails, the vector is left untouched and the prepare code is returned.
  if (row == nullptr) return ret;
  files.clear();
  while (sqlite3_step(row) == SQLITE_ROW) {
    auto* file = new BtFileData();
    // The statement selects by task id, so the id comes from the argument rather than from a
    // column.
    file->BtTaskId = task_id;
    ReadBtFileRow(row, 0, true, *file);
    files.push_back(file);
  }
  sqlite3_finalize(row);
  return ret;
}

int StorageManager::BatchLoadBtFile(std::vector<BtFileData*>& files) {
  if (data_base_ == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL");
    return -1;
  }
  sqlite3_stmt* row = nullptr;
  // One statement reads the BtFile rows of every task, with the owning task id in column 0.
  int ret = sqlite3_prepare_v2(data_base_, GetStatement(kStmtSelectAllBtFiles), -1, &row, nullptr);
  if (ret != SQLITE_OK) {
    sqlite3_finalize(row);
    return ret;
  }
  files.clear();
  while (sqlite3_step(row) == SQLITE_ROW) {
    auto* file = new BtFileData();
    // The task id is taken from the row here, since rows of different tasks arrive together.
    file->BtTaskId = ColumnInt64(row, 0);
    ReadBtFileRow(row, 1, false, *file);
    files.push_back(file);
  }
  sqlite3_finalize(row);
  return ret;
}
