/*
 * Builds script objects from storage records so that each property appears in the order it is set.
 * ObjectBuilder wraps one fresh object and chains setters for 32-bit integers, 64-bit numbers,
 * strings and ready values. Each record function either chains the builder directly or hands it to
 * the field writers from storage_record_fields.h. Every string goes through ScriptString, which
 * cuts at the first NUL. CategoryObject turns its two raw password byte fields into text with Hex
 * before setting them.
 */
#include "storage_record_objects.h"

#include <cstring>
#include <string>

#include "byte_text.h"
#include "storage_args.h"
#include "storage_record_fields.h"

namespace storage_script {

namespace {

// Sets properties in call order: integers from 32-bit fields, numbers from
// 64-bit ones (as doubles), strings from UTF-8 up to the first NUL.
class ObjectBuilder {
 public:
  // Each builder owns exactly one object, created here, so two builders never share properties.
  ObjectBuilder() : object_(Nan::New<v8::Object>()) {}

  ObjectBuilder& Integer(const char* name, int32_t value) {
    return Set(name, Nan::New<v8::Integer>(value));
  }
  // The 64-bit value becomes a double, so magnitudes above 2^53 round: 9007199254740993 arrives as
  // 9007199254740992.
  ObjectBuilder& Number(const char* name, int64_t value) {
    return Set(name, Nan::New<v8::Number>(static_cast<double>(value)));
  }
  ObjectBuilder& String(const char* name, const std::string& text) {
    return Set(name, ScriptString(text));
  }
  ObjectBuilder& Value(const char* name, v8::Local<v8::Value> value) { return Set(name, value); }
  v8::Local<v8::Object> Build() const { return object_; }

 private:
  // The result of Nan::Set is not checked. Returning *this is what lets the record functions chain
  // one setter after another.
  ObjectBuilder& Set(const char* name, v8::Local<v8::Value> value) {
    Nan::Set(object_, PropertyName(name), value);
    return *this;
  }

  // Build returns this same handle, so a setter called after Build still changes the returned
  // object.
  v8::Local<v8::Object> object_;
};

}  // namespace

v8::Local<v8::String> ScriptString(const std::string& text) {
  // c_str() guarantees a terminator, so strnlen stays inside the buffer. For "ab\0cd" (size 5) the
  // length is 2, and only "ab" reaches the script.
  size_t length = strnlen(text.c_str(), text.size());
  v8::Local<v8::String> value;
  // A text longer than the engine's longest string becomes "".
  if (length > static_cast<size_t>(v8::String::kMaxLength) ||
      !Nan::New<v8::String>(text.data(), static_cast<int>(length)).ToLocal(&value)) {
    // A failed engine allocation also ends here, so callers always get a usable string handle.
    return Nan::EmptyString();
  }
  return value;
}

namespace {

std::string Hex(const std::string& bytes) {
  // The string's raw bytes and their count go to ByteToHexString; the size is narrowed to unsigned
  // for that call.
  return ByteToHexString(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
}

}  // namespace

v8::Local<v8::Object> TaskObject(const LoadTaskBaseCallBackData& task) {
  // The channel fields go into a separate builder, and that object is attached as "channelInfo".
  // It is added last, after every field that WriteTaskFields sets.
  ObjectBuilder channel;
  WriteTaskChannelFields(channel, task);
  ObjectBuilder object;
  WriteTaskFields(object, task);
  return object.Value("channelInfo", channel.Build()).Build();
}

v8::Local<v8::Object> BtFileObject(const BtFileData& file) {
  ObjectBuilder object;
  WriteBtFileFields(object, file);
  return object.Build();
}

v8::Local<v8::Object> P2spTaskObject(const P2spTaskData& task) {
  // The task id is a Number because it is 64 bits wide. The flags and counts are 32-bit Integers.
  return ObjectBuilder()
      .Number("taskId", task.TaskId)
      .Integer("originOnly", task.UseOriginResourceOnly)
      .Integer("threadCount", task.OriginResourceThreadCount)
      .Integer("speedLimit", task.DownloadSpeedLimit)
      .String("displayUrl", task.DisplayUrl.str())
      .Integer("nameFixed", task.FileNameFixed)
      .String("cookie", task.Cookie.str())
      .Build();
}

v8::Local<v8::Object> BtTaskObject(const BtTaskData& task) {
  return ObjectBuilder()
      .Number("taskId", task.TaskId)
      .String("seedFile", task.SeedFile.str())
      .String("infoId", task.InfoId.str())
      .String("tracker", task.Tracker)
      .String("displayName", task.DisplayName.str())
      .Build();
}

v8::Local<v8::Object> EmuleTaskObject(const EmuleTaskData& task) {
  return ObjectBuilder()
      .Number("taskId", task.TaskId)
      .String("fileHash", task.FileHash.str())
      .String("configPath", task.ConfigureFilePath.str())
      .Build();
}

v8::Local<v8::Object> GroupTaskObject(const GroupTaskData& task) {
  return ObjectBuilder()
      .Number("taskId", task.TaskId)
      .Integer("moveTimeout", task.SmartMoveTimeout)
      .Integer("downloadingSubCount", task.DownloadingSubTaskCount)
      .Build();
}

v8::Local<v8::Object> CategoryObject(const LoadCategoryCallBackData& category) {
  // The ids and the status are 32-bit Integers. The two password fields are byte strings, so they
  // pass through Hex instead of ScriptString, which would stop at their first zero byte.
  return ObjectBuilder()
      .Integer("categoryId", category.CategoryId)
      .Integer("parentId", category.ParentId)
      .Integer("nextId", category.NextId)
      .Integer("status", category.Status)
      .String("name", category.Name.str())
      .String("description", category.Description.str())
      .String("defaultPath", category.DefaultPath.str())
      .Integer("iconIndex", category.IconIndex)
      .String("iconPath", category.IconPath.str())
      .String("userName", category.UserName.str())
      .String("password", category.Password.str())
      .String("accountPassword", Hex(category.AccountPassword))
      .String("passwordV2", Hex(category.Password_v2))
      .Build();
}

}  // namespace storage_script
