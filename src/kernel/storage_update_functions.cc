// Storage-side script functions that update single fields of stored tasks
// and BitTorrent files, or move a task into a category.  Loop thread only;
// writes answer nothing back.
#include <nan.h>

#include "Storage/async_storage_interface.h"
#include "kernel_functions.h"
#include "storage_args.h"

using namespace storage_script;

NAN_METHOD(SaveTaskBaseInfo) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  // The return value is set to 0 before any check, so every path, including an early one, leaves 0
  // for the script.
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(4, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber() && info[2]->IsNumber(), "args is not a number!", 0);
  KERNEL_CHECK_ARG(info[3]->IsNumber() || info[3]->IsString(), "args is not a number or string!", 0);
  long long taskId = Int64Of(info[0]);
  int statementId = Int32Of(info[1]);
  int valueKind = Int32Of(info[2]);
  // The type of the fourth argument picks the storage overload: 5 goes to the long long form, and
  // "5" goes to the text form.
  if (info[3]->IsNumber()) {
    QVAsyncStorageInterface::SetTaskBaseInfo(taskId, statementId, valueKind, static_cast<long long>(Int64Of(info[3])));
  } else {
    // text lives until the end of this block, so the pointer from c_str() stays valid for the
    // whole storage call.
    std::string text = Utf8Of(info[3]);
    QVAsyncStorageInterface::SetTaskBaseInfo(taskId, statementId, valueKind, text.c_str());
  }
}

NAN_METHOD(SaveTaskUserData) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsString(), "args is not a number!", 0);
  QVAsyncStorageInterface::SaveTaskUserData(Int64Of(info[0]), Utf8Of(info[1]));
}

NAN_METHOD(SaveTaskChannelInfo) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(6, 0);
  // All six arguments must be numbers, and each is passed as a 64-bit value in argument order.
  for (int i = 0; i < 6; ++i) KERNEL_CHECK_ARG(info[i]->IsNumber(), "args is not a number!", 0);
  QVAsyncStorageInterface::SetTaskChannelInfo(Int64Of(info[0]), Int64Of(info[1]), Int64Of(info[2]), Int64Of(info[3]),
                                              Int64Of(info[4]), Int64Of(info[5]));
}

NAN_METHOD(SetP2spTaskOriginOnly) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber(), "args is not a number!", 0);
  // The flag is passed as a 32-bit integer, so any nonzero number passes through unchanged rather
  // than being reduced to 0 or 1.
  QVAsyncStorageInterface::SetP2spTaskUseOriginOnly(Int64Of(info[0]), Int32Of(info[1]));
}

NAN_METHOD(SetP2spTaskThreadCount) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber(), "args is not a number!", 0);
  QVAsyncStorageInterface::SetP2spTaskOriginThreadCount(Int64Of(info[0]), Int32Of(info[1]));
}

NAN_METHOD(SaveBtFileInfo) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(5, 0);
  for (int i = 0; i < 5; ++i) KERNEL_CHECK_ARG(info[i]->IsNumber(), "args is not a number!", 0);
  // Arguments 0 and 4 are read as 64-bit values and arguments 1 to 3 as 32-bit values; the order
  // is kept as given.
  QVAsyncStorageInterface::SetBtFileInfo(Int64Of(info[0]), Int32Of(info[1]), Int32Of(info[2]), Int32Of(info[3]),
                                         Int64Of(info[4]));
}

NAN_METHOD(SaveBtTaskSeedFile) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsString(), "args is not a number or string!", 0);
  QVAsyncStorageInterface::SetBtTaskSeedFile(Int64Of(info[0]), Utf8Of(info[1]));
}

NAN_METHOD(SaveBtFileCid) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(4, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber() && info[2]->IsString() && info[3]->IsString(),
                "args is not a number or string!", 0);
  // Each hash text is cut at 255 bytes, as its 256-byte buffer holds.
  BoundedText<256> cid;
  BoundedText<256> gcid;
  CopyText(cid, info[2]);
  CopyText(gcid, info[3]);
  // Both hashes are passed as bounded C strings. Text past 255 bytes never reaches storage.
  QVAsyncStorageInterface::SetBtFileCid(Int64Of(info[0]), Int32Of(info[1]), cid.str(), gcid.str());
}

NAN_METHOD(SaveBtFileUserRead) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(3, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber() && info[2]->IsNumber(),
                "args is not a number or string!", 0);
  QVAsyncStorageInterface::SetBtFileUserRead(Int64Of(info[0]), Int32Of(info[1]), Int32Of(info[2]));
}

NAN_METHOD(SetCategoryId) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber(), "args is not a number or string!", 0);
  // Here the 32-bit argument comes first and the 64-bit one second, the reverse of the setters
  // above whose first argument is 64-bit.
  QVAsyncStorageInterface::SetCategoryId(Int32Of(info[0]), Int64Of(info[1]));
}

NAN_METHOD(SetBtFileFailureErrorCode) {
  KERNEL_LOG("enter");
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(3, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber() && info[2]->IsNumber(), "args is invalid!", 0);
  // This storage call also takes its 32-bit argument first, then the 64-bit one, then a 32-bit
  // code.
  QVAsyncStorageInterface::SetBtFileFailureErrorCode(Int32Of(info[0]), Int64Of(info[1]), Int32Of(info[2]));
}

NAN_METHOD(SetBtFilePlayPosition) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(3, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber() && info[2]->IsNumber(), "args is invalid!", 0);
  // The first argument is read as 64-bit, and the second and third as 32-bit integers.
  QVAsyncStorageInterface::SetBtFilePlayPosition(Int64Of(info[0]), Int32Of(info[1]), Int32Of(info[2]));
}

NAN_METHOD(SetBtFileDuration) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(3, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber() && info[2]->IsNumber(), "args is invalid!", 0);
  // The argument layout matches SetBtFilePlayPosition: one 64-bit value followed by two 32-bit
  // ones.
  QVAsyncStorageInterface::SetBtFileDuration(Int64Of(info[0]), Int32Of(info[1]), Int32Of(info[2]));
}
