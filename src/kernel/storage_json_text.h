// Writing JSON text for the record lists (see storage_record_json.h).  The
// text is pure ASCII: every character outside ASCII is written as a \u
// escape, decoded from UTF-8 the way the script engine decodes UTF-8
// (each maximal invalid sequence becomes U+FFFD), so the engine can take
// the text as a one-byte string without decoding or copying it.
// Any thread.
#pragma once

#include <cstdint>
#include <string>

namespace storage_script {

class JsonObjectWriter {
 public:
  explicit JsonObjectWriter(std::string& out) : out_(out) { out_.push_back('{'); }
  ~JsonObjectWriter() { out_.push_back('}'); }
  JsonObjectWriter(const JsonObjectWriter&) = delete;
  JsonObjectWriter& operator=(const JsonObjectWriter&) = delete;

  JsonObjectWriter& Integer(const char* name, int32_t value) {
    Key(name);
    AppendInteger(value);
    return *this;
  }
  JsonObjectWriter& Number(const char* name, int64_t value) {
    Key(name);
    AppendInteger(value);
    return *this;
  }
  // The text up to its first NUL.
  JsonObjectWriter& String(const char* name, const std::string& text) {
    Key(name);
    AppendJsonString(out_, text);
    return *this;
  }
  // Writes the key of a nested object; the caller writes the object next.
  std::string& Nested(const char* name) {
    Key(name);
    return out_;
  }

  // A JSON string literal for the UTF-8 `text` (up to its first NUL).
  static void AppendJsonString(std::string& out, const std::string& text);

 private:
  void Key(const char* name);
  void AppendInteger(int64_t value);

  std::string& out_;
  bool first_ = true;
};

}  // namespace storage_script
