#include "byte_text.h"

#include "text/hex_digits.h"

size_t Utf8PrefixLength(const char* text, size_t length, size_t limit) {
  if (length <= limit) return length;
  size_t cut = limit;
  // Step back over continuation bytes to the start of the character that
  // straddles the limit; that character is dropped whole.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

std::string ByteToHexString(const unsigned char* bytes, unsigned length) {
  if (bytes == nullptr) return std::string();
  return qv::text::to_upper_hex(bytes, length);
}
