// url_object: character classes and percent decoding and encoding.
#include <cstring>

#include "host_text/host_text.h"
#include "text/hex_digits.h"
#include "text/transcode.h"
#include "url/url_object.h"

namespace {

// The value of the escape "%XY" at text[i], or -1 when text[i] does not
// start a complete escape.
template <typename String>
int EscapeValueAt(const String& text, std::size_t i) {
  // At least three characters from i are needed, and a negative hex_pair_value for non-hex digits
  // also means no escape, so a trailing "%4" and "%zz" are copied as they are.
  if (text[i] != '%' || text.size() - i < 3) return -1;
  return qv::text::hex_pair_value(text[i + 1], text[i + 2]);
}

// Percent-decodes `text`.  With `keep_reserved`, an escape whose value is a
// reserved character stays as its three characters.
template <typename String>
String PercentDecode(const String& text, bool keep_reserved) {
  String out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int value = EscapeValueAt(text, i);
    // With keep_reserved, "%2F" stays as three characters while "%41" becomes "A"; "%00" decodes
    // to a NUL, since zero is not reserved.
    if (value < 0 || (keep_reserved && url_object::is_reserved(static_cast<char>(value)))) {
      out.push_back(text[i]);
      continue;
    }
    // In wide text each escape becomes one code unit of that byte value, so "%C3%A9" gives U+00C3
    // U+00A9 rather than one UTF-8-decoded character.
    out.push_back(static_cast<typename String::value_type>(value));
    i += 2;
  }
  return out;
}

bool HasNonAscii(const std::wstring& text) {
  for (const wchar_t c : text) {
    if (static_cast<std::uint32_t>(c) > 0x7F) return true;
  }
  return false;
}

}  // namespace

bool url_object::is_alpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool url_object::is_alpha(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
bool url_object::is_digit(char c) { return c >= '0' && c <= '9'; }
bool url_object::is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool url_object::need_escape(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u <= 0x20 || u == 0x7F) return true;
  // Bytes from 0x80 up are never escaped here; a zero byte is caught by the first test before
  // strchr.
  return u < 0x80 && std::strchr("\"`#%<>[\\]^{|}~", u) != nullptr;
}

bool url_object::need_escape(wchar_t c) {
  const std::uint32_t u = static_cast<std::uint32_t>(c);
  return u <= 0x7F && need_escape(static_cast<char>(u));
}

bool url_object::is_reserved(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  // Zero is excluded because strchr finds the list's own terminator for it.
  return u != 0 && u < 0x80 && std::strchr("$&+,/:;=?@", u) != nullptr;
}

bool url_object::is_reserved(wchar_t c) {
  const std::uint32_t u = static_cast<std::uint32_t>(c);
  return u <= 0x7F && is_reserved(static_cast<char>(u));
}

std::string url_object::decode(const std::string& text) { return PercentDecode(text, false); }
// Both narrow forms decode every escape; only the wide decode keeps reserved escapes.
std::string url_object::decode_ex(const std::string& text) { return PercentDecode(text, false); }
std::wstring url_object::decode(const std::wstring& text) { return PercentDecode(text, true); }
std::wstring url_object::decode_ex(const std::wstring& text) { return PercentDecode(text, false); }

std::wstring url_object::decode_ex(const std::wstring& text, unsigned int code_page) {
  // Text that already holds non-ASCII is returned unchanged and undecoded.
  if (HasNonAscii(text)) return text;
  std::string narrow;
  qv::text::transcode::Unicode_to_ANSI(text.data(), static_cast<unsigned int>(text.size()), narrow);
  // The escapes are decoded to bytes first and the whole byte string is then read through
  // code_page, so "%C3%A9" becomes one character when code_page reads UTF-8.
  return string_to_wstring_with_code_page(decode(narrow), static_cast<std::int32_t>(code_page));
}

std::wstring url_object::encode_ex(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'%') {
      // A valid escape is copied as is, so already-escaped text is not escaped again; a lone "%"
      // becomes "%25", so "%zz" gives "%25zz".
      if (EscapeValueAt(text, i) >= 0) {
        out.append(text, i, 3);
        i += 2;
      } else {
        out += L"%25";
      }
    } else if (need_escape(c) || is_reserved(c)) {
      // Only characters up to U+007F reach this branch, so the low byte is the character itself: "
      // " gives "%20" and "/" gives "%2F"; characters above U+007F are copied unchanged.
      const unsigned low = static_cast<std::uint32_t>(c) & 0xFF;
      out.push_back(L'%');
      qv::text::append_upper_hex(out, static_cast<unsigned char>(low));
    } else {
      out.push_back(c);
    }
  }
  return out;
}
