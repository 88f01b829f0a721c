// Storage-side script functions for categories: loading, creating, and
// storing password values, which arrive as hexadecimal text and are kept as
// the bytes they spell.  Loop thread only.
#include <nan.h>

#include "Storage/async_storage_interface.h"
#include "callback.h"
#include "kernel_functions.h"
#include "storage_args.h"
#include "storage_results.h"
#include "v8_convert.h"

using namespace storage_script;

NAN_METHOD(LoadCategory) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(1, 0);
  KERNEL_CHECK_ARG(info[0]->IsFunction(), "args is not a function!", 0);
  // The record is created here and handed to the storage call together with
  // AsyncLoadCategoryCallBack; this function does not free it.
  auto* record = new CallBack(info.GetIsolate(), info[0].As<v8::Function>());
  QVAsyncStorageInterface::LoadStorageCategory(AsyncLoadCategoryCallBack, record);
  KERNEL_LOG("leave");
}

NAN_METHOD(CreateCategory) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(7, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber() && info[2]->IsNumber() && info[3]->IsString() &&
                    info[4]->IsString() && info[5]->IsString() && info[6]->IsString(),
                "args is invalid!", 0);
  std::string accountPassword;
  // The hex account password in argument 6 is decoded before anything else is read. If decoding
  // fails, the function returns 0 and no category is created.
  KERNEL_CHECK_ARG(V8HexStringToUtf8Buffer(accountPassword, info[6]), "V8HexStringToUtf8Buffer fail!", 0);
  std::string name = Utf8Of(info[3]);
  std::string description = Utf8Of(info[4]);
  std::string userName = Utf8Of(info[5]);
  // The first three arguments go through Int32Of, which gives 0 if conversion fails. The three
  // texts are UTF-8 up to their first NUL. No result function is involved.
  QVAsyncStorageInterface::CreateCategory(Int32Of(info[0]), Int32Of(info[1]), Int32Of(info[2]), name.c_str(),
                                          description.c_str(), userName.c_str(), accountPassword);
}

NAN_METHOD(SetCategoryPassword) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(3, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsString() && info[2]->IsString(), "args is invalid!", 0);
  std::string passwordV2;
  // Only argument 2 is decoded from hex into bytes; the plain password in argument 1 is passed as
  // UTF-8 text.
  KERNEL_CHECK_ARG(V8HexStringToUtf8Buffer(passwordV2, info[2]), "V8HexStringToUtf8Buffer fail!", 0);
  // Without a function the result function still runs and does nothing.
  CallBack* record = nullptr;
  // The fourth argument is optional, and a value that is not a function is ignored.
  if (info.Length() > 3 && info[3]->IsFunction()) {
    record = new CallBack(info.GetIsolate(), info[3].As<v8::Function>());
  }
  std::string password = Utf8Of(info[1]);
  QVAsyncStorageInterface::SetCategoryPassword(Int32Of(info[0]), password.c_str(), passwordV2,
                                               AsyncSetCategoryPasswordCallBack, record);
}

NAN_METHOD(SetCategoryAccountPassword) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsString(), "args is invalid!", 0);
  std::string accountPassword;
  KERNEL_CHECK_ARG(V8HexStringToUtf8Buffer(accountPassword, info[1]), "V8HexStringToUtf8Buffer fai", 0);
  // The decoded bytes are passed on with no result function, so the script learns nothing of the
  // outcome.
  QVAsyncStorageInterface::SetCategoryAccountPassword(Int32Of(info[0]), accountPassword);
}
