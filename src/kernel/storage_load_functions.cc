// Storage-side script functions that read: task lists and details,
// BitTorrent files, searches, filters and duplicate lookups.  Loop thread
// only; results arrive through the storage result functions.
#include <nan.h>

#include "Storage/async_storage_interface.h"
#include "callback.h"
#include "kernel_functions.h"
#include "storage_args.h"
#include "storage_results.h"

using namespace storage_script;

namespace {

// The load kinds of loadStorageTask.
enum LoadKind { kLoadP2sp = 15, kLoadBt = 16, kLoadBtFiles = 17, kLoadEmule = 18, kLoadGroup = 19 };

CallBack* NewCallBack(const Nan::FunctionCallbackInfo<v8::Value>& info, int index) {
  return new CallBack(info.GetIsolate(), info[index].As<v8::Function>());
}

// Entry i is element i of the script's array: strings as UTF-8, anything
// else as an empty entry, which the lookup skips but still counts.
std::vector<std::string>* KeysOf(v8::Local<v8::Array> array) {
  auto* keys = new std::vector<std::string>();
  keys->reserve(array->Length());
  for (uint32_t i = 0; i < array->Length(); ++i) {
    v8::Local<v8::Value> element;
    bool isString = Nan::Get(array, i).ToLocal(&element) && element->IsString();
    keys->push_back(isString ? Utf8Of(element) : std::string());
  }
  return keys;
}

}  // namespace

NAN_METHOD(LoadTaskBase) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(1, 0);
  KERNEL_CHECK_ARG(info[0]->IsFunction(), "args is not a function!", 0);
  QVAsyncStorageInterface::LoadStorageTaskBase(AsyncLoadTaskBaseCallBack, NewCallBack(info, 0));
}

NAN_METHOD(LoadBtFile) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(1, 0);
  KERNEL_CHECK_ARG(info[0]->IsFunction(), "args is not a function!", 0);
  QVAsyncStorageInterface::LoadStorageBatchBtFile(AsyncLoadBtFileCallBack, NewCallBack(info, 0));
}

NAN_METHOD(LoadStorageTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(3, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber() && info[2]->IsFunction(),
                "args is not a number or a function!", 0);
  long long taskId = Int64Of(info[0]);
  switch (Int32Of(info[1])) {
    case kLoadP2sp:
      QVAsyncStorageInterface::LoadStorageP2spTask(taskId, AsyncLoadP2spTaskCallBack, NewCallBack(info, 2));
      break;
    case kLoadBt:
      QVAsyncStorageInterface::LoadStorageBtTask(taskId, AsyncLoadBtTaskCallBack, NewCallBack(info, 2));
      break;
    case kLoadBtFiles:
      QVAsyncStorageInterface::LoadStorageBtFile(taskId, AsyncLoadBtFileCallBack, NewCallBack(info, 2));
      break;
    case kLoadEmule:
      QVAsyncStorageInterface::LoadStorageEmuleTask(taskId, AsyncLoadEmuleTaskCallBack, NewCallBack(info, 2));
      break;
    case kLoadGroup:
      QVAsyncStorageInterface::LoadStorageGroupTask(taskId, AsyncLoadGroupTaskCallBack, NewCallBack(info, 2));
      break;
    default:
      // Unknown kind: nothing is loaded and the callback is never called.
      break;
  }
  KERNEL_LOG("leave");
}

NAN_METHOD(SearchTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(5, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsString() && info[2]->IsNumber() && info[3]->IsString() &&
                    info[4]->IsFunction(),
                "args is invalid!", 0);
  // The escape is the first byte of the text when that is a whole
  // character; 0 (none) otherwise.
  std::string escapeText = Utf8Of(info[3]);
  char escape = 0;
  if (!escapeText.empty() && static_cast<unsigned char>(escapeText[0]) < 0x80) escape = escapeText[0];
  QVAsyncStorageInterface::SearchTask(Int32Of(info[0]), Utf8Of(info[1]), Int32Of(info[2]), escape,
                                      AsyncSearchTaskCallBack, NewCallBack(info, 4));
}

NAN_METHOD(FilterTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  Nan::TryCatch tryCatch;  // the key type is converted unchecked: its valueOf must not throw
  info.GetReturnValue().Set(0);
  // Wrong arguments are ignored without a message.
  if (info.Length() < 4 || !info[1]->IsString() || !info[2]->IsString() || !info[3]->IsFunction()) return;
  int number = info.Length() > 4 && info[4]->IsNumber() ? Int32Of(info[4]) : -1;
  int viewId = info.Length() > 5 && info[5]->IsNumber() ? Int32Of(info[5]) : 2;
  int flag = info.Length() > 6 && info[6]->IsNumber() ? Int32Of(info[6]) : 0;
  QVAsyncStorageInterface::FilterTask(Int32Of(info[0]), Utf8Of(info[1]), Utf8Of(info[2]), number, viewId, flag,
                                      AsyncSearchTaskCallBack, NewCallBack(info, 3));
}

// The four duplicate lookups share their argument rules: an array that is
// not empty and a function, otherwise -1.
#define BATCH_FIND_FUNCTION(Name, Lookup, ResultFunction)                                        \
  NAN_METHOD(Name) {                                                                             \
    KERNEL_LOG("enter");                                                                         \
    Nan::HandleScope scope;                                                                      \
    Nan::TryCatch tryCatch; /* an element's getter must not throw into the script */             \
    KERNEL_REQUIRE_ARGS(2, -1);                                                                 \
    KERNEL_CHECK_ARG(info[0]->IsArray() && info[1]->IsFunction(), "args is invalid!", -1);          \
    v8::Local<v8::Array> array = info[0].As<v8::Array>();                                        \
    KERNEL_CHECK_ARG(array->Length() > 0, "name_array.Length <= 0!", -1);                           \
    QVAsyncStorageInterface::Lookup(KeysOf(array), ResultFunction, NewCallBack(info, 1));        \
    info.GetReturnValue().Set(0);                                                                \
  }

BATCH_FIND_FUNCTION(BatchFindP2spTask, BatchFindP2spTask, AsyncBatchFindP2spTaskCallback)
BATCH_FIND_FUNCTION(BatchFindEmuleTask, BatchFindEmuleTask, AsyncFindEmuleTaskCallBack)
BATCH_FIND_FUNCTION(BatchFindBtTask, BatchFindBtTask, AsyncBatchFindBtTaskCallback)
BATCH_FIND_FUNCTION(BatchFindGroupTask, BatchFindGroupTask, AsyncBatchFindGroupTaskCallback)
