// Download-side script functions that create tasks and act on them.  Each
// checks its arguments, queues one download command and returns at once:
// the creating functions return the new kernel task id, the others 0.
// Loop thread only.
#include <nan.h>

#include <string>
#include <vector>

#include "AsyncDownloadInterface/async_interface.h"
#include "download_args.h"
#include "kernel_functions.h"
#include "v8_convert.h"

namespace {

// A codec-package installer that must not be downloaded as a task.
constexpr const char* kBlockedCodecPackageUrl = "http://dl.veltro.app/codec/veltro-codec-pack.exe";

// The task id as the script sees it: a 32-bit integer.
v8::Local<v8::Integer> ScriptTaskId(int64_t taskId) { return Nan::New(static_cast<int32_t>(taskId)); }

}  // namespace

NAN_METHOD(StartTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  // The 0 is set first, so every early return from the argument macros, and every path that does
  // not set a value later, leaves 0 as the result.
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(1, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber(), "args is not a string!", 0);
  // The engine's outcome is not reported; the script always gets 0 once the argument checks pass.
  AQVDL_StartTask(ARG_INT32(0));
}

NAN_METHOD(StopTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(1, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber(), "args is not a string!", 0);
  AQVDL_StopTask(ARG_INT32(0));
  KERNEL_LOG("leave");
}

NAN_METHOD(DeleteTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(1, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber(), "args is not a string!", 0);
  AQVDL_DeleteTask(ARG_INT32(0));
}

// Validates its arguments only: the rename is not forwarded to the engine.
NAN_METHOD(RenameP2spTaskFile) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  // Expects a number and then a string; on success the function returns 0 and nothing else
  // happens.
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsString(), "args is not a string!", 0);
}

NAN_METHOD(CreateP2spTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(5, 0);
  bool strings = true;
  // Accumulates with &&, so the arguments after the first non-string are not examined.
  for (int i = 0; i < 5; ++i) strings = strings && info[i]->IsString();
  KERNEL_CHECK_ARG(strings, "args is not a string!", 0);
  // The five texts are read in order: url, referrer, cookies, save path, file name. Each is
  // bounded by its own byte-limit constant.
  DOWNLOAD_READ_TEXT(url, 0, kUrlByteLimit, "url", 0);
  DOWNLOAD_READ_TEXT(refUrl, 1, kReferrerByteLimit, "referrer", 0);
  DOWNLOAD_READ_TEXT(cookies, 2, kCookieByteLimit, "cookies", 0);
  DOWNLOAD_READ_TEXT(path, 3, kSavePathByteLimit, "save path", 0);
  DOWNLOAD_READ_TEXT(name, 4, kFileNameByteLimit, "file name", 0);
  // This is a substring search, so any url that contains the blocked address anywhere is refused.
  // The function then returns 0 and no task is created.
  if (url.find(kBlockedCodecPackageUrl) != std::string::npos) {
    KERNEL_LOG("fuck task!");
    return;
  }
  // The id starts at 0, so if the engine call leaves it unwritten, the script receives 0.
  int64_t taskId = 0;
  AQVDL_CreateP2spTask(url.c_str(), refUrl.c_str(), cookies.c_str(), path.c_str(), name.c_str(), &taskId);
  // ScriptTaskId narrows the 64-bit id to int32.
  info.GetReturnValue().Set(ScriptTaskId(taskId));
  KERNEL_LOG("leave");
}

NAN_METHOD(CreateBtTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(3, 0);
  KERNEL_CHECK_ARG(info[0]->IsString() && info[1]->IsString() && info[2]->IsArray(),
                      "args is not a string!", 0);
  DOWNLOAD_READ_TEXT(torrentPath, 0, kTorrentPathByteLimit, "torrent path", 0);
  DOWNLOAD_READ_TEXT(path, 1, kSavePathByteLimit, "save path", 0);
  v8::Local<v8::Array> array = info[2].As<v8::Array>();
  std::vector<uint32_t> indexes;
  indexes.reserve(array->Length());
  {
    // Any exception raised while reading or converting elements is swallowed here, so none reaches
    // the script.
    Nan::TryCatch tryCatch;  // an element whose conversion throws counts as 0
    for (uint32_t i = 0; i < array->Length(); ++i) {
      v8::Local<v8::Value> element;
      uint32_t index = 0;
      // Each element goes through ToUint32, and 0 is used when reading or converting fails. For
      // example, [1, "3", {}, -1] gives 1, 3, 0, 4294967295.
      if (Nan::Get(array, i).ToLocal(&element)) index = Nan::To<uint32_t>(element).FromMaybe(0u);
      indexes.push_back(index);
    }
  }
  int64_t taskId = 0;
  // The index vector keeps the array's order and length, including any zeros that stand in for
  // failed elements.
  AQVDL_CreateBTTask(torrentPath.c_str(), path.c_str(), indexes, &taskId);
  info.GetReturnValue().Set(ScriptTaskId(taskId));
}

NAN_METHOD(CreateEmuleTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(3, 0);
  KERNEL_CHECK_ARG(info[0]->IsString() && info[1]->IsString() && info[2]->IsString(),
                      "args is not a string!", 0);
  DOWNLOAD_READ_TEXT(link, 0, kUrlByteLimit, "ed2k link", 0);
  DOWNLOAD_READ_TEXT(path, 1, kSavePathByteLimit, "save path", 0);
  DOWNLOAD_READ_TEXT(name, 2, kFileNameByteLimit, "file name", 0);
  int64_t taskId = 0;
  AQVDL_CreateEmuleTask(link.c_str(), path.c_str(), name.c_str(), &taskId);
  info.GetReturnValue().Set(ScriptTaskId(taskId));
}

NAN_METHOD(CreateMagnetTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsString() && info[1]->IsString(), "args is not a string!", 0);
  // Unlike the other creating functions, the link and torrent path are converted with no byte
  // limit.
  std::string link = V8StringToUtf8String(info[0]);
  std::string torrentPath = V8StringToUtf8String(info[1]);
  int64_t taskId = 0;
  AQVDL_CreateMagnetTask(link.c_str(), torrentPath.c_str(), &taskId);
  info.GetReturnValue().Set(ScriptTaskId(taskId));
}

NAN_METHOD(EnableDcdnWithVipCert) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(3, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber() && info[2]->IsString(),
                      "args is not a number or string!", 0);
  // The vector is zero-filled when it is constructed. The conversion is given its 4096-byte size,
  // so any bytes past the written text stay 0.
  std::vector<char> certificate(4096);
  V8StringToUtf8Buffer(certificate.data(), static_cast<int>(certificate.size()), info[2]);
  // The two numeric arguments are passed as int32, followed by the buffer's address.
  AQVDL_EnableDcdnWithVipCert(ARG_INT32(0), ARG_INT32(1), certificate.data());
}

NAN_METHOD(UpdateDcdnWithVipCert) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(3, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber() && info[2]->IsString(),
                      "args is not a number or string!", 0);
  std::vector<char> certificate(4096);
  // Same conversion and buffer size as EnableDcdnWithVipCert.
  V8StringToUtf8Buffer(certificate.data(), static_cast<int>(certificate.size()), info[2]);
  AQVDL_UpdateDcdnWithVipCert(ARG_INT32(0), ARG_INT32(1), certificate.data());
}

NAN_METHOD(DisableDcdnWithVipCert) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber(), "args is not a number!", 0);
  // Takes only the two numbers; no certificate is involved.
  AQVDL_DisableDcdnWithVipCert(ARG_INT32(0), ARG_INT32(1));
}

NAN_METHOD(SetTaskStrategy) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber(), "args is not a number!", 0);
  // The first argument is read as uint32 and the second as int32. SetDownloadStrategy below reads
  // both as uint32.
  AQVDL_SetTaskStrategy(ARG_UINT32(0), ARG_INT32(1));
}

NAN_METHOD(SetDownloadStrategy) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber(), "args is not a number!", 0);
  AQVDL_SetDownloadStrategy(ARG_UINT32(0), ARG_UINT32(1));
}

NAN_METHOD(SetTaskThreadCount) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber(), "args is not a number!", 0);
  // The thread count is forwarded to the engine's origin connect count call.
  AQVDL_SetOriginConnectCount(ARG_UINT32(0), ARG_UINT32(1));
}

NAN_METHOD(ClearTaskFile) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(1, 0);
  KERNEL_CHECK_ARG(info[0]->IsString(), "args is not a number!", 0);
  // The path is bounded by kTaskFilePathByteLimit.
  DOWNLOAD_READ_TEXT(path, 0, kTaskFilePathByteLimit, "path", 0);
  AQVDL_ClearTaskFile(path.c_str());
}
