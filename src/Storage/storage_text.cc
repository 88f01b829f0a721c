/*
 * Prepares text for the task database: it escapes search text for LIKE with "/" as the escape
 * character, replaces substrings in place, converts bytes to and from hex, copies text into fixed
 * buffers and converts UTF-16 to UTF-8. EscapeSqlite is built on Replace, and HexStringToBytes
 * only sizes a buffer, leaving every validity check to HexStringToByte.
 */
#include "storage_text.h"

#include <strings.h>

#include <cstdint>
#include <cstring>

#include "Common/diagnostics.h"
#include "text/hex_digits.h"

namespace storage {

void EscapeSqlite(std::string& text, std::string& escape) {
  // This copy exists only so the code can tell afterwards whether escaping changed anything.
  const std::string original = text;
  // "/" first, so that the escapes added later are not doubled again.
  static const char* const kReplacements[][2] = {
      {"/", "//"}, {"'", "/''"}, {"[", "/["}, {"]", "/]"}, {"%", "/%"},
      {"&", "/&"}, {"_", "/_"},  {"(", "/("}, {")", "/)"},
  };
  for (const auto& replacement : kReplacements) Replace(text, replacement[0], replacement[1]);
  // Escaping only ever lengthens the text, so any change shows up in this comparison. For example,
  // "a_b" becomes "a/_b" and sets escape, while "abc" leaves escape as it was.
  if (strcasecmp(text.c_str(), original.c_str()) != 0) escape = "/";
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  size_t position = 0;
  while ((position = text.find(from, position)) != std::string::npos) {
    text.replace(position, from.size(), to);
    // Skipping past the inserted `to` keeps it from being scanned again, so the "/" to "//" rule
    // ends. For example, "a/b" becomes "a//b" rather than growing without end.
    position += to.size();
  }
}

std::string ByteToHexString(const unsigned char* bytes, size_t length) {
  if (bytes == nullptr) return std::string();
  return qv::text::to_upper_hex(bytes, length);
}

size_t HexStringToByte(const std::string& hex, unsigned char* buffer, size_t capacity) {
  // An odd or too-long text returns 0 with the buffer untouched. A bad pair partway through also
  // returns 0, but the earlier bytes have already been written.
  if (hex.empty() || hex.size() % 2 != 0 || hex.size() / 2 > capacity || buffer == nullptr) return 0;
  for (size_t i = 0; i < hex.size(); i += 2) {
    int value = qv::text::hex_pair_value(hex[i], hex[i + 1]);
    if (value < 0) return 0;
    buffer[i / 2] = static_cast<unsigned char>(value);
  }
  return hex.size() / 2;
}

std::string HexStringToBytes(const std::string& hex) {
  // The spare byte keeps &bytes[0] valid for empty input and makes the capacity check pass for any
  // even length. For example, "0aFF" gets a 3-byte buffer, decodes 2 bytes and is resized to 2.
  std::string bytes(hex.size() / 2 + 1, '\0');
  size_t count = HexStringToByte(hex, reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size());
  bytes.resize(count);
  return bytes;
}

void CopyMemoryString(char* destination, size_t capacity, const char* source) {
  if (destination == nullptr || capacity == 0) return;
  std::memset(destination, 0, capacity);
  if (source != nullptr) {
    // strnlen stops at capacity - 1, so the last byte keeps the NUL from memset.
    size_t length = strnlen(source, capacity - 1);
    std::memcpy(destination, source, length);
  }
  VELTRO_LOG("../src/Storage/storage_manager", "%s %s", source != nullptr ? source : "", destination);
}

std::string Utf16ToUtf8(const std::u16string& units) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t code = units[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // For example, the pair D83D DE00 combines to 0x1F600, which is then written as four bytes.
      code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

}  // namespace storage
