#include "v8_convert.h"

#include <cstring>

#include "text/hex_digits.h"
#include "text/utf8_prefix.h"

std::string V8StringToUtf8String(v8::Local<v8::Value> value) {
  if (value.IsEmpty()) return std::string();
  Nan::Utf8String utf8(value);
  if (*utf8 == nullptr) return std::string();
  // Up to the first NUL, as a C string would read it.
  return std::string(*utf8, strnlen(*utf8, static_cast<size_t>(utf8.length())));
}

void V8StringToUtf8Buffer(char* buffer, int size, v8::Local<v8::Value> value) {
  if (buffer == nullptr || size < 1) return;
  std::memset(buffer, 0, static_cast<size_t>(size));
  if (value.IsEmpty()) return;
  Nan::Utf8String utf8(value);
  if (*utf8 == nullptr) return;
  size_t length = qv::text::utf8_prefix_length(*utf8, static_cast<size_t>(utf8.length()),
                                               static_cast<size_t>(size) - 1);
  std::memcpy(buffer, *utf8, length);
}

bool V8HexStringToUtf8Buffer(std::string& out, v8::Local<v8::Value> value) {
  if (value.IsEmpty()) return true;
  Nan::Utf8String utf8(value);
  int length = utf8.length();
  if (length <= 0) return true;
  if (length % 2 != 0) return false;
  std::string decoded;
  decoded.reserve(static_cast<size_t>(length) / 2);
  const char* text = *utf8;
  for (int i = 0; i < length; i += 2) {
    int value = qv::text::hex_pair_value(text[i], text[i + 1]);
    if (value < 0) return false;
    decoded.push_back(static_cast<char>(value));
  }
  out.swap(decoded);
  return true;
}

