// Argument conversions shared by the storage-side script functions (the
// checks are in kernel_args.h).  Loop thread only.
#pragma once

#include <nan.h>

#include <cstdint>
#include <string>

#include "Storage/storage_text.h"
#include "kernel_args.h"

namespace storage_script {

inline int32_t Int32Of(v8::Local<v8::Value> value) {
  return Nan::To<int32_t>(value).FromMaybe(0);
}

inline int64_t Int64Of(v8::Local<v8::Value> value) {
  return Nan::To<int64_t>(value).FromMaybe(0);
}

// The UTF-8 form of a script value converted with ToString (an empty handle
// gives ""), up to its first NUL.
std::string Utf8Of(v8::Local<v8::Value> value);

// The UTF-8 form of `value` (converted with ToString), at most `limit`
// bytes, cut after the last whole character that fits, and up to its
// first NUL.
std::string Utf8Prefix(v8::Local<v8::Value> value, size_t limit);

// A text argument into a bounded field: at most N - 1 bytes, cut after the
// last whole character that fits.
template <size_t N>
void CopyText(BoundedText<N>& field, v8::Local<v8::Value> value) {
  field.Assign(Utf8Prefix(value, N - 1));
}

// The string's UTF-16 code units up to the first 0 unit.
std::u16string Utf16Of(v8::Local<v8::Value> value);

// Decodes up to 40 hex digits into `hash` (21 bytes, zeroed first): nothing
// for an empty or odd-length text, otherwise pairs from the start until the
// first pair that is not hex.
void DecodeContentHash(unsigned char* hash, v8::Local<v8::Value> value);

}  // namespace storage_script

namespace storage_script {

// An internalized script string for a property name, made once per process
// and kept: reading or setting a property by it skips the string-table
// lookup a fresh name would need.  `name` must be a string literal.
v8::Local<v8::String> PropertyName(const char* name);

}  // namespace storage_script
