// qv::text::string_utility_t: splitting at a delimiter and case-insensitive
// search and comparison.
//
// Stateless static functions, callable from any thread.  Only the instances
// that callers use exist: split_string for char, find_nocase for wchar_t,
// compare_nocase for both.  Case folding follows the process locale (in the
// default "C" locale only A to Z fold).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qv {
namespace text {

template <typename T>
class string_utility_t;

template <>
class string_utility_t<char> {
 public:
  string_utility_t() = delete;

  // Splits `text` at every occurrence of the whole `delimiter`, left to right
  // without overlap, into `out` and returns the number of pieces.  Empty
  // pieces (leading or doubled delimiters) are kept only with `keep_empty`; a
  // delimiter at the very end never yields a trailing empty piece.  An empty
  // text, or a null or empty delimiter, returns 0 and leaves `out` as it was.
  static std::size_t split_string(const std::string& text, const char* delimiter,
                                  std::vector<std::string>& out, bool keep_empty);

  // strcasecmp: negative, zero or positive.
  static int compare_nocase(const char* left, const char* right);
  // Same as the two-argument form: `count` does not limit the comparison.
  static int compare_nocase(const char* left, const char* right, unsigned int count);
};

template <>
class string_utility_t<wchar_t> {
 public:
  string_utility_t() = delete;

  // Points at the first case-insensitive occurrence of `needle` inside
  // `haystack`, or is null when there is none or either text is null or
  // empty.  Folds with the single-byte tolower, so characters above U+00FF
  // compare exactly.
  static const wchar_t* find_nocase(const wchar_t* haystack, const wchar_t* needle);

  // wcscasecmp: negative, zero or positive.
  static int compare_nocase(const wchar_t* left, const wchar_t* right);
  // Same as the two-argument form: `count` does not limit the comparison.
  static int compare_nocase(const wchar_t* left, const wchar_t* right, unsigned int count);
};

}  // namespace text
}  // namespace qv
