// Splitting and case-insensitive search and comparison of qv::text.
#include "text/string_utility.h"

#include <cctype>
#include <cstring>
#include <cwchar>
#include <strings.h>

namespace qv {
namespace text {

// Each piece is the text between the end of one match and the next match. For example "a,,b" split
// at "," gives "a", then an empty piece (pos == start) only with keep_empty, then "b" from the
// final substr.
std::size_t string_utility_t<char>::split_string(const std::string& text, const char* delimiter,
                                                 std::vector<std::string>& out, bool keep_empty) {
  if (text.empty() || delimiter == nullptr || *delimiter == '\0') return 0;
  // Cleared only after the early return, so rejected input leaves the caller's vector as it was.
  out.clear();
  const std::size_t delimiter_length = std::strlen(delimiter);
  std::size_t start = 0;
  for (;;) {
    // Passing the length makes find match the whole delimiter as one unit.
    const std::size_t pos = text.find(delimiter, start, delimiter_length);
    if (pos == std::string::npos) {
      out.push_back(text.substr(start));
      break;
    }
    if (pos == start) {
      if (keep_empty) out.emplace_back();
    } else {
      out.push_back(text.substr(start, pos - start));
    }
    start = pos + delimiter_length;
    // Stopping when a delimiter ends the text skips the substr that would add an empty trailing
    // piece, so "a," gives just "a".
    if (start >= text.size()) break;
  }
  return out.size();
}

int string_utility_t<char>::compare_nocase(const char* left, const char* right) {
  return strcasecmp(left, right);
}

int string_utility_t<char>::compare_nocase(const char* left, const char* right, unsigned int) {
  return strcasecmp(left, right);
}

const wchar_t* string_utility_t<wchar_t>::find_nocase(const wchar_t* haystack,
                                                      const wchar_t* needle) {
  if (haystack == nullptr || needle == nullptr || *haystack == L'\0' || *needle == L'\0') {
    return nullptr;
  }
  // Only the single-byte range folds, as the C library's tolower does.
  auto lower = [](std::wstring s) {
    for (wchar_t& c : s) {
      if (c >= 0 && c <= 0xFF) c = static_cast<wchar_t>(std::tolower(static_cast<int>(c)));
    }
    return s;
  };
  // The copies keep the haystack's length, so a position in the lowered copy is also the offset
  // into the original haystack.
  const std::wstring lowered_haystack = lower(haystack);
  const std::size_t pos = lowered_haystack.find(lower(needle));
  return pos == std::wstring::npos ? nullptr : haystack + pos;
}

int string_utility_t<wchar_t>::compare_nocase(const wchar_t* left, const wchar_t* right) {
  return wcscasecmp(left, right);
}

int string_utility_t<wchar_t>::compare_nocase(const wchar_t* left, const wchar_t* right,
                                              unsigned int) {
  return wcscasecmp(left, right);
}

}  // namespace text
}  // namespace qv
