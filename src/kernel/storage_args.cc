#include "storage_args.h"

#include <cstring>
#include <unordered_map>

#include "text/utf8_prefix.h"
#include "v8_convert.h"

namespace storage_script {

std::string Utf8Of(v8::Local<v8::Value> value) { return V8StringToUtf8String(value); }

std::string Utf8Prefix(v8::Local<v8::Value> value, size_t limit) {
  v8::Local<v8::String> text;
  if (value.IsEmpty() || !Nan::To<v8::String>(value).ToLocal(&text)) return std::string();
  // The whole text first, then the cut: V8's own bounded write (the Node 8
  // host's in particular) can stop a whole character short of the limit at
  // a surrogate pair.
  std::string out = V8StringToUtf8String(text);
  out.resize(qv::text::utf8_prefix_length(out.data(), out.size(), limit));
  return out;
}

std::u16string Utf16Of(v8::Local<v8::Value> value) {
  v8::Local<v8::String> text;
  if (value.IsEmpty() || !Nan::To<v8::String>(value).ToLocal(&text)) return std::u16string();
  std::u16string units(static_cast<size_t>(text->Length()), u'\0');
  if (!units.empty()) {
#if V8_MAJOR_VERSION >= 7
    text->Write(v8::Isolate::GetCurrent(), reinterpret_cast<uint16_t*>(&units[0]), 0,
                static_cast<int>(units.size()), v8::String::NO_NULL_TERMINATION);
#else
    text->Write(reinterpret_cast<uint16_t*>(&units[0]), 0, static_cast<int>(units.size()),
                v8::String::NO_NULL_TERMINATION);
#endif
  }
  size_t end = units.find(u'\0');
  if (end != std::u16string::npos) units.resize(end);
  return units;
}

void DecodeContentHash(unsigned char* hash, v8::Local<v8::Value> value) {
  std::memset(hash, 0, 21);
  storage::HexStringToByte(Utf8Prefix(value, 40), hash, 20);
}

v8::Local<v8::String> PropertyName(const char* name) {
  // Keyed by the literal's address: each call site passes its own literal.
  static auto* names = new std::unordered_map<const char*, Nan::Persistent<v8::String>*>();
  auto found = names->find(name);
  if (found == names->end()) {
    v8::Local<v8::String> created =
        v8::String::NewFromUtf8(v8::Isolate::GetCurrent(), name, v8::NewStringType::kInternalized).ToLocalChecked();
    found = names->emplace(name, new Nan::Persistent<v8::String>(created)).first;
  }
  return Nan::New(*found->second);
}

}  // namespace storage_script
