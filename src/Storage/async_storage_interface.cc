#include "async_storage_interface.h"

#include "Common/diagnostics.h"
#include "storage_lifecycle_commands.h"
#include "storage_load_commands.h"
#include "storage_write_commands.h"

namespace {

constexpr const char* kLogSource = "../src/Storage/async_storage_interface";

// Exit step: the storage worker has finished the command it was running and
// ended, so the write run that the discarded queue left open is committed
// here, and no executed write is lost.
void CommitWriteRunAtExit() { StorageManager::GetInstance()->CloseWriteRun(); }

// The storage processor; its first use (on the loop thread) also registers
// the exit step.  Function-local statics: safe from any thread after that.
StorageCommandProcessor* Processor() {
  static StorageCommandProcessor* processor = [] {
    StorageCommandProcessor* created = StorageCommandProcessor::GetInstance();
    RegisterExitStep(CommitWriteRunAtExit);
    return created;
  }();
  return processor;
}

void Push(Command* command) {
  Processor()->PushCommand(command);
}

}  // namespace

void QVAsyncStorageInterface::RegisterCallback(StorageFailureHandler handler) {
  Processor()->SetFailureHandler(handler);
}

void QVAsyncStorageInterface::InitStorage(const char16_t* path, StorageResultCallback callback, void* userData) {
  StorageCommandProcessor* processor = Processor();
  processor->ClearWaitingCommands();
  processor->PushCommand(new CommandStorageInit(path != nullptr ? std::u16string(path) : std::u16string(),
                                                callback, userData));
}

void QVAsyncStorageInterface::UninitStorage(StorageResultCallback callback, void* userData) {
  VELTRO_LOG(kLogSource, "enter");
  // Queued even after the pipeline was stopped: closing must still happen.
  Processor()->PushCommand(new CommandStorageUninit(callback, userData), false);
  VELTRO_LOG(kLogSource, "leave");
}

void QVAsyncStorageInterface::SqliteBeginTransaction(long long id) {
  Push(new CommandStorageBeginTransaction(id));
}

void QVAsyncStorageInterface::SqliteCommitTransaction(long long id) {
  Push(new CommandStorageCommitTransaction(id));
}

void QVAsyncStorageInterface::SqliteRollbackTransaction(long long id) {
  Push(new CommandStorageRollbackTransaction(id));
}

void QVAsyncStorageInterface::SqliteExecSqlite(const char* sql, StorageResultCallback callback, void* userData) {
  Push(new CommandStorageExecSqlite(sql != nullptr ? sql : "", callback, userData));
}

void QVAsyncStorageInterface::SqliteQuerySqlite(const char* sql, StorageRowsCallback callback, void* userData) {
  Push(new CommandStorageQuerySqlite(sql != nullptr ? sql : "", callback, userData));
}

void QVAsyncStorageInterface::CreateTaskBase(InsertTaskBaseData* data) {
  Push(new CommandStorageCreateTaskBase(data));
}

void QVAsyncStorageInterface::CreateP2spTask(InsertP2spTaskData* data) {
  Push(new CommandStorageCreateP2spTask(data));
}

void QVAsyncStorageInterface::CreateBtTask(InsertBtTaskData* data) {
  Push(new CommandStorageCreateBtTask(data));
}

void QVAsyncStorageInterface::CreateBtFile(InsertBtFileData* data) {
  Push(new CommandStorageCreateBtFile(data));
}

void QVAsyncStorageInterface::CreateEmuleTask(InsertEmuleTaskData* data) {
  Push(new CommandStorageCreateEmuleTask(data));
}

void QVAsyncStorageInterface::CreateGroupTask(InsertGroupTaskData* data) {
  Push(new CommandStorageCreateGroupTask(data));
}

void QVAsyncStorageInterface::CreateMagnetTask(InsertMagnetTaskData* data) {
  Push(new CommandStorageCreateMagnetTask(data));
}

void QVAsyncStorageInterface::DestroyStorageTask(long long taskId, int statementId) {
  Push(new CommandStorageDestroyTask(
      [=](StorageManager& manager) { return manager.DestroyTask(taskId, statementId); }));
}

void QVAsyncStorageInterface::LoadStorageTaskBase(StorageListCallback<LoadTaskBaseCallBackData*> callback,
                                                  void* userData) {
  Push(new CommandStorageLoadTaskBase(callback, userData));
}

void QVAsyncStorageInterface::LoadStorageP2spTask(long long taskId, StorageRecordCallback<P2spTaskData> callback,
                                                  void* userData) {
  Push(new CommandStorageLoadP2spTask(taskId, callback, userData));
}

void QVAsyncStorageInterface::LoadStorageBtTask(long long taskId, StorageRecordCallback<BtTaskData> callback,
                                                void* userData) {
  Push(new CommandStorageLoadBtTask(taskId, callback, userData));
}

void QVAsyncStorageInterface::LoadStorageEmuleTask(long long taskId, StorageRecordCallback<EmuleTaskData> callback,
                                                   void* userData) {
  Push(new CommandStorageLoadEmuleTask(taskId, callback, userData));
}

void QVAsyncStorageInterface::LoadStorageGroupTask(long long taskId, StorageRecordCallback<GroupTaskData> callback,
                                                   void* userData) {
  Push(new CommandStorageLoadGroupTask(taskId, callback, userData));
}

void QVAsyncStorageInterface::LoadStorageBtFile(long long taskId, StorageListCallback<BtFileData*> callback,
                                                void* userData) {
  Push(new CommandStorageLoadBtFile(taskId, callback, userData));
}

void QVAsyncStorageInterface::LoadStorageBatchBtFile(StorageListCallback<BtFileData*> callback, void* userData) {
  Push(new CommandStorageBatchLoadBtFile(callback, userData));
}

void QVAsyncStorageInterface::SetTaskBaseInfo(long long taskId, int statementId, int valueKind, long long value) {
  Push(new CommandStorageSetTaskBaseInfo(taskId, statementId, valueKind, value, std::string()));
}

void QVAsyncStorageInterface::SetTaskBaseInfo(long long taskId, int statementId, int valueKind, const char* text) {
  Push(new CommandStorageSetTaskBaseInfo(taskId, statementId, valueKind, -1, text != nullptr ? text : ""));
}

void QVAsyncStorageInterface::SaveTaskUserData(long long taskId, const std::string& text) {
  Push(new CommandStorageSaveTaskUserData(
      [=](StorageManager& manager) { return manager.SaveTaskUserData(taskId, text); }));
}

void QVAsyncStorageInterface::SetTaskChannelInfo(long long taskId, long long originSize, long long p2pSize,
                                                 long long p2sSize, long long offlineSize, long long freeDcdnSize) {
  Push(new CommandStorageSetTaskChannelInfo([=](StorageManager& manager) {
    return manager.SetTaskChannelInfo(taskId, originSize, p2pSize, p2sSize, offlineSize, freeDcdnSize);
  }));
}

void QVAsyncStorageInterface::SetP2spTaskUseOriginOnly(long long taskId, int value) {
  Push(new CommandStorageSetP2spOriginOnly(
      [=](StorageManager& manager) { return manager.SetP2spTaskUseOriginOnly(taskId, value); }));
}

void QVAsyncStorageInterface::SetP2spTaskOriginThreadCount(long long taskId, int count) {
  Push(new CommandStorageSetP2spOriginThreadCount(
      [=](StorageManager& manager) { return manager.SetP2spTaskOriginThreadCount(taskId, count); }));
}

void QVAsyncStorageInterface::SetBtTaskSeedFile(long long taskId, const std::string& path) {
  Push(new CommandStorageSetBtTaskSeedFile(
      [=](StorageManager& manager) { return manager.SetBtTaskSeedFile(taskId, path); }));
}

void QVAsyncStorageInterface::SetBtFileInfo(long long btTaskId, int fileIndex, int status, int download,
                                            long long receivedSize) {
  Push(new CommandStorageSetBtFileInfo([=](StorageManager& manager) {
    return manager.SetBtFileInfo(status, download, receivedSize, btTaskId, fileIndex);
  }));
}

void QVAsyncStorageInterface::SetBtFileCid(long long btTaskId, int fileIndex, const std::string& cid,
                                           const std::string& gcid) {
  Push(new CommandStorageSetBtFileCid(
      [=](StorageManager& manager) { return manager.SetBtFileCid(cid, gcid, btTaskId, fileIndex); }));
}

void QVAsyncStorageInterface::SetBtFileUserRead(long long btTaskId, int fileIndex, int userRead) {
  Push(new CommandStorageSetBtFileUserRead(
      [=](StorageManager& manager) { return manager.SetBtFileUserRead(userRead, btTaskId, fileIndex); }));
}

void QVAsyncStorageInterface::SetBtFileFailureErrorCode(int fileIndex, long long btTaskId, int errorCode) {
  Push(new CommandSetBtFileFailureErrorCode(
      [=](StorageManager& manager) { return manager.SetBtFileFailureErrorCode(fileIndex, btTaskId, errorCode); }));
}

void QVAsyncStorageInterface::SetBtFilePlayPosition(long long btTaskId, int fileIndex, int position) {
  Push(new CommandSetBtFilePlayPosition(
      [=](StorageManager& manager) { return manager.SetBtFilePlayPosition(btTaskId, fileIndex, position); }));
}

void QVAsyncStorageInterface::SetBtFileDuration(long long btTaskId, int fileIndex, int duration) {
  Push(new CommandSetBtFileDuration(
      [=](StorageManager& manager) { return manager.SetBtFileDuration(btTaskId, fileIndex, duration); }));
}

void QVAsyncStorageInterface::SetCategoryId(int categoryId, long long taskId) {
  Push(new CommandStorageSetCategoryId(
      [=](StorageManager& manager) { return manager.SetCategoryId(categoryId, taskId); }));
}

void QVAsyncStorageInterface::LoadStorageCategory(StorageListCallback<LoadCategoryCallBackData*> callback,
                                                  void* userData) {
  Push(new CommandStorageLoadCategory(callback, userData));
}

void QVAsyncStorageInterface::CreateCategory(int categoryId, int parentId, int nextId, const char* name,
                                             const char* description, const char* userName,
                                             const std::string& accountPassword) {
  std::string nameCopy = name != nullptr ? name : "";
  std::string descriptionCopy = description != nullptr ? description : "";
  std::string userNameCopy = userName != nullptr ? userName : "";
  Push(new CommandStorageCreateCategory([=](StorageManager& manager) {
    return manager.CreateCategory(categoryId, parentId, nextId, nameCopy.c_str(), descriptionCopy.c_str(),
                                  userNameCopy.c_str(), accountPassword);
  }));
}

void QVAsyncStorageInterface::SetCategoryPassword(int categoryId, const char* password,
                                                  const std::string& passwordV2, StorageOutcomeCallback callback,
                                                  void* userData) {
  Push(new CommandStorageSetCategoryPassword(categoryId, password != nullptr ? password : "", passwordV2, callback,
                                             userData));
}

void QVAsyncStorageInterface::SetCategoryAccountPassword(int categoryId, const std::string& accountPassword) {
  Push(new CommandStorageSetCategoryAccountPassword(
      [=](StorageManager& manager) { return manager.SetCategoryAccountPassword(categoryId, accountPassword); }));
}

void QVAsyncStorageInterface::SearchTask(int keyType, const std::string& keyword, int categoryId, char escapeChar,
                                         StorageListCallback<long long> callback, void* userData) {
  Push(new CommandStorageSearchTask(keyType, keyword, categoryId, escapeChar, callback, userData));
}

void QVAsyncStorageInterface::FilterTask(int keyType, const std::string& text1, const std::string& text2,
                                         int number, int viewId, int flag, StorageListCallback<long long> callback,
                                         void* userData) {
  Push(new CommandStorageFilterTask(keyType, text1, text2, number, viewId, flag, callback, userData));
}

void QVAsyncStorageInterface::BatchFindP2spTask(std::vector<std::string>* keys,
                                                StorageListCallback<BatchFindP2spTaskCallbackData*> callback,
                                                void* userData) {
  Push(new CommandBatchFindP2spTask(keys, callback, userData));
}

void QVAsyncStorageInterface::BatchFindEmuleTask(std::vector<std::string>* keys,
                                                 StorageListCallback<BatchFindEmuleTaskCallbackData*> callback,
                                                 void* userData) {
  Push(new CommandBatchFindEmuleTask(keys, callback, userData));
}

void QVAsyncStorageInterface::BatchFindBtTask(std::vector<std::string>* keys,
                                              StorageListCallback<BatchFindBtTaskCallbackData*> callback,
                                              void* userData) {
  Push(new CommandBatchFindBtTask(keys, callback, userData));
}

void QVAsyncStorageInterface::BatchFindGroupTask(std::vector<std::string>* keys,
                                                 StorageListCallback<BatchFindGroupTaskCallbackData*> callback,
                                                 void* userData) {
  Push(new CommandBatchFindGroupTask(keys, callback, userData));
}

size_t QVAsyncStorageInterface::GetWaitingCommandSize() {
  return Processor()->GetWaitingCommandSize();
}

void QVAsyncStorageInterface::StopPushCommand() {
  Processor()->StopPushCommand();
}
