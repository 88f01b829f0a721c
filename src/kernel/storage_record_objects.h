// Script objects built from storage records, with their properties in the
// order the script sees them.  Loop thread only; call inside a handle scope.
#pragma once

#include <nan.h>

#include <string>

#include "Storage/storage_result_records.h"

namespace storage_script {

// A script string of the UTF-8 `text` up to its first NUL ("" when the
// text is longer than the engine's longest string).
v8::Local<v8::String> ScriptString(const std::string& text);

v8::Local<v8::Object> TaskObject(const LoadTaskBaseCallBackData& task);
v8::Local<v8::Object> BtFileObject(const BtFileData& file);
v8::Local<v8::Object> P2spTaskObject(const P2spTaskData& task);
v8::Local<v8::Object> BtTaskObject(const BtTaskData& task);
v8::Local<v8::Object> EmuleTaskObject(const EmuleTaskData& task);
v8::Local<v8::Object> GroupTaskObject(const GroupTaskData& task);
v8::Local<v8::Object> CategoryObject(const LoadCategoryCallBackData& category);

}  // namespace storage_script
