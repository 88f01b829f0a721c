// Download-side script functions: service start, crash notification, global
// settings and the script-side task id generator.  Loop thread only.
#include <nan.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "AsyncDownloadInterface/async_interface.h"
#include "callback.h"
#include "download_args.h"
#include "kernel_functions.h"
#include "v8_convert.h"

namespace {

// The script function given to registerDownloadSDKCrashCallback; kept for
// the rest of the process (a second crash notifies it again).
CallBack* g_crashCallback = nullptr;

// Runs on the loop thread when the download worker stopped on the engine's
// fatal status (flag 0): shuts the service down and tells the script.
int DownloadSDKCrashCallbackFunction(int flag, void* userData) {
  KERNEL_LOG("enter");
  if (flag != 0) return 0;
  AQVDL_Uninit();
  auto* record = static_cast<CallBack*>(userData);
  if (record != nullptr) {
    Nan::HandleScope scope;
    v8::Local<v8::Value> argv[] = {Nan::New(0)};
    record->CallFuntion(1, argv);
  }
  return 0;
}

// Delivers the service start's result; releases the callback record.
int AsyncInitCallBack(int result, void* userData) {
  KERNEL_LOG("enter");
  auto* record = static_cast<CallBack*>(userData);
  if (record != nullptr) {
    Nan::HandleScope scope;
    v8::Local<v8::Value> argv[] = {Nan::New(result)};
    record->CallFuntion(1, argv);
    delete record;
  }
  KERNEL_LOG("leave");
  return 0;
}

QV_STRING Pair(const char* text) {
  return QV_STRING{text, static_cast<uint32_t>(std::strlen(text)), 0};
}

// Makes the engine's working directory and its parents directly (no shell
// is involved, so any character in the name is just a character).  Failure
// is left for the engine to report.
void CreateWorkingDirectory(const char* path) {
  if (path[0] == '\0') return;
  std::error_code error;
  std::filesystem::create_directories(path, error);
}

}  // namespace

NAN_METHOD(RegisterDownloadSDKCrashCallback) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(1, 0);
  KERNEL_CHECK_ARG(info[0]->IsFunction(), "args is not a function!", 0);
  CallBack* previous = g_crashCallback;
  g_crashCallback = new CallBack(info.GetIsolate(), info[0].As<v8::Function>());
  AQVDL_RegisterCallback(DownloadSDKCrashCallbackFunction, g_crashCallback);
  delete previous;
}

NAN_METHOD(InitDownloadSdk) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(7, 0);
  bool valid = true;
  for (int i = 0; i <= 5; ++i) valid = valid && info[i]->IsString();
  if (!valid || !info[6]->IsFunction()) {
    for (int i = 0; i <= 4; ++i) {
      if (!info[i]->IsString()) KERNEL_LOG("args %d isnostring", i);
    }
    KERNEL_LOG("args is not a string!");
    return;
  }

  char appName[1024], appKey[1024], appVersion[1024], peerId[64], workDirectory[1024], version[256];
  V8StringToUtf8Buffer(appName, sizeof(appName), info[0]);
  V8StringToUtf8Buffer(appKey, sizeof(appKey), info[1]);
  V8StringToUtf8Buffer(appVersion, sizeof(appVersion), info[2]);
  V8StringToUtf8Buffer(peerId, sizeof(peerId), info[3]);
  V8StringToUtf8Buffer(workDirectory, sizeof(workDirectory), info[4]);
  V8StringToUtf8Buffer(version, sizeof(version), info[5]);
  // The optional eighth argument: the engine's settings text, whole.
  const std::string settings = info.Length() > 7 && info[7]->IsString() ? V8StringToUtf8String(info[7]) : "";

  TAG_QV_DOWNLOAD_LIB_INIT_PARAM param;
  std::memset(&param, 0, sizeof(param));
  param.appKey = Pair(appKey);
  param.appName = Pair(appName);
  param.appVersion = Pair(appVersion);
  param.settings = QV_STRING{settings.c_str(), static_cast<uint32_t>(settings.size()), 0};
  param.peerId = Pair(peerId);
  param.configDirectory = Pair(workDirectory);
  param.dataDirectory = workDirectory;
  param.dataDirectoryLength = param.configDirectory.length;
  param.maxRunningTasks = 9;
  param.logLevel = 3;

  CreateWorkingDirectory(workDirectory);
  auto* record = new CallBack(info.GetIsolate(), info[6].As<v8::Function>());
  AQVDL_Init(&param, version, AsyncInitCallBack, record);
  // After a fatal engine status the worker has stopped; a new service start
  // brings it back (the start command is then the first it runs).
  AQVDL_StartProcessThread();
  KERNEL_LOG("leave");
}

NAN_METHOD(SetSpeedLimit) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber(), "args is not a number!", 0);
  AQVDL_SetSpeedLimit(ARG_INT32(0), ARG_INT32(1));
}

NAN_METHOD(SetCacheSize) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(1, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber(), "args is not a number!", 0);
  AQVDL_SetCacheSize(ARG_UINT32(0));
}

NAN_METHOD(SetUserInfo) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsString() && info[1]->IsString(), "args is not a string!", 0);
  std::string userId = V8StringToUtf8String(info[0]);
  std::string second = V8StringToUtf8String(info[1]);
  AQVDL_SetUserInfo(userId.c_str(), second.c_str());
  KERNEL_LOG("leave");
}

NAN_METHOD(SetTaskExtInfo) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsString(), "args is not number or string!", 0);
  char extInfo[1024];
  V8StringToUtf8Buffer(extInfo, sizeof(extInfo), info[1]);
  KERNEL_LOG("SetTaskExtInfo ext_info: %s", extInfo);
  AQVDL_SetTaskExtInfo(ARG_INT32(0), extInfo, false);
}

NAN_METHOD(SetGlobalExtInfo) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsString() && info[1]->IsBoolean(), "args is not number or string!", 0);
  char extInfo[1024];
  V8StringToUtf8Buffer(extInfo, sizeof(extInfo), info[0]);
  bool append = Nan::To<bool>(info[1]).FromMaybe(false);
  KERNEL_LOG("SetGlobalExtInfo ext_info: %s, is_append: %d", extInfo, append ? 1 : 0);
  AQVDL_SetGlobalExtInfo(extInfo, append);
}

NAN_METHOD(SetTaskExtStat) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(4, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber() && info[2]->IsString() &&
                          info[3]->IsString(),
                      "args is not number or string!", 0);
  char key[1024], value[1024];
  V8StringToUtf8Buffer(key, sizeof(key), info[2]);
  V8StringToUtf8Buffer(value, sizeof(value), info[3]);
  KERNEL_LOG("SetTaskExtStat wstr_key: %s, wstr_value: %s", key, value);
  AQVDL_SetTaskExtStat(ARG_INT32(0), ARG_INT32(1), key, value);
}

NAN_METHOD(CreateTaskId) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  // Upper part: a sequence number 1 .. 2^26 - 1 that wraps to 1; lower 26
  // bits: random.  Exact in a double.
  static bool seeded = false;
  static uint64_t sequence = 1;
  if (!seeded) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    seeded = true;
  }
  constexpr uint64_t kLowBits = 26;
  constexpr uint64_t kLowMask = (uint64_t{1} << kLowBits) - 1;
  uint32_t random = (static_cast<uint32_t>(std::rand()) * static_cast<uint32_t>(std::rand())) &
                    static_cast<uint32_t>(kLowMask);
  uint64_t upper = sequence;
  if (upper > kLowMask) {
    upper = 1;
    sequence = 2;
  } else {
    sequence = upper + 1;
  }
  info.GetReturnValue().Set(Nan::New<v8::Number>(static_cast<double>((upper << kLowBits) + random)));
}
