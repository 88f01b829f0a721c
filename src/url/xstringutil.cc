// xstringutil: prefix tests, trimming, splitting, conversions and escaping.
#include "url/xstringutil.h"

#include <cstring>
#include <cwchar>

#include "text/hex_digits.h"

namespace xstringutil {
namespace {

// Stateless string helpers: prefix and suffix tests on counted buffers, line extraction, trimming,
// path and file-name splitting, decimal conversion of 64-bit values, and byte escaping.
// EscapeString and EscapePath share Escape and differ only in the extra kept characters and the
// case of hex digits. UnescapeString reverses the escaping and also turns "+" into a space. The
// split functions only assign the outputs they set, so the other output keeps whatever the caller
// had in it.
bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string Escape(const unsigned char* data, int count, const char* also_kept, const char* digits) {
  std::string text;
  // A null pointer or a count of 0 or less gives empty text.
  if (data == nullptr || count <= 0) return text;
  for (int i = 0; i < count; ++i) {
    const unsigned char c = data[i];
    // The `c != 0` test matters because strchr also matches the terminating NUL, which would copy
    // a 0 byte unescaped.
    if (IsAsciiAlnum(c) || (c != 0 && std::strchr(also_kept, c) != nullptr)) {
      text.push_back(static_cast<char>(c));
    } else {
      text.push_back('%');
      // High nibble first: "/" (0x2F) becomes "%2F" with upper-case digits, and a space becomes
      // "%20".
      text.push_back(digits[c >> 4]);
      text.push_back(digits[c & 0xF]);
    }
  }
  return text;
}

}  // namespace

bool IsBeginWith(const wchar_t* text, unsigned int count, const wchar_t* prefix) {
  if (text == nullptr || prefix == nullptr) return false;
  const std::size_t length = std::wcslen(prefix);
  // Only `count` characters are compared, so `text` need not be NUL-terminated.
  if (count < length) return false;
  return std::wmemcmp(text, prefix, length) == 0;
}

bool IsEndWith(const char* text, unsigned int count, const char* suffix) {
  if (text == nullptr || suffix == nullptr) return false;
  const std::size_t length = std::strlen(suffix);
  if (count < length) return false;
  // The comparison starts at `count - length`, which the check above keeps from going below zero.
  return std::memcmp(text + count - length, suffix, length) == 0;
}

int GetLine(const char* buffer, int size, std::string& line) {
  if (buffer == nullptr || size < 1) return 0;
  const void* newline = std::memchr(buffer, '\n', static_cast<std::size_t>(size));
  if (newline == nullptr) return 0;
  // The LF is counted: "ab\ncd" gives 3 and line "ab\n".
  const int length = static_cast<int>(static_cast<const char*>(newline) - buffer) + 1;
  line.assign(buffer, static_cast<std::size_t>(length));
  return length;
}

std::string& TrimLeft(std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  text.erase(0, first == std::string::npos ? text.size() : first);
  return text;
}

std::string& TrimRight(std::string& text) {
  const std::size_t last = text.find_last_not_of(" \t");
  // All-blank text gives npos, which maps to erase(0) and empties it.
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

std::string& TrimRight(std::string& text, const std::string& suffix) {
  const std::size_t pos = text.rfind(suffix);
  // rfind finds the last occurrence, and the end check removes it only when it closes the text:
  // "a.txt.txt" with ".txt" becomes "a.txt".
  if (!suffix.empty() && pos != std::string::npos && pos + suffix.size() == text.size()) {
    text.erase(pos);
  }
  return text;
}

void SplitNetPathFile(const std::string& path, std::string& dir, std::string& file) {
  // "/a/b.txt" gives dir "/a/" and file "b.txt". An output not set here keeps its previous value.
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    file = path;
  } else if (slash + 1 == path.size()) {
    dir = path;
  } else {
    dir = path.substr(0, slash + 1);
    file = path.substr(slash + 1);
  }
}

void SplitFileName(const std::string& name, std::string& base, std::string& ext) {
  // "archive.tar.gz" gives base "archive.tar" and ext "gz".
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    base = name;
  } else if (dot + 1 == name.size()) {
    base = name.substr(0, dot);
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
}

bool IsValidWindowsFileName(const std::string& name) {
  return !name.empty() && name.size() <= 215 &&
         name.find_first_of("\\/:*?\"<>|") == std::string::npos;
}

bool StringToInt64(const std::string& text, std::int64_t& out) {
  if (text.empty()) return false;
  const bool negative = text[0] == '-';
  std::uint64_t value = 0;
  std::uint64_t scale = 1;
  // Digits are read right to left with a growing scale, and the loop stops before a leading "-".
  // "-42" sums 2·1 + 4·10 = 42.
  for (std::size_t i = text.size(); i-- > (negative ? 1u : 0u);) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    value += static_cast<std::uint64_t>(c - '0') * scale;
    scale *= 10;
  }
  // The unsigned negation wraps, and the conversion turns it back into -42.
  out = static_cast<std::int64_t>(negative ? 0 - value : value);
  return true;
}

std::string Int64ToString(std::int64_t value) {
  if (value == 0) return "0";
  // Negating in unsigned arithmetic gives INT64_MIN its magnitude 9223372036854775808, which fits
  // in 64 unsigned bits.
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits;
  while (magnitude > 0) {
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  }
  return value < 0 ? "-" + digits : digits;
}

std::string Data2BitString(const unsigned char* data, int bit_count) {
  std::string bits;
  if (data == nullptr || bit_count < 1) return bits;
  bits.reserve(static_cast<std::size_t>(bit_count));
  for (int i = 0; i < bit_count; ++i) {
    // Bit i comes from byte i/8, most significant bit first: {0xA0} with bit_count 3 gives "101".
    bits.push_back((data[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0');
  }
  return bits;
}

std::string EscapeString(const unsigned char* data, int count) {
  return Escape(data, count, "", "0123456789ABCDEF");
}

std::string EscapePath(const unsigned char* data, int count) {
  return Escape(data, count, "/-_.!~*()", "0123456789abcdef");
}

std::string UnescapeString(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out.push_back(' ');
    } else if (text[i] == '%') {
      // Fewer than two characters after a "%" makes the whole result empty.
      if (text.size() - i < 3) return std::string();
      const int value = qv::text::hex_pair_value(text[i + 1], text[i + 2]);
      // A negative value means a pair that is not hexadecimal, and the whole result is then empty.
      if (value < 0) return std::string();
      out.push_back(static_cast<char>(value));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string DataToHexString(const unsigned char* data, int count, const std::string& separator) {
  static const char kLowerHex[] = "0123456789abcdef";
  std::string text;
  if (data == nullptr || count <= 0) return text;
  for (int i = 0; i < count; ++i) {
    text.push_back(kLowerHex[data[i] >> 4]);
    text.push_back(kLowerHex[data[i] & 0xF]);
    // The separator follows every byte, the last included: {0x0A, 0xFF} with ":" gives "0a:ff:".
    text += separator;
  }
  return text;
}

}  // namespace xstringutil
