/*
 * Implements the asynchronous download API as thin wrappers. Each function turns its C strings
 * into std::string through Text, builds a heap command of the matching type and hands it to the
 * AQVDLCommandProcessor singleton through Push, which always reports 0. The task-creating
 * functions first take a fresh id from the TaskManager singleton on the calling thread. AQVDL_Init
 * empties the processor's waiting commands before it queues itself. A few entry points queue
 * nothing and only return 0.
 */
#include "async_interface.h"

#include "download_create_commands.h"
#include "download_task_commands.h"
#include "task_manager.h"

namespace {

// A null pointer becomes an empty string, so no command holds a null C string; non-null text is
// copied.
std::string Text(const char* text) { return text == nullptr ? std::string() : std::string(text); }

// The command is handed to the processor and is not deleted here; the result is 0 whatever the
// processor does with it.
int Push(Command* command) {
  AQVDLCommandProcessor::GetInstance()->PushCommand(command);
  return 0;
}

}  // namespace

int AQVDL_Init(const TAG_QV_DOWNLOAD_LIB_INIT_PARAM* param, const char* version,
               AQVDLInitCallback callback, void* userData) {
  // The queue is cleared before the push, so the Init command being queued is not among those
  // discarded.
  AQVDLCommandProcessor::GetInstance()->ClearWaitingCommands();
  // The structure is passed by value into the command; param is read here, on the caller's thread.
  return Push(new Command_AQVDL_Init(*param, version, callback, userData));
}

int AQVDL_Uninit() { return Push(new Command_AQVDL_Uninit()); }

int AQVDL_Null(AQVDLNullCallback callback, void* userData) {
  return Push(new Command_AQVDL_Null(callback, userData));
}

int AQVDL_SetSpeedLimit(long first, long second) {
  return Push(new Command_AQVDL_SetSpeedLimit(first, second));
}

int AQVDL_SetUserAgent(const wchar_t* userAgent) { return Push(new Command_AQVDL_SetUserAgent(userAgent)); }

int AQVDL_SetUserInfo(const char* userId, const char* second) {
  return Push(new Command_AQVDL_SetUserInfo(userId, second));
}

int AQVDL_SetCacheSize(unsigned size) { return Push(new Command_AQVDL_SetCacheSize(size)); }

// Returns 0 without queuing anything; both arguments are ignored.
int AQVDL_QueryGlobalInfo(void*, void*) { return 0; }

int AQVDL_SetAccelerateCertification(long, const char*) { return 0; }

int AQVDL_CreateP2spTask(const char* url, const char* refUrl, const char* cookies,
                         const char* path, const char* name, int64_t* taskId) {
  // The id is taken on the calling thread, before the creation command runs, so it can be handed
  // back at once and used in later calls.
  int64_t id = TaskManager::GetInstance()->AllocateTaskId();
  // A null taskId still creates the task; the id is simply not reported.
  if (taskId != nullptr) *taskId = id;
  return Push(new Command_AQVDL_CreateP2spTask(Text(url), Text(refUrl), Text(cookies), Text(path),
                                               Text(name), id));
}

int AQVDL_CreateEmuleTask(const char* ed2kLink, const char* path, const char* name, int64_t* taskId) {
  int64_t id = TaskManager::GetInstance()->AllocateTaskId();
  if (taskId != nullptr) *taskId = id;
  return Push(new Command_AQVDL_CreateEmuleTask(Text(ed2kLink), Text(path), Text(name), id));
}

int AQVDL_CreateBTTask(const char* torrentPath, const char* path, const std::vector<uint32_t>& indexes,
                       int64_t* taskId) {
  int64_t id = TaskManager::GetInstance()->AllocateTaskId();
  if (taskId != nullptr) *taskId = id;
  // indexes goes to the command as given, while the string arguments pass through Text.
  return Push(new Command_AQVDL_CreateBTTask(Text(torrentPath), Text(path), indexes, id));
}

int AQVDL_CreateMagnetTask(const char* magnetLink, const char* torrentPath, int64_t* taskId) {
  int64_t id = TaskManager::GetInstance()->AllocateTaskId();
  if (taskId != nullptr) *taskId = id;
  return Push(new Command_AQVDL_CreateMagnetTask(Text(magnetLink), Text(torrentPath), id));
}

int AQVDL_BTStartUpload(const wchar_t* first, const wchar_t* second) {
  // The wide strings go to the command as raw pointers, without the null-to-empty handling of
  // Text.
  return Push(new Command_AQVDL_BTStartUpload(first, second));
}

int AQVDL_BTStopUpload(const char* text) { return Push(new Command_AQVDL_BTStopUpload(text)); }

int AQVDL_SetOriginConnectCount(long taskId, unsigned count) {
  return Push(new Command_AQVDL_SetOriginConnectCount(taskId, count));
}

int AQVDL_RenameP2spTaskFile(long taskId, const char* name) {
  return Push(new Command_AQVDL_RenameP2spTaskFile(taskId, Text(name)));
}

int AQVDL_SetTaskStrategy(long taskId, int resourceType) {
  return Push(new Command_AQVDL_SetTaskStrategy(taskId, resourceType));
}

int AQVDL_StartTask(long taskId) { return Push(new Command_AQVDL_StartTask(taskId)); }

int AQVDL_StopTask(long taskId) { return Push(new Command_AQVDL_StopTask(taskId)); }

int AQVDL_DeleteTask(long taskId) { return Push(new Command_AQVDL_DeleteTask(taskId)); }

int AQVDL_ClearTaskFile(const char* path) { return Push(new Command_AQVDL_ClearTaskFile(Text(path))); }

int AQVDL_EnableDCDN(long taskId, int fileIndex, const char* text) {
  return Push(new Command_AQVDL_EnableDCDN(taskId, fileIndex, Text(text)));
}

int AQVDL_EnableDcdnWithToken(long taskId, int fileIndex, const char* text, const char* token) {
  (void)text;  // the engine takes the token alone
  // The token is tagged QV_TOKEN_PLAIN for the command, while the vip-certificate calls below tag
  // theirs QV_TOKEN_VIP_CERTIFICATE.
  return Push(new Command_AQVDL_EnableDcdnWithToken(taskId, fileIndex, QV_TOKEN_PLAIN, Text(token)));
}

int AQVDL_EnableDcdnWithSession(long taskId, int fileIndex, const char* first, const char* second,
                                const char* third) {
  return Push(new Command_AQVDL_EnableDcdnWithSession(taskId, fileIndex, Text(first), Text(second),
                                                      Text(third)));
}

int AQVDL_DisableDCDN(long taskId, int fileIndex) {
  return Push(new Command_AQVDL_DisableDCDN(taskId, fileIndex));
}

int AQVDL_EnableDcdnWithVipCert(long taskId, int fileIndex, const char* certificate) {
  return Push(new Command_AQVDL_EnableDcdnWithVipCert(taskId, fileIndex, QV_TOKEN_VIP_CERTIFICATE,
                                                      Text(certificate)));
}

int AQVDL_UpdateDcdnWithVipCert(long taskId, int fileIndex, const char* certificate) {
  return Push(new Command_AQVDL_UpdateDcdnWithVipCert(taskId, fileIndex, QV_TOKEN_VIP_CERTIFICATE,
                                                      Text(certificate)));
}

int AQVDL_DisableDcdnWithVipCert(long taskId, int fileIndex) {
  return Push(new Command_AQVDL_DisableDcdnWithVipCert(taskId, fileIndex));
}

int AQVDL_SetDownloadStrategy(long taskId, unsigned strategy) {
  return Push(new Command_AQVDL_SetDownloadStrategy(taskId, strategy));
}

int AQVDL_SetGlobalExtInfo(const char* info, bool append) {
  return Push(new Command_AQVDL_SetGlobalExtInfo(Text(info), append));
}

int AQVDL_SetTaskExtInfo(long taskId, const char* info, bool append) {
  // append reaches the command as an int, 1 for true and 0 for false, placed before the text,
  // unlike the argument order of SetGlobalExtInfo.
  return Push(new Command_AQVDL_SetTaskExtInfo(taskId, append ? 1 : 0, Text(info)));
}

int AQVDL_EnableFreeDcdn(long taskId, int fileIndex) {
  return Push(new Command_AQVDL_QVEnableFreeDcdn(taskId, fileIndex));
}

int AQVDL_DisableFreeDcdn(long taskId, int fileIndex) {
  return Push(new Command_AQVDL_QVDisableFreeDcdn(taskId, fileIndex));
}

int AQVDL_QueryFreeDcdnAccelerate(long taskId, int fileIndex) {
  return Push(new Command_AQVDL_QVQueryFreeDcdnAccelerate(taskId, fileIndex));
}

int AQVDL_SetFreeDcdnDownloadSpeedLimit(long taskId, unsigned limit) {
  return Push(new Command_AQVDL_QVSetFreeDcdnDownloadSpeedLimit(taskId, limit));
}

int AQVDL_SetTaskExtStat(long taskId, int number, const char* key, const char* value) {
  return Push(new Command_AQVDL_SetTaskExtStat(taskId, number, Text(key), Text(value)));
}

int AQVDL_QueryTaskInfo(int64_t taskId, AQVDLQueryTaskInfoCallback callback, void* userData) {
  return Push(new Command_AQVDL_QueryTaskInfo(taskId, callback, userData));
}

int AQVDL_QueryBTTaskInfo(int64_t taskId, AQVDLQueryBTTaskInfoCallback callback, void* userData) {
  return Push(new Command_AQVDL_QueryBTTaskInfo(taskId, callback, userData));
}

// Accepts any arguments and returns 0; no command is queued and no callback is called.
int AQVDL_QueryTaskIndex(int64_t, void*, void*) { return 0; }

int AQVDL_ParserBtFileInfo(const char* torrentPath, AQVDLParserBtFileInfoCallback callback,
                           void* userData) {
  constexpr const char* kSource = "../src/AsyncDownloadInterface/async_interface";
  // Writes an enter record before queuing and a leave record after it, with fixed source and line
  // values.
  veltro::WriteDiagnostic(kSource, 419, "AQVDL_ParserBtFileInfo", "enter");
  Push(new Command_AQVDL_ParserBtFileInfo(Text(torrentPath), callback, userData));
  veltro::WriteDiagnostic(kSource, 422, "AQVDL_ParserBtFileInfo", "leave");
  // Returns 0 directly; the callback is the only way the parse result reaches the caller.
  return 0;
}
