// The kernel's script-function handlers, by the file that defines them.
// Every handler runs on the loop thread, never throws into the script, and
// answers argument errors with a diagnostic line and its neutral value.
#pragma once

#include <nan.h>

// veltro_kernel.cc: rows the kernel does not support on this platform, rows
// that only log "enter", and the registration table.
NAN_METHOD(UnSurporFunction);
NAN_METHOD(ImportTask);
NAN_METHOD(SetGlobalConnectionLimit);
NAN_METHOD(SetBTExtraTrackers);
NAN_METHOD(SetProxy);
NAN_METHOD(GetSumOfRemotePeerBeBenefited);
NAN_METHOD(IsFileSizeSetterWorking);
NAN_METHOD(LaunchFileAssistant);
NAN_METHOD(GetTaskProfileLog);
NAN_METHOD(GetUrlQuickInfo);

// download_functions.cc: the download engine, the download and auxiliary
// pipelines.
NAN_METHOD(RegisterDownloadSDKCrashCallback);
NAN_METHOD(InitDownloadSdk);
NAN_METHOD(StartTask);
NAN_METHOD(StopTask);
NAN_METHOD(DeleteTask);
NAN_METHOD(RenameP2spTaskFile);
NAN_METHOD(QueryTaskInfo);
NAN_METHOD(QueryBTTaskInfo);
NAN_METHOD(CreateP2spTask);
NAN_METHOD(CreateBtTask);
NAN_METHOD(CreateEmuleTask);
NAN_METHOD(CreateMagnetTask);
NAN_METHOD(CreateTaskId);
NAN_METHOD(ParserBtFileInfo);
NAN_METHOD(EnableDcdnWithVipCert);
NAN_METHOD(UpdateDcdnWithVipCert);
NAN_METHOD(DisableDcdnWithVipCert);
NAN_METHOD(SetSpeedLimit);
NAN_METHOD(SetTaskStrategy);
NAN_METHOD(SetDownloadStrategy);
NAN_METHOD(SetTaskThreadCount);
NAN_METHOD(SetCacheSize);
NAN_METHOD(SetUserInfo);
NAN_METHOD(SetTaskExtInfo);
NAN_METHOD(SetGlobalExtInfo);
NAN_METHOD(SetTaskExtStat);
NAN_METHOD(VerifyProxy);
NAN_METHOD(AddHttpHeaderField);
NAN_METHOD(ParserVeltroUrl);
NAN_METHOD(GetFileNameFromUrl);
NAN_METHOD(ParseVeltroPrivateUrl);
NAN_METHOD(GetDownloadSdkVersion);
NAN_METHOD(ClearTaskFile);
NAN_METHOD(IsSingleBtTask);  // asks the engine to parse the torrent

// storage_functions.cc: the task database through the storage pipeline.
NAN_METHOD(InitDataBase);
NAN_METHOD(UninitDataBase);
NAN_METHOD(BeginTransaction);
NAN_METHOD(CommitTransaction);
NAN_METHOD(RollbackTransaction);
NAN_METHOD(ExecSqlite);
NAN_METHOD(QuerySqlite);
NAN_METHOD(InsertTaskBase);
NAN_METHOD(InsertP2spTask);
NAN_METHOD(InsertBtTask);
NAN_METHOD(InsertBtFile);
NAN_METHOD(InsertEmuleTask);
NAN_METHOD(InsertGroupTask);
NAN_METHOD(InsertMagnetTask);
NAN_METHOD(DeleteStorageTask);
NAN_METHOD(LoadTaskBase);
NAN_METHOD(LoadBtFile);
NAN_METHOD(LoadStorageTask);
NAN_METHOD(SaveTaskBaseInfo);
NAN_METHOD(SaveTaskUserData);
NAN_METHOD(SaveTaskChannelInfo);
NAN_METHOD(SetP2spTaskOriginOnly);
NAN_METHOD(SetP2spTaskThreadCount);
NAN_METHOD(SaveBtFileInfo);
NAN_METHOD(SaveBtTaskSeedFile);
NAN_METHOD(SaveBtFileCid);
NAN_METHOD(SaveBtFileUserRead);
NAN_METHOD(SetCategoryId);
NAN_METHOD(StopPushStorageCommand);
NAN_METHOD(GetStorageWaitingCommandSize);
NAN_METHOD(LoadCategory);
NAN_METHOD(CreateCategory);
NAN_METHOD(SetCategoryPassword);
NAN_METHOD(SetCategoryAccountPassword);
NAN_METHOD(SearchTask);
NAN_METHOD(FilterTask);
NAN_METHOD(SetTaskPriorityLevel);
NAN_METHOD(SetBtFileFailureErrorCode);
NAN_METHOD(SetBtFilePlayPosition);
NAN_METHOD(SetBtFileDuration);
NAN_METHOD(BatchFindP2spTask);
NAN_METHOD(BatchFindEmuleTask);
NAN_METHOD(BatchFindBtTask);
NAN_METHOD(BatchFindGroupTask);
