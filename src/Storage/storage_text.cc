#include "storage_text.h"

#include <strings.h>

#include <cstring>

#include "Common/diagnostics.h"

namespace storage {

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void EscapeSqlite(std::string& text, std::string& escape) {
  const std::string original = text;
  // "/" first, so that the escapes added later are not doubled again.
  static const char* const kReplacements[][2] = {
      {"/", "//"}, {"'", "/''"}, {"[", "/["}, {"]", "/]"}, {"%", "/%"},
      {"&", "/&"}, {"_", "/_"},  {"(", "/("}, {")", "/)"},
  };
  for (const auto& replacement : kReplacements) Replace(text, replacement[0], replacement[1]);
  if (strcasecmp(text.c_str(), original.c_str()) != 0) escape = "/";
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  size_t position = 0;
  while ((position = text.find(from, position)) != std::string::npos) {
    text.replace(position, from.size(), to);
    position += to.size();
  }
}

std::string ByteToHexString(const unsigned char* bytes, size_t length) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  if (bytes == nullptr) return hex;
  hex.resize(length * 2);
  for (size_t i = 0; i < length; ++i) {
    hex[2 * i] = kDigits[bytes[i] >> 4];
    hex[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  return hex;
}

size_t HexStringToByte(const std::string& hex, unsigned char* buffer, size_t capacity) {
  if (hex.empty() || hex.size() % 2 != 0 || hex.size() / 2 > capacity || buffer == nullptr) return 0;
  for (size_t i = 0; i < hex.size(); i += 2) {
    int high = HexDigitValue(hex[i]);
    int low = HexDigitValue(hex[i + 1]);
    if (high < 0 || low < 0) return 0;
    buffer[i / 2] = static_cast<unsigned char>((high << 4) | low);
  }
  return hex.size() / 2;
}

std::string HexStringToBytes(const std::string& hex) {
  std::string bytes(hex.size() / 2 + 1, '\0');
  size_t count = HexStringToByte(hex, reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size());
  bytes.resize(count);
  return bytes;
}

void CopyMemoryString(char* destination, size_t capacity, const char* source) {
  if (destination == nullptr || capacity == 0) return;
  std::memset(destination, 0, capacity);
  if (source != nullptr) {
    size_t length = strnlen(source, capacity - 1);
    std::memcpy(destination, source, length);
  }
  VELTRO_LOG("../src/Storage/storage_manager", "%s %s", source != nullptr ? source : "", destination);
}

}  // namespace storage
