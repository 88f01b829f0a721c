// Storage-side script functions: opening and closing the task database, raw
// SQL, the transaction ids, and the storage pipeline's stop and queue size.
// Loop thread only; every answer comes through the storage result functions.
#include <nan.h>

#include "Storage/async_storage_interface.h"
#include "callback.h"
#include "kernel_functions.h"
#include "storage_args.h"
#include "storage_results.h"

using namespace storage_script;

NAN_METHOD(InitDataBase) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsString() && info[1]->IsFunction(), "args is not a string!", 0);
  // The path travels as the string's UTF-16 code units.
  std::u16string path = Utf16Of(info[0]);
  // The record holds the script function and travels with the request, so that AsyncInitCallBack
  // can reach it when the storage layer answers; nothing in this function frees it.
  auto* record = new CallBack(info.GetIsolate(), info[1].As<v8::Function>());
  QVAsyncStorageInterface::InitStorage(path.c_str(), AsyncInitCallBack, record);
  KERNEL_LOG("leave");
}

NAN_METHOD(UninitDataBase) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  KERNEL_REQUIRE_ARGS(1, -1);
  KERNEL_CHECK_ARG(info[0]->IsFunction(), "args is not a function!", -1);
  auto* record = new CallBack(info.GetIsolate(), info[0].As<v8::Function>());
  // UninitDataBase answers through AsyncInitCallBack, the same result function that InitDataBase
  // uses. Here the 0 answer is set only after the request is passed on, and the checks are given
  // -1 rather than 0.
  QVAsyncStorageInterface::UninitStorage(AsyncInitCallBack, record);
  info.GetReturnValue().Set(0);
}

// None of the three transaction functions takes a callback. The id is passed on as a 64-bit
// integer, and the script is told nothing about whether the step worked.
NAN_METHOD(BeginTransaction) {
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(1, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber(), "args is not a number!", 0);
  QVAsyncStorageInterface::SqliteBeginTransaction(Int64Of(info[0]));
}

NAN_METHOD(CommitTransaction) {
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(1, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber(), "args is not a number!", 0);
  QVAsyncStorageInterface::SqliteCommitTransaction(Int64Of(info[0]));
}

NAN_METHOD(RollbackTransaction) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(1, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber(), "args is not a number!", 0);
  QVAsyncStorageInterface::SqliteRollbackTransaction(Int64Of(info[0]));
}

NAN_METHOD(ExecSqlite) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsString() && info[1]->IsFunction(), "args is not a string or function!", 0);
  // The SQL goes over as UTF-8, while InitDataBase sends its path as UTF-16; the pointer from
  // c_str() belongs to this local string.
  std::string sql = Utf8Of(info[0]);
  auto* record = new CallBack(info.GetIsolate(), info[1].As<v8::Function>());
  // Statements that change data answer through AsyncExecSqliteCallBack, and reads through
  // AsyncQuerySqliteCallBack in QuerySqlite below.
  QVAsyncStorageInterface::SqliteExecSqlite(sql.c_str(), AsyncExecSqliteCallBack, record);
}

NAN_METHOD(QuerySqlite) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsString() && info[1]->IsFunction(), "args is not a string or function!", 0);
  std::string sql = Utf8Of(info[0]);
  auto* record = new CallBack(info.GetIsolate(), info[1].As<v8::Function>());
  QVAsyncStorageInterface::SqliteQuerySqlite(sql.c_str(), AsyncQuerySqliteCallBack, record);
}

NAN_METHOD(StopPushStorageCommand) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  // No arguments are checked, so every call stops the push and returns 0.
  QVAsyncStorageInterface::StopPushCommand();
  info.GetReturnValue().Set(0);
}

NAN_METHOD(GetStorageWaitingCommandSize) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  // Script numbers are doubles, so a count above 2^53 would lose precision; waiting-queue sizes
  // stay far below that.
  info.GetReturnValue().Set(Nan::New<v8::Number>(static_cast<double>(QVAsyncStorageInterface::GetWaitingCommandSize())));
}

// Task priorities are not kept on this platform: nothing to do.
NAN_METHOD(SetTaskPriorityLevel) {}
