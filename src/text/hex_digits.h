// qv::text hexadecimal digits: the value of one digit and of a pair of
// digits, and the upper-case digits of bytes, for narrow and wide text.  The
// one reading and writing of hex text shared by the URL toolkit, the task
// database and the kernel's conversions.  Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>

namespace qv {
namespace text {

// The value of an ASCII hexadecimal digit of either case, or -1.
template <typename Char>
constexpr int hex_digit_value(Char c) {
  return (c >= '0' && c <= '9')   ? static_cast<int>(c - '0')
         : (c >= 'A' && c <= 'F') ? static_cast<int>(c - 'A' + 10)
         : (c >= 'a' && c <= 'f') ? static_cast<int>(c - 'a' + 10)
                                  : -1;
}

// The byte that two hexadecimal digits spell, high digit first, or -1 when
// either of them is not a hexadecimal digit.
template <typename Char>
constexpr int hex_pair_value(Char high, Char low) {
  return (hex_digit_value(high) < 0 || hex_digit_value(low) < 0)
             ? -1
             : hex_digit_value(high) * 16 + hex_digit_value(low);
}

// Appends the two upper-case hexadecimal digits of `byte`, high nibble
// first.
template <typename String>
void append_upper_hex(String& out, unsigned char byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out.push_back(static_cast<typename String::value_type>(kDigits[byte >> 4]));
  out.push_back(static_cast<typename String::value_type>(kDigits[byte & 0xF]));
}

// Two upper-case hexadecimal digits per byte, high nibble first.
inline std::string to_upper_hex(const unsigned char* bytes, std::size_t count) {
  std::string text;
  text.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) append_upper_hex(text, bytes[i]);
  return text;
}

}  // namespace text
}  // namespace qv
