// Base16, Base32 and percent codecs of the URL toolkit (Base64 lives in
// base64_codec.cc).
#include "url/binary_codecs.h"

#include <cctype>

#include "text/hex_digits.h"

const char DefaultBase32Map[33] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

namespace {

// Lower-case letters read as their upper-case values; "=", "0", "1", "8" and "9" give -1.
int Base32Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= '2' && c <= '7') return c - '2' + 26;
  return -1;
}

}  // namespace

std::string encode_base16(const unsigned char* bytes, std::size_t count) {
  return qv::text::to_upper_hex(bytes, count);
}

// Even positions set the high nibble and clear the low one; odd positions keep the high nibble and
// add theirs, so "4a" writes 0x40, then 0x4A.
bool decode_base16(const char* text, std::size_t count, std::string& out) {
  const std::size_t size = count / 2;
  out.resize(size);
  for (std::size_t i = 0; i < count; ++i) {
    const int value = qv::text::hex_digit_value(text[i]);
    if (value < 0) return false;
    const std::size_t index = i / 2;
    // This runs after the digit check, so an unpaired last digit must still be a hexadecimal
    // digit.
    if (index >= size) break;  // the unpaired last digit of an odd count
    if (i % 2 == 0) {
      out[index] = static_cast<char>(value << 4);
    } else {
      out[index] = static_cast<char>((static_cast<unsigned char>(out[index]) & 0xF0) | value);
    }
  }
  return true;
}

std::string encode_base32(const unsigned char* bytes, std::size_t count) {
  std::string text;
  text.reserve((count * 8 + 4) / 5);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Only the lowest pending bits are ever read, so older bits shifted past the top do no harm.
    buffer = (buffer << 8) | bytes[i];
    bits += 8;
    while (bits >= 5) {
      text.push_back(DefaultBase32Map[(buffer >> (bits - 5)) & 0x1F]);
      bits -= 5;
    }
  }
  // Leftover bits are padded on the right with zeros. For one byte, 8 bits give one character and
  // leave 3, which are shifted up 2 places into a second character.
  if (bits > 0) text.push_back(DefaultBase32Map[(buffer << (5 - bits)) & 0x1F]);
  return text;
}

bool decode_base32(const char* text, std::size_t count, std::string& out) {
  out.clear();
  std::uint32_t buffer = 0;
  int bits = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int value = Base32Value(text[i]);
    if (value < 0) return false;
    buffer = (buffer << 5) | static_cast<std::uint32_t>(value);
    bits += 5;
    if (bits >= 8) {
      // Bits left over at the end, fewer than 8, are dropped.
      out.push_back(static_cast<char>((buffer >> (bits - 8)) & 0xFF));
      bits -= 8;
    }
  }
  return out.size() == count * 5 / 8;
}

std::string encode_url(const unsigned char* bytes, std::size_t count) {
  std::string text;
  text.reserve(count * 3 + 1);
  for (std::size_t i = 0; i < count; ++i) {
    if (std::isalpha(bytes[i])) {
      text.push_back(static_cast<char>(bytes[i]));
    } else {
      text.push_back('%');
      qv::text::append_upper_hex(text, bytes[i]);
    }
  }
  text.push_back('\0');
  return text;
}

bool decode_url(const char* text, std::size_t count, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < count; ++i) {
    // The length check keeps both digits inside the input. A "%" that is too near the end, or not
    // followed by two hexadecimal digits, is copied, so "%4" and "%zz" stay as they are.
    if (text[i] == '%' && count - i >= 3) {
      const int value = qv::text::hex_pair_value(text[i + 1], text[i + 2]);
      if (value >= 0) {
        out.push_back(static_cast<char>(value));
        // Together with the loop's increment, this steps past both digits.
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return true;
}
