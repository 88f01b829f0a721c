// qv::text::format_utility_t: numbers to text and back, and human-readable
// byte sizes, for narrow (char) and wide (wchar_t) text.
//
// Stateless static functions, callable from any thread.  Scanning follows
// the scanf family, so leading white space and trailing characters after the
// number are accepted; text without a number (or a null pointer) gives 0 or
// false.  Results depend on the process locale as printf and scanf do.
#pragma once

#include <string>

namespace qv {
namespace text {

template <typename T>
class format_utility_t {
 public:
  using tstring = std::basic_string<T>;

  format_utility_t() = delete;

  // printf-style text: "%u", "%d", "%llu", "%lld", "%f", "%lf".
  static tstring to_string(unsigned int value);
  static tstring to_string(int value);
  static tstring to_string(unsigned long value);
  static tstring to_string(long value);
  static tstring to_string(float value);
  static tstring to_string(double value);

  static unsigned int str_to_uint32(const T* text);
  // Narrow: strtol base 10.  Wide: "%i", which also reads "0x" hexadecimal
  // and leading-0 octal numbers.
  static int str_to_sint32(const T* text);
  static unsigned long long str_to_uint64(const T* text);
  // Narrow: strtoll base 10.  Wide: "%llu" (a leading minus gives the
  // two's-complement value).
  static long long str_to_sint64(const T* text);
  static float str_to_float32(const T* text);
  static double str_to_float64(const T* text);
  // True for "true" or "1", ignoring case.
  static bool str_to_bool(const T* text);

  // A size label such as "1.50KB": TB, GB, MB and KB with two decimals when
  // the count is strictly above the unit, plain bytes ("1024B") otherwise,
  // and empty for a negative count or NaN.
  static tstring kilo_format(double bytes);
};

extern template class format_utility_t<char>;
extern template class format_utility_t<wchar_t>;

}  // namespace text
}  // namespace qv
