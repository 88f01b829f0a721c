// Storage-side script functions that insert or delete task rows.  Each
// copies its arguments into a new record that the storage layer then owns;
// texts longer than their field are cut at the field size minus one byte.
// Loop thread only; writes answer nothing back.
#include <nan.h>

#include "Storage/async_storage_interface.h"
#include "kernel_functions.h"
#include "storage_args.h"
#include "v8_convert.h"

using namespace storage_script;

namespace {

// A property of a task or file object; empty when absent, null or undefined.
v8::Local<v8::Value> Property(v8::Local<v8::Object> object, const char* name) {
  // A failed Get, for example one whose getter threw into the TryCatch of the caller, also yields
  // the empty handle, as do null and undefined. Every caller therefore sees one "missing" case.
  v8::Local<v8::Value> value;
  if (!Nan::Get(object, PropertyName(name)).ToLocal(&value) || value->IsNull() ||
      value->IsUndefined()) {
    return v8::Local<v8::Value>();
  }
  return value;
}

int32_t Int32Property(v8::Local<v8::Object> object, const char* name) {
  v8::Local<v8::Value> value = Property(object, name);
  // A missing property becomes 0 rather than an error, so a task object without "categoryId" is
  // stored with category 0.
  return value.IsEmpty() ? 0 : Int32Of(value);
}

int64_t Int64Property(v8::Local<v8::Object> object, const char* name) {
  v8::Local<v8::Value> value = Property(object, name);
  return value.IsEmpty() ? 0 : Int64Of(value);
}

// A text property in its ToString form (empty when absent).
template <size_t N>
void TextProperty(BoundedText<N>& field, v8::Local<v8::Object> object, const char* name) {
  v8::Local<v8::Value> value = Property(object, name);
  // When the property is missing, the field is left as the record's constructor made it; it is not
  // written here.
  if (!value.IsEmpty()) CopyText(field, value);
}

}  // namespace

NAN_METHOD(InsertTaskBase) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  Nan::TryCatch tryCatch;  // getters and conversions of the object must not throw into the script
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(1, 0);
  KERNEL_CHECK_ARG(info[0]->IsObject(), "args is not a object!", 0);
  v8::Local<v8::Object> task = info[0].As<v8::Object>();
  // The record is filled completely before CreateTaskBase takes it, and after that call this
  // function no longer touches it. No outcome comes back to the script.
  auto* record = new InsertTaskBaseData();
  record->Type = Int32Property(task, "taskType");
  record->Status = Int32Property(task, "taskStatus");
  record->NamingType = Int32Property(task, "nameType");
  record->OwnerProductId = Int32Property(task, "ownerProduct");
  record->DownloadSubTask = Int32Property(task, "downloadSubTask");
  record->GroupTaskId = Int64Property(task, "groupTaskId");
  record->OpenOnComplete = Int32Property(task, "openOnComplete");
  record->CategoryId = Int32Property(task, "categoryId");
  record->TaskId = Int64Property(task, "taskId");
  record->CreationTime = Int64Property(task, "createTime");
  record->ResourceSize = Int64Property(task, "fileSize");
  // The handle passed here may be empty when "cid" or "gcid" is absent, null or undefined, so
  // DecodeContentHash receives the same "missing" case that Property produces.
  DecodeContentHash(record->Cid, Property(task, "cid"));
  DecodeContentHash(record->Gcid, Property(task, "gcid"));
  TextProperty(record->SavePath, task, "savePath");
  TextProperty(record->Url, task, "url");
  TextProperty(record->ReferenceUrl, task, "refUrl");
  TextProperty(record->Name, task, "taskName");
  TextProperty(record->Description, task, "desc");
  TextProperty(record->ProductInfo, task, "productInfo");
  TextProperty(record->Origin, task, "origin");
  TextProperty(record->UserData, task, "userData");
  QVAsyncStorageInterface::CreateTaskBase(record);
}

NAN_METHOD(InsertP2spTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(7, 0);
  // Every one of the seven arguments must already have the right type; a task id passed as a
  // numeric string fails the check, and nothing is inserted.
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber() && info[2]->IsNumber() && info[3]->IsNumber() &&
                    info[4]->IsNumber() && info[5]->IsString() && info[6]->IsString(),
                "args is not a number or a string!", 0);
  auto* record = new InsertP2spTaskData();
  record->TaskId = Int64Of(info[0]);
  record->DownloadSpeedLimit = Int32Of(info[1]);
  record->FileNameFixed = Int32Of(info[2]);
  record->UseOriginResourceOnly = Int32Of(info[3]);
  record->OriginResourceThreadCount = Int32Of(info[4]);
  // CopyText cuts to the field: in a hypothetical 256-byte field, a 300-byte cookie keeps its
  // first 255 bytes.
  CopyText(record->Cookie, info[5]);
  CopyText(record->DisplayUrl, info[6]);
  QVAsyncStorageInterface::CreateP2spTask(record);
}

NAN_METHOD(InsertBtTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(5, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsString() && info[2]->IsString() && info[3]->IsString() &&
                    info[4]->IsString(),
                "args is not a number or a object!", 0);
  auto* record = new InsertBtTaskData();
  record->TaskId = Int64Of(info[0]);
  CopyText(record->InfoId, info[1]);
  CopyText(record->Tracker, info[2]);
  CopyText(record->SeedFile, info[3]);
  CopyText(record->DisplayName, info[4]);
  QVAsyncStorageInterface::CreateBtTask(record);
}

NAN_METHOD(InsertBtFile) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  // Only the functions that read object properties need this guard; the functions that take plain
  // positional arguments only convert values whose type has already been checked.
  Nan::TryCatch tryCatch;  // getters and conversions of the object must not throw into the script
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsObject(), "args is not a number or a object!", 0);
  v8::Local<v8::Object> file = info[1].As<v8::Object>();
  auto* record = new InsertBtFileData();
  // The owning task's id comes from the first argument, not from the file object, so the object's
  // own "taskId" property, if any, is ignored.
  record->BtTaskId = Int64Of(info[0]);
  record->Status = Int32Property(file, "status");
  record->FileIndex = Int32Property(file, "realIndex");
  record->Visible = Int32Property(file, "visible");
  record->Download = Int32Property(file, "download");
  record->FileSize = Int64Property(file, "fileSize");
  record->FileOffset = Int64Property(file, "fileOffset");
  TextProperty(record->FilePath, file, "filePath");
  TextProperty(record->FileName, file, "fileName");
  QVAsyncStorageInterface::CreateBtFile(record);
}

NAN_METHOD(InsertEmuleTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(3, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsString() && info[2]->IsString(),
                "args is not a number or a string!", 0);
  auto* record = new InsertEmuleTaskData();
  record->TaskId = Int64Of(info[0]);
  CopyText(record->FileHash, info[1]);
  CopyText(record->ConfigureFilePath, info[2]);
  QVAsyncStorageInterface::CreateEmuleTask(record);
}

NAN_METHOD(InsertGroupTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(4, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber() && info[2]->IsNumber() && info[3]->IsString(),
                "args is not a number or a object!", 0);
  auto* record = new InsertGroupTaskData();
  record->TaskId = Int64Of(info[0]);
  // The two counts are converted with Int32Of, so numbers beyond the 32-bit range do not keep
  // their value.
  record->SmartMoveTimeout = Int32Of(info[1]);
  record->DownloadingSubTaskCount = Int32Of(info[2]);
  CopyText(record->SubTaskOrder, info[3]);
  QVAsyncStorageInterface::CreateGroupTask(record);
}

NAN_METHOD(InsertMagnetTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(1, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber(), "args is not a number!", 0);
  auto* record = new InsertMagnetTaskData();
  record->TaskId = Int64Of(info[0]);
  // A magnet task row carries only its id; every other detail lives in the task base row.
  QVAsyncStorageInterface::CreateMagnetTask(record);
}

NAN_METHOD(DeleteStorageTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(2, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsNumber(), "args is not a number!", 0);
  // Both numbers are passed on unchanged, the id as 64 bits and the second as 32 bits; no callback
  // reports the result.
  QVAsyncStorageInterface::DestroyStorageTask(Int64Of(info[0]), Int32Of(info[1]));
}
