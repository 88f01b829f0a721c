/*
 * Hex text of a byte run; a null pointer gives an empty text.
 */
#include "byte_text.h"

#include "text/hex_digits.h"

std::string ByteToHexString(const unsigned char* bytes, unsigned length) {
  if (bytes == nullptr) return std::string();
  return qv::text::to_upper_hex(bytes, length);
}
