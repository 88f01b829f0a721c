// VeltroKernel: registration of the kernel's 92 script functions.
//
// Registration runs once on the loop thread when the host loads the module; it
// starts no thread.  The pipelines come to life at the first script call that
// needs them.
#include <nan.h>

#include "Common/command_process.h"
#include "kernel_functions.h"
#include "kernel_log.h"

namespace {

// One table row pairs the property name the script calls with the native handler that runs.
struct KernelFunction {
  const char* name;
  Nan::FunctionCallback handler;
};

// The registration table, in the order the script side sees the functions.
const KernelFunction kKernelFunctions[] = {
    {"registerDownloadSDKCrashCallback", RegisterDownloadSDKCrashCallback},
    {"initDownloadSdk", InitDownloadSdk},
    {"startTask", StartTask},
    {"stopTask", StopTask},
    {"deleteTask", DeleteTask},
    {"renameP2spTaskFile", RenameP2spTaskFile},
    {"queryTaskInfo", QueryTaskInfo},
    {"queryBtTaskInfo", QueryBTTaskInfo},
    {"queryPlayInfo", UnSurporFunction},
    {"queryGlobalInfo", UnSurporFunction},
    {"createP2spTask", CreateP2spTask},
    {"createBtTask", CreateBtTask},
    {"createEmuleTask", CreateEmuleTask},
    {"createMagnetTask", CreateMagnetTask},
    {"createTaskId", CreateTaskId},
    {"importTask", ImportTask},
    {"parserBtFileInfo", ParserBtFileInfo},
    {"getFileHashByUrl", UnSurporFunction},
    {"getInfoHashByUrl", UnSurporFunction},
    {"enableDcdnWithVipCert", EnableDcdnWithVipCert},
    {"updateDcdnWithVipCert", UpdateDcdnWithVipCert},
    {"disableDcdnWithVipCert", DisableDcdnWithVipCert},
    {"setSpeedLimit", SetSpeedLimit},
    {"getSubNetUploader", UnSurporFunction},
    {"setTaskStrategy", SetTaskStrategy},
    {"setDownloadStrategy", SetDownloadStrategy},
    {"setTaskThreadCount", SetTaskThreadCount},
    {"setCacheSize", SetCacheSize},
    {"setGlobalConnectionLimit", SetGlobalConnectionLimit},
    {"setUserInfo", SetUserInfo},
    {"setBTExtraTrackers", SetBTExtraTrackers},
    {"setTaskExtInfo", SetTaskExtInfo},
    {"setGlobalExtInfo", SetGlobalExtInfo},
    {"setTaskExtStat", SetTaskExtStat},
    {"initDataBase", InitDataBase},
    {"uninitDataBase", UninitDataBase},
    {"beginTransaction", BeginTransaction},
    {"commitTransaction", CommitTransaction},
    {"rollbackTransaction", RollbackTransaction},
    {"execSqlite", ExecSqlite},
    {"querySqlite", QuerySqlite},
    {"insertTaskBase", InsertTaskBase},
    {"insertP2spTask", InsertP2spTask},
    {"insertBtTask", InsertBtTask},
    {"insertBtFile", InsertBtFile},
    {"insertEmuleTask", InsertEmuleTask},
    {"insertGroupTask", InsertGroupTask},
    {"insertMagnetTask", InsertMagnetTask},
    {"deleteStorageTask", DeleteStorageTask},
    {"loadTaskBase", LoadTaskBase},
    {"loadBtFile", LoadBtFile},
    {"loadStorageTask", LoadStorageTask},
    {"saveTaskBaseInfo", SaveTaskBaseInfo},
    {"saveTaskUserData", SaveTaskUserData},
    {"saveTaskChannelInfo", SaveTaskChannelInfo},
    {"setP2spTaskOriginOnly", SetP2spTaskOriginOnly},
    {"setP2spTaskThreadCount", SetP2spTaskThreadCount},
    {"saveBtFileInfo", SaveBtFileInfo},
    {"saveBtTaskSeedFile", SaveBtTaskSeedFile},
    {"saveBtFileCid", SaveBtFileCid},
    {"saveBtFileUserRead", SaveBtFileUserRead},
    {"setCategoryId", SetCategoryId},
    {"stopPushStorageCommand", StopPushStorageCommand},
    {"getStorageWaitingCommandSize", GetStorageWaitingCommandSize},
    {"loadCategory", LoadCategory},
    {"createCategory", CreateCategory},
    {"setCategoryPassword", SetCategoryPassword},
    {"setCategoryAccountPassword", SetCategoryAccountPassword},
    {"searchTask", SearchTask},
    {"filterTask", FilterTask},
    {"setTaskPriorityLeve", SetTaskPriorityLevel},
    {"setBtFileFailureErrorCode", SetBtFileFailureErrorCode},
    {"setBtFilePlayPosition", SetBtFilePlayPosition},
    {"setBtFileDuration", SetBtFileDuration},
    {"batchFindP2spTask", BatchFindP2spTask},
    {"batchFindEmuleTask", BatchFindEmuleTask},
    {"batchFindBtTask", BatchFindBtTask},
    {"batchFindGroupTask", BatchFindGroupTask},
    {"verifyProxy", VerifyProxy},
    {"setProxy", SetProxy},
    {"getSumOfRemotePeerBeBenefited", GetSumOfRemotePeerBeBenefited},
    {"isFileSizeSetterWorking", IsFileSizeSetterWorking},
    {"launchFileAssistant", LaunchFileAssistant},
    {"getTaskProfileLog", GetTaskProfileLog},
    {"addHttpHeaderField", AddHttpHeaderField},
    {"parserVeltroUrl", ParserVeltroUrl},
    {"getFileNameFromUrl", GetFileNameFromUrl},
    {"getUrlQuickInfo", GetUrlQuickInfo},
    {"parseVeltroPrivateUrl", ParseVeltroPrivateUrl},
    {"getDownloadSdkVersion", GetDownloadSdkVersion},
    {"isSingleBtTask", IsSingleBtTask},
    {"clearTaskFile", ClearTaskFile},
};

// The build fails if the table's length drifts from 92. The count includes five names that share
// UnSurporFunction.
static_assert(sizeof(kKernelFunctions) / sizeof(kKernelFunctions[0]) == 92,
              "the kernel registers 92 script functions");

// Stops the pipelines' workers before the environment goes away, so none of
// them outlives the loop it reports to.  The process exit hook does the same
// for exits that skip environment teardown.
void StopPipelinesAtTeardown(void*) { ShutdownAllPipelines(); }

}  // namespace

// The handler sets no return value, so the script call yields undefined.
NAN_METHOD(UnSurporFunction) {}

NAN_METHOD(ImportTask) {
  // It only logs entry and sets no return value, so the script gets undefined. The handlers below
  // behave the same way.
  KERNEL_LOG("enter");
}

NAN_METHOD(SetGlobalConnectionLimit) {
  KERNEL_LOG("enter");
}

NAN_METHOD(SetBTExtraTrackers) {
  KERNEL_LOG("enter");
}

NAN_METHOD(SetProxy) {
  KERNEL_LOG("enter");
}

NAN_METHOD(GetSumOfRemotePeerBeBenefited) {
  KERNEL_LOG("enter");
}

NAN_METHOD(IsFileSizeSetterWorking) {
  KERNEL_LOG("enter");
}

NAN_METHOD(LaunchFileAssistant) {
  KERNEL_LOG("enter");
}

NAN_METHOD(GetTaskProfileLog) {
  KERNEL_LOG("enter");
}

NAN_METHOD(GetUrlQuickInfo) {
  KERNEL_LOG("enter");
}

NAN_MODULE_INIT(init) {
  // Each function is set as a property of the module's exports in table order, so the script sees
  // them in that order.
  for (const KernelFunction& function : kKernelFunctions) {
    Nan::SetMethod(target, function.name, function.handler);
  }
  // The hook is registered only once, per environment, with no data pointer. Node runs it during
  // that environment's teardown, which stops the pipelines' workers.
  node::AddEnvironmentCleanupHook(v8::Isolate::GetCurrent(), StopPipelinesAtTeardown, nullptr);
}

// Binds init as the initializer of the module named VeltroKernel.
NODE_MODULE(VeltroKernel, init)
