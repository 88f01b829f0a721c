/*
 * Turns each storage command's answer into script values and calls the script function once
 * through its CallBack record, which arrives as userData. Deliver takes ownership of that record
 * and deletes it after the call. The list and single-record helpers delete every storage element
 * or record, whether or not there is a record to deliver to. Each public callback opens a handle
 * scope before it creates values and returns 0. Lists are converted with a handle scope per
 * element or row, so only the finished array stays alive.
 */
#include "storage_results.h"

#include <memory>
#include <string>

#include "callback.h"
#include "kernel_log.h"
#include "storage_record_json.h"
#include "storage_record_objects.h"

namespace storage_script {

namespace {

// Calls the record's function with `argv` and releases the record.
void Deliver(void* userData, int argc, v8::Local<v8::Value> argv[]) {
  // The unique_ptr deletes the record when Deliver returns. Each userData can therefore be
  // delivered only once, and callers must not touch it afterwards.
  std::unique_ptr<CallBack> record(static_cast<CallBack*>(userData));
  record->CallFuntion(argc, argv);
}

// An array of the converted elements, each deleted once converted.  Every
// element gets its own handle scope so that long lists do not pile up
// handles.
template <typename Element, typename Convert>
v8::Local<v8::Array> ArrayOf(const std::vector<Element*>& elements, Convert convert) {
  // The array is created at full length and then filled by index.
  v8::Local<v8::Array> array = Nan::New<v8::Array>(static_cast<int>(elements.size()));
  for (size_t i = 0; i < elements.size(); ++i) {
    // Ownership is taken before the conversion, so the element is deleted at the end of its own
    // iteration.
    std::unique_ptr<Element> element(elements[i]);
    // This inner scope frees the handles made while converting one element. The value survives
    // because the array now holds it.
    Nan::HandleScope scope;
    Nan::Set(array, static_cast<uint32_t>(i), convert(*element));
  }
  return array;
}

template <typename Element>
void DeleteAll(const std::vector<Element*>& elements) {
  for (Element* element : elements) delete element;
}

// Hands the array that `makeArray` builds from `elements` (deleting them) to
// the record's function.  Without a record the elements are only deleted.
template <typename Element, typename MakeArray>
void DeliverArray(void* userData, const std::vector<Element*>& elements, MakeArray makeArray) {
  // Without a record the elements are still deleted here, because no array builder will run to
  // take them.
  if (userData == nullptr) {
    DeleteAll(elements);
    return;
  }
  Nan::HandleScope scope;
  v8::Local<v8::Value> argv[] = {makeArray(elements)};
  Deliver(userData, 1, argv);
}

template <typename Element, typename Convert>
void DeliverList(void* userData, const std::vector<Element*>& elements, Convert convert) {
  // The lambda captures convert by reference. This is valid only because DeliverArray calls it
  // before returning.
  DeliverArray(userData, elements, [&convert](const std::vector<Element*>& all) { return ArrayOf(all, convert); });
}

// One detail record as an object, or an empty object when there is none.
// Without a record of the script's function the detail record is only
// deleted; returns whether it was delivered.
template <typename Record, typename Convert>
bool DeliverRecord(void* userData, Record* record, Convert convert) {
  // Ownership is taken before the null check, so the record is deleted even when nothing is
  // delivered.
  std::unique_ptr<Record> owned(record);
  if (userData == nullptr) return false;
  Nan::HandleScope scope;
  // A null record still calls the script function, but with {} instead of a converted object.
  v8::Local<v8::Value> argv[] = {owned ? v8::Local<v8::Value>(convert(*owned))
                                       : v8::Local<v8::Value>(Nan::New<v8::Object>())};
  Deliver(userData, 1, argv);
  return true;
}

// A duplicate-lookup hit: {taskId, index, <key name>: key}.
template <typename Hit>
v8::Local<v8::Object> HitObject(const Hit& hit, const char* keyName, const std::string& key) {
  v8::Local<v8::Object> object = Nan::New<v8::Object>();
  // taskId is sent as a double-backed Number and index as a 32-bit Integer. The key is cut at its
  // first NUL by ScriptString.
  Nan::Set(object, Nan::New("taskId").ToLocalChecked(), Nan::New<v8::Number>(static_cast<double>(hit.TaskId)));
  Nan::Set(object, Nan::New("index").ToLocalChecked(), Nan::New<v8::Integer>(static_cast<int32_t>(hit.Index)));
  Nan::Set(object, Nan::New(keyName).ToLocalChecked(), ScriptString(key));
  return object;
}

}  // namespace

int AsyncInitCallBack(int kind, void* userData) {
  KERNEL_LOG("enter");
  // With no record nothing is called, but "leave" is still logged.
  if (userData != nullptr) {
    Nan::HandleScope scope;
    v8::Local<v8::Value> argv[] = {Nan::New<v8::Integer>(kind)};
    Deliver(userData, 1, argv);
  }
  KERNEL_LOG("leave");
  return 0;
}

int AsyncExecSqliteCallBack(int result, void* userData) {
  KERNEL_LOG("enter");
  if (userData == nullptr) return 0;
  Nan::HandleScope scope;
  v8::Local<v8::Value> argv[] = {Nan::New<v8::Integer>(result)};
  Deliver(userData, 1, argv);
  return 0;
}

int AsyncQuerySqliteCallBack(const StorageRows& rows, void* userData) {
  KERNEL_LOG("enter");
  if (userData == nullptr) return 0;
  Nan::HandleScope scope;
  // The result is an array of rows. Each row is an array of {key, value} pairs in column order.
  // For example, [[("id","1"),("name","a")]] becomes
  // [[{key:"id",value:"1"},{key:"name",value:"a"}]].
  v8::Local<v8::Array> array = Nan::New<v8::Array>(static_cast<int>(rows.size()));
  // The two property names are made once, in the outer scope, so they stay valid across every row
  // scope and are not re-created for each pair.
  v8::Local<v8::String> keyName = Nan::New("key").ToLocalChecked();
  v8::Local<v8::String> valueName = Nan::New("value").ToLocalChecked();
  for (size_t i = 0; i < rows.size(); ++i) {
    // Each row gets its own scope, so large results do not hold every pair handle at once.
    Nan::HandleScope rowScope;
    v8::Local<v8::Array> row = Nan::New<v8::Array>(static_cast<int>(rows[i].size()));
    uint32_t column = 0;
    for (const auto& entry : rows[i]) {
      v8::Local<v8::Object> pair = Nan::New<v8::Object>();
      Nan::Set(pair, keyName, ScriptString(entry.first));
      Nan::Set(pair, valueName, ScriptString(entry.second));
      Nan::Set(row, column++, pair);
    }
    Nan::Set(array, static_cast<uint32_t>(i), row);
  }
  v8::Local<v8::Value> argv[] = {array};
  Deliver(userData, 1, argv);
  return 0;
}

int AsyncLoadTaskBaseCallBack(int kind, const std::vector<LoadTaskBaseCallBackData*>& tasks, void* userData) {
  (void)kind;
  KERNEL_LOG("enter");
  // When userData is null, the tasks are deleted here and TaskArray never runs.
  DeliverArray(userData, tasks, TaskArray);
  return 0;
}

int AsyncLoadBtFileCallBack(int kind, const std::vector<BtFileData*>& files, void* userData) {
  (void)kind;
  KERNEL_LOG("enter");
  DeliverArray(userData, files, BtFileArray);
  return 0;
}

int AsyncLoadP2spTaskCallBack(int kind, P2spTaskData* record, void* userData) {
  (void)kind;
  KERNEL_LOG("enter");
  // "leave" is logged only when the record was delivered; a null userData logs only "enter".
  if (DeliverRecord(userData, record, P2spTaskObject)) KERNEL_LOG("leave");
  return 0;
}

int AsyncLoadBtTaskCallBack(int kind, BtTaskData* record, void* userData) {
  (void)kind;
  KERNEL_LOG("enter");
  DeliverRecord(userData, record, BtTaskObject);
  return 0;
}

int AsyncLoadEmuleTaskCallBack(int kind, EmuleTaskData* record, void* userData) {
  (void)kind;
  KERNEL_LOG("enter");
  DeliverRecord(userData, record, EmuleTaskObject);
  return 0;
}

int AsyncLoadGroupTaskCallBack(int kind, GroupTaskData* record, void* userData) {
  (void)kind;
  KERNEL_LOG("enter");
  DeliverRecord(userData, record, GroupTaskObject);
  return 0;
}

int AsyncLoadCategoryCallBack(int kind, const std::vector<LoadCategoryCallBackData*>& categories, void* userData) {
  (void)kind;
  KERNEL_LOG("enter");
  DeliverList(userData, categories, CategoryObject);
  return 0;
}

int AsyncSetCategoryPasswordCallBack(int kind, const OperatorCallBackData& outcome, void* userData) {
  (void)kind;
  KERNEL_LOG("enter");
  if (userData == nullptr) return 0;
  Nan::HandleScope scope;
  // The script receives two arguments: success becomes a boolean (any nonzero value, for example
  // 2, gives true), and the raw result code follows.
  v8::Local<v8::Value> argv[] = {Nan::New<v8::Boolean>(outcome.success != 0),
                                 Nan::New<v8::Integer>(outcome.result)};
  Deliver(userData, 2, argv);
  return 0;
}

int AsyncSearchTaskCallBack(int kind, const std::vector<long long>& ids, void* userData) {
  (void)kind;
  KERNEL_LOG("enter");
  if (userData == nullptr) return 0;
  Nan::HandleScope scope;
  v8::Local<v8::Array> array = Nan::New<v8::Array>(static_cast<int>(ids.size()));
  for (size_t i = 0; i < ids.size(); ++i) {
    // Each id becomes a double-backed Number, so ids beyond 2^53 lose their low digits.
    Nan::Set(array, static_cast<uint32_t>(i), Nan::New<v8::Number>(static_cast<double>(ids[i])));
  }
  v8::Local<v8::Value> argv[] = {array};
  Deliver(userData, 1, argv);
  return 0;
}

int AsyncBatchFindP2spTaskCallback(int kind, const std::vector<BatchFindP2spTaskCallbackData*>& hits,
                                   void* userData) {
  (void)kind;
  KERNEL_LOG("enter");
  // Each hit becomes {taskId, index, url}. The other batch lookups below differ only in the key's
  // property name and source field.
  DeliverList(userData, hits, [](const BatchFindP2spTaskCallbackData& hit) {
    return HitObject(hit, "url", hit.Url.str());
  });
  return 0;
}

int AsyncFindEmuleTaskCallBack(int kind, const std::vector<BatchFindEmuleTaskCallbackData*>& hits, void* userData) {
  (void)kind;
  KERNEL_LOG("enter");
  DeliverList(userData, hits, [](const BatchFindEmuleTaskCallbackData& hit) {
    return HitObject(hit, "fileHash", hit.FileHash.str());
  });
  return 0;
}

int AsyncBatchFindBtTaskCallback(int kind, const std::vector<BatchFindBtTaskCallbackData*>& hits, void* userData) {
  (void)kind;
  KERNEL_LOG("enter");
  DeliverList(userData, hits, [](const BatchFindBtTaskCallbackData& hit) {
    return HitObject(hit, "infoId", hit.InfoId.str());
  });
  return 0;
}

int AsyncBatchFindGroupTaskCallback(int kind, const std::vector<BatchFindGroupTaskCallbackData*>& hits,
                                    void* userData) {
  (void)kind;
  KERNEL_LOG("enter");
  DeliverList(userData, hits, [](const BatchFindGroupTaskCallbackData& hit) {
    // The group key is exposed under "taskName" and read from the hit's Name field.
    return HitObject(hit, "taskName", hit.Name.str());
  });
  return 0;
}

}  // namespace storage_script
