// Long record lists (every stored task, every BitTorrent file) become script
// arrays through JSON text: the objects are written as JSON in C++ and the
// script engine's JSON parser builds them, which is several times faster
// than setting each property through the engine's API.  The objects are the
// same as those of storage_record_objects.h: same properties in the same
// order, integers and numbers alike, strings cut at their first NUL.
// Loop thread only; call inside a handle scope.
#pragma once

#include <nan.h>

#include <string>
#include <vector>

#include "Storage/storage_result_records.h"

namespace storage_script {

// The JSON text of one object, appended to `out`.
void AppendTaskJson(std::string& out, const LoadTaskBaseCallBackData& task);
void AppendBtFileJson(std::string& out, const BtFileData& file);

// The array of the converted elements; each element is deleted once
// written.  Works in chunks so that no single text grows past the engine's
// string limit.
v8::Local<v8::Array> TaskArray(const std::vector<LoadTaskBaseCallBackData*>& tasks);
v8::Local<v8::Array> BtFileArray(const std::vector<BtFileData*>& files);

}  // namespace storage_script
