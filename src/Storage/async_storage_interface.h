// QVAsyncStorageInterface: the only way the kernel reaches its task
// database.
//
// Every operation copies its arguments into a new storage command, pushes it
// on the storage pipeline and returns at once; the storage worker executes
// it against StorageManager in push order.  Operations that report back call
// the given function on the loop thread with the result and the caller's
// opaque user data (never dereferenced here); a null function is allowed.
// Records handed in (Insert*Data, key vectors) belong to the storage layer
// from then on.  Records and list elements handed to a callback belong to
// the callback, which deletes them; the vector itself and the password
// outcome stay with the command and are valid during the call only.
//
// Loop thread only: the first call creates the storage pipeline, whose
// async handles must be bound there.  After the pipeline is stopped every
// operation is answered unexecuted (kind 1) except UninitStorage.
//
// The facade keeps no shared state of its own: what the loop thread and the
// storage worker share is the pipeline's, under its annotated locks
// (command_process.h); StorageManager is the worker's alone, except at
// exit, when an exit step commits its open write run after the worker has
// been joined (pipeline_exit.h).
#pragma once

#include <string>
#include <vector>

#include "storage_command_process.h"
#include "storage_manager.h"

using StorageResultCallback = int (*)(int result, void* userData);
using StorageRowsCallback = int (*)(const StorageRows& rows, void* userData);
template <typename Record>
using StorageRecordCallback = int (*)(int kind, Record* record, void* userData);
template <typename Element>
using StorageListCallback = int (*)(int kind, const std::vector<Element>& list, void* userData);
using StorageOutcomeCallback = int (*)(int kind, const OperatorCallBackData& outcome, void* userData);

// Value kinds of SetTaskBaseInfo: which StorageManager overload runs.
enum StorageValueKind {
  kValueKindNone = 0,
  kValueKindInt32 = 1,
  kValueKindInt64 = 2,
  kValueKindDouble = 3,
  kValueKindText = 4,
  kValueKindHexText = 5,
};

class QVAsyncStorageInterface {
 public:
  QVAsyncStorageInterface() = delete;

  // Installs the storage worker's failure handler (never needed: storage
  // commands do not fail the worker).
  static void RegisterCallback(StorageFailureHandler handler);

  // Opens the database at `path` (UTF-16 code units, 0-terminated) after
  // discarding every command still waiting.  The callback receives the kind.
  static void InitStorage(const char16_t* path, StorageResultCallback callback, void* userData);
  // Closes the database, also after the pipeline was stopped.
  static void UninitStorage(StorageResultCallback callback, void* userData);
  static void SqliteBeginTransaction(long long id);
  static void SqliteCommitTransaction(long long id);
  static void SqliteRollbackTransaction(long long id);
  // The callback receives the exec result, -1 when never executed.
  static void SqliteExecSqlite(const char* sql, StorageResultCallback callback, void* userData);
  static void SqliteQuerySqlite(const char* sql, StorageRowsCallback callback, void* userData);

  static void CreateTaskBase(InsertTaskBaseData* data);
  static void CreateP2spTask(InsertP2spTaskData* data);
  static void CreateBtTask(InsertBtTaskData* data);
  static void CreateBtFile(InsertBtFileData* data);
  static void CreateEmuleTask(InsertEmuleTaskData* data);
  static void CreateGroupTask(InsertGroupTaskData* data);
  static void CreateMagnetTask(InsertMagnetTaskData* data);
  static void DestroyStorageTask(long long taskId, int statementId);

  static void LoadStorageTaskBase(StorageListCallback<LoadTaskBaseCallBackData*> callback, void* userData);
  static void LoadStorageP2spTask(long long taskId, StorageRecordCallback<P2spTaskData> callback, void* userData);
  static void LoadStorageBtTask(long long taskId, StorageRecordCallback<BtTaskData> callback, void* userData);
  static void LoadStorageEmuleTask(long long taskId, StorageRecordCallback<EmuleTaskData> callback, void* userData);
  static void LoadStorageGroupTask(long long taskId, StorageRecordCallback<GroupTaskData> callback, void* userData);
  static void LoadStorageBtFile(long long taskId, StorageListCallback<BtFileData*> callback, void* userData);
  static void LoadStorageBatchBtFile(StorageListCallback<BtFileData*> callback, void* userData);

  static void SetTaskBaseInfo(long long taskId, int statementId, int valueKind, long long value);
  static void SetTaskBaseInfo(long long taskId, int statementId, int valueKind, const char* text);
  static void SaveTaskUserData(long long taskId, const std::string& text);
  static void SetTaskChannelInfo(long long taskId, long long originSize, long long p2pSize, long long p2sSize,
                                 long long offlineSize, long long freeDcdnSize);
  static void SetP2spTaskUseOriginOnly(long long taskId, int value);
  static void SetP2spTaskOriginThreadCount(long long taskId, int count);
  static void SetBtTaskSeedFile(long long taskId, const std::string& path);
  static void SetBtFileInfo(long long btTaskId, int fileIndex, int status, int download, long long receivedSize);
  static void SetBtFileCid(long long btTaskId, int fileIndex, const std::string& cid, const std::string& gcid);
  static void SetBtFileUserRead(long long btTaskId, int fileIndex, int userRead);
  static void SetBtFileFailureErrorCode(int fileIndex, long long btTaskId, int errorCode);
  static void SetBtFilePlayPosition(long long btTaskId, int fileIndex, int position);
  static void SetBtFileDuration(long long btTaskId, int fileIndex, int duration);
  static void SetCategoryId(int categoryId, long long taskId);

  static void LoadStorageCategory(StorageListCallback<LoadCategoryCallBackData*> callback, void* userData);
  static void CreateCategory(int categoryId, int parentId, int nextId, const char* name, const char* description,
                             const char* userName, const std::string& accountPassword);
  static void SetCategoryPassword(int categoryId, const char* password, const std::string& passwordV2,
                                  StorageOutcomeCallback callback, void* userData);
  static void SetCategoryAccountPassword(int categoryId, const std::string& accountPassword);

  static void SearchTask(int keyType, const std::string& keyword, int categoryId, char escapeChar,
                         StorageListCallback<long long> callback, void* userData);
  static void FilterTask(int keyType, const std::string& text1, const std::string& text2, int number, int viewId,
                         int flag, StorageListCallback<long long> callback, void* userData);
  static void BatchFindP2spTask(std::vector<std::string>* keys,
                                StorageListCallback<BatchFindP2spTaskCallbackData*> callback, void* userData);
  static void BatchFindEmuleTask(std::vector<std::string>* keys,
                                 StorageListCallback<BatchFindEmuleTaskCallbackData*> callback, void* userData);
  static void BatchFindBtTask(std::vector<std::string>* keys,
                              StorageListCallback<BatchFindBtTaskCallbackData*> callback, void* userData);
  static void BatchFindGroupTask(std::vector<std::string>* keys,
                                 StorageListCallback<BatchFindGroupTaskCallbackData*> callback, void* userData);

  // How many storage commands wait at this moment; stops all later pushes.
  static size_t GetWaitingCommandSize();
  static void StopPushCommand();
};
