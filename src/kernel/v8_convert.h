// Conversions between script values and the native values the kernel hands to
// its pipelines.  Loop thread only (they touch V8), except ByteToHexString.
#pragma once

#include <nan.h>

#include <string>

#include "byte_text.h"

// The UTF-8 form of a script string; empty for an empty handle.
std::string V8StringToUtf8String(v8::Local<v8::Value> value);

// Writes the UTF-8 form of `value` into `buffer` of `size` bytes: zero-filled,
// at most size - 1 bytes, always NUL-terminated, cut after the last whole
// character that fits.  Does nothing for a null buffer or a size below 1.
void V8StringToUtf8Buffer(char* buffer, int size, v8::Local<v8::Value> value);

// Decodes a hexadecimal script string (pairs of 0-9, A-F, a-f, high nibble
// first) into `out`.  True without touching `out` for an empty handle or an
// empty text; false for an odd length or a character outside the digits.
bool V8HexStringToUtf8Buffer(std::string& out, v8::Local<v8::Value> value);

// Reads the property `name` of `object`: an empty handle when it is null,
// undefined or missing, otherwise the value converted to T (v8::String,
// v8::Number or v8::Int32).
template <typename T>
v8::Local<T> V8GetObjectValue(v8::Local<v8::Object> object, v8::Isolate* isolate,
                              const char* name) {
  (void)isolate;
  Nan::MaybeLocal<v8::Value> maybe = Nan::Get(object, Nan::New(name).ToLocalChecked());
  v8::Local<v8::Value> value;
  if (!maybe.ToLocal(&value) || value->IsNull() || value->IsUndefined()) {
    return v8::Local<T>();
  }
  v8::Local<T> converted;
  if (!Nan::To<T>(value).ToLocal(&converted)) return v8::Local<T>();
  return converted;
}
