// qv::text hexadecimal digits: the value of one digit and of a pair of
// digits, for narrow and wide characters.  The one reading of hex text
// shared by the URL toolkit, the task database and the kernel's argument
// conversions.  Pure functions; any thread.
#pragma once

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

}  // namespace text
}  // namespace qv
