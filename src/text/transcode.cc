// Core conversions of qv::text::transcode over iconv, and the tstring
// wrappers that pick one by character type.
#include "text/transcode.h"

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qv {
namespace text {
namespace transcode {
namespace {

constexpr const char kWide[] = "WCHAR_T";
constexpr const char kUtf8[] = "UTF-8";
constexpr const char kGbk[] = "GBK";
constexpr const char kAnsi[] = "MS-ANSI";

// Converts `len` input elements from `from` to `to` into a zero-filled buffer
// of `capacity` output elements plus a terminator.  The capacity is the most
// a conversion can produce for that input length, so every valid character
// fits; iconv's own result is deliberately not examined (see the header).
template <typename In, typename Out>
void Convert(const char* to, const char* from, const In* src, unsigned int len,
             std::size_t capacity, std::basic_string<Out>& out) {
  out.clear();
  if (src == nullptr || len == 0) return;
  std::vector<Out> buffer(capacity + 1, Out());
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return;
  char* in_cursor = reinterpret_cast<char*>(const_cast<In*>(src));
  std::size_t in_left = static_cast<std::size_t>(len) * sizeof(In);
  char* out_cursor = reinterpret_cast<char*>(buffer.data());
  std::size_t out_left = capacity * sizeof(Out);
  iconv(cd, &in_cursor, &in_left, &out_cursor, &out_left);
  iconv_close(cd);
  out.assign(buffer.data(), std::find(buffer.begin(), buffer.end(), Out()) - buffer.begin());
}

template <typename T>
void Copy(const T* src, unsigned int len, std::basic_string<T>& out) {
  if (src == nullptr) {
    out.clear();
  } else {
    out.assign(src, len);
  }
}

// The number of leading elements that are Unicode characters (scalar
// values: at most U+10FFFF, no surrogate).
unsigned int CharacterPrefix(const wchar_t* src, unsigned int len) {
  if (src == nullptr) return 0;
  unsigned int count = 0;
  while (count < len) {
    const std::uint32_t c = static_cast<std::uint32_t>(src[count]);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) break;
    ++count;
  }
  return count;
}

}  // namespace

// UTF-8 needs up to four bytes for a character above U+FFFF; sizing for
// three would cut text with emoji or rarer CJK characters short.  iconv
// stops at a surrogate but writes values above U+10FFFF in the old four-
// to six-byte forms, which are not UTF-8: the conversion stops before the
// first such value as well.
void Unicode_to_UTF8(const wchar_t* src, unsigned int len, std::string& out) {
  Convert(kUtf8, kWide, src, CharacterPrefix(src, len), 4 * static_cast<std::size_t>(len), out);
}

// iconv also reads the old four- to six-byte forms of values above
// U+10FFFF; the result ends before the first such value, as it ends at any
// other sequence that is not UTF-8.
void UTF8_to_Unicode(const char* src, unsigned int len, std::wstring& out) {
  Convert(kWide, kUtf8, src, len, len, out);
  out.resize(CharacterPrefix(out.data(), static_cast<unsigned int>(out.size())));
}

// A single GBK byte (0x80, the euro sign) becomes three UTF-8 bytes.
void GBK_to_UTF8(const char* src, unsigned int len, std::string& out) {
  Convert(kUtf8, kGbk, src, len, 3 * static_cast<std::size_t>(len), out);
}

void UTF8_to_GBK(const char* src, unsigned int len, std::string& out) {
  Convert(kGbk, kUtf8, src, len, len, out);
}

void Unicode_to_GBK(const wchar_t* src, unsigned int len, std::string& out) {
  Convert(kGbk, kWide, src, len, 2 * static_cast<std::size_t>(len), out);
}

void GBK_to_Unicode(const char* src, unsigned int len, std::wstring& out) {
  Convert(kWide, kGbk, src, len, len, out);
}

void Unicode_to_ANSI(const wchar_t* src, unsigned int len, std::string& out) {
  Convert(kAnsi, kWide, src, len, 2 * static_cast<std::size_t>(len), out);
}

void ANSI_to_Unicode(const char* src, unsigned int len, std::wstring& out) {
  Convert(kWide, kAnsi, src, len, len, out);
}

void UTF8_to_tstring(const char* src, unsigned int len, std::string& out) { UTF8_to_GBK(src, len, out); }
void UTF8_to_tstring(const char* src, unsigned int len, std::wstring& out) { UTF8_to_Unicode(src, len, out); }
void tstring_to_UTF8(const char* src, unsigned int len, std::string& out) { GBK_to_UTF8(src, len, out); }
void tstring_to_UTF8(const wchar_t* src, unsigned int len, std::string& out) { Unicode_to_UTF8(src, len, out); }
void tstring_to_GBK(const char* src, unsigned int len, std::string& out) { Copy(src, len, out); }
void tstring_to_GBK(const wchar_t* src, unsigned int len, std::string& out) { Unicode_to_GBK(src, len, out); }
void GBK_to_tstring(const char* src, unsigned int len, std::string& out) { Copy(src, len, out); }
void GBK_to_tstring(const char* src, unsigned int len, std::wstring& out) { GBK_to_Unicode(src, len, out); }
void tstring_to_Unicode(const char* src, unsigned int len, std::wstring& out) { ANSI_to_Unicode(src, len, out); }
void tstring_to_Unicode(const wchar_t* src, unsigned int len, std::wstring& out) { Copy(src, len, out); }
void Unicode_to_tstring(const wchar_t* src, unsigned int len, std::string& out) { Unicode_to_ANSI(src, len, out); }
void Unicode_to_tstring(const wchar_t* src, unsigned int len, std::wstring& out) { Copy(src, len, out); }
void tstring_to_ANSI(const char* src, unsigned int len, std::string& out) { Copy(src, len, out); }
void tstring_to_ANSI(const wchar_t* src, unsigned int len, std::string& out) { Unicode_to_ANSI(src, len, out); }
void ANSI_to_tstring(const char* src, unsigned int len, std::string& out) { Copy(src, len, out); }
void ANSI_to_tstring(const char* src, unsigned int len, std::wstring& out) { ANSI_to_Unicode(src, len, out); }

}  // namespace transcode
}  // namespace text
}  // namespace qv
