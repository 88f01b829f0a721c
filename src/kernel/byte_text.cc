#include "byte_text.h"

namespace {

const char s_hex_data_map[] = "0123456789ABCDEF";

}  // namespace

size_t Utf8PrefixLength(const char* text, size_t length, size_t limit) {
  if (length <= limit) return length;
  size_t cut = limit;
  // Step back over continuation bytes to the start of the character that
  // straddles the limit; that character is dropped whole.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

std::string ByteToHexString(const unsigned char* bytes, unsigned length) {
  std::string hex;
  if (bytes == nullptr) return hex;
  hex.reserve(static_cast<size_t>(length) * 2);
  for (unsigned i = 0; i < length; ++i) {
    hex.push_back(s_hex_data_map[bytes[i] >> 4]);
    hex.push_back(s_hex_data_map[bytes[i] & 0x0F]);
  }
  return hex;
}
