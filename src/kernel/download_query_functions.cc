// Download-side script functions that report back: progress queries and the
// torrent description.  The result functions run on the loop thread, build
// the script object from the command's records (valid only during the call),
// call the script function once and release its callback record.
#include <nan.h>

#include "AsyncDownloadInterface/async_interface.h"
#include "callback.h"
#include "download_args.h"
#include "download_progress.h"
#include "kernel_functions.h"
#include "v8_convert.h"

namespace {

// Calls the record's function with `argv` and releases the record.
void DeliverOnce(void* userData, int argc, v8::Local<v8::Value> argv[]) {
  auto* record = static_cast<CallBack*>(userData);
  if (record == nullptr) return;
  record->CallFuntion(argc, argv);
  delete record;
}

// Built whatever the result and kind: a refused or failed query yields an
// object of zeros.
int AsyncQueryTaskInfoCallBack(int64_t taskId, int result, int kind, const TAG_QV_TASK_INFO_EX* info,
                               void* userData) {
  (void)result;
  (void)kind;
  Nan::HandleScope scope;
  v8::Local<v8::Object> progress = BuildProgressObject(__func__, __LINE__, taskId, *info);
  AddPlainProgress(progress, *info);
  v8::Local<v8::Value> argv[] = {progress};
  DeliverOnce(userData, 1, argv);
  return 0;
}

int AsyncQueryBTTaskInfoCallBack(int64_t taskId, int result, int kind, const TAG_QV_TASK_INFO_EX* info,
                                 const std::vector<TAG_BT_SUBTASK_DETAIL*>& files, void* userData) {
  (void)result;
  (void)kind;
  Nan::HandleScope scope;
  v8::Local<v8::Object> progress = BuildProgressObject(__func__, __LINE__, taskId, *info);
  AddFileProgress(progress, files);
  v8::Local<v8::Value> argv[] = {progress};
  DeliverOnce(userData, 1, argv);
  return 0;
}

// A failed description hands the engine's status and an empty object.
int AsyncParserBtFileInfoCallBack(int result, const TAG_TORRENT_INFO* torrent, void* userData) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  v8::Local<v8::Object> description =
      result == 0 && torrent != nullptr ? BuildTorrentDescription(*torrent) : Nan::New<v8::Object>();
  v8::Local<v8::Value> argv[] = {Nan::New(result), description};
  DeliverOnce(userData, 2, argv);
  return 0;
}

}  // namespace

NAN_METHOD(QueryTaskInfo) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, -1);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsFunction(), "args is not a string!", -1);
  auto* record = new CallBack(info.GetIsolate(), info[1].As<v8::Function>());
  AQVDL_QueryTaskInfo(ARG_INT32(0), AsyncQueryTaskInfoCallBack, record);
}

NAN_METHOD(QueryBTTaskInfo) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, -1);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsFunction(), "args is not a number or function!", -1);
  auto* record = new CallBack(info.GetIsolate(), info[1].As<v8::Function>());
  AQVDL_QueryBTTaskInfo(ARG_INT32(0), AsyncQueryBTTaskInfoCallBack, record);
  KERNEL_LOG("leave");
}

NAN_METHOD(ParserBtFileInfo) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsString() && info[1]->IsFunction(), "args is not a function!", 0);
  DOWNLOAD_READ_TEXT(torrentPath, 0, kTorrentPathByteLimit, "torrent path", 0);
  auto* record = new CallBack(info.GetIsolate(), info[1].As<v8::Function>());
  AQVDL_ParserBtFileInfo(torrentPath.c_str(), AsyncParserBtFileInfoCallBack, record);
  KERNEL_LOG("leave");
}
