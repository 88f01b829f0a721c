/*
 * Parses server-sent HTTP text against fixed grammars, reading byte by byte and keeping no state.
 * ReadNumber guards every integer against overflow, and Trim strips spaces, tabs and line breaks
 * from both ends. ParseStatusLine and ParseContentRange return 0 or false on any deviation.
 * FileNameFromContentDisposition walks the ';'-separated parameters and prefers a filename*
 * decoded by DecodeExtendedValue over a plain filename. It then keeps only the last path
 * component.
 */
#include "http_response_fields.h"

#include <strings.h>

#include <cstring>
#include <limits>

namespace veltro_engine {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Reads a run of decimal digits at `*p` into `out`; false when there is none
// or it does not fit in int64_t.
bool ReadNumber(const char** p, const char* end, int64_t* out) {
  const char* q = *p;
  if (q == end || !IsDigit(*q)) return false;
  int64_t value = 0;
  for (; q != end && IsDigit(*q); ++q) {
    const int digit = *q - '0';
    // value*10+digit fits exactly when value <= (max-digit)/10. For example, value
    // 922337203685477580 with digit 7 reaches max exactly, while digit 8 gives a bound of ...579
    // and is rejected.
    if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) return false;
    value = value * 10 + digit;
  }
  *p = q;
  *out = value;
  return true;
}

// An all-whitespace input gives "".
std::string Trim(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && (IsSpace(text[first]) || text[first] == '\r' || text[first] == '\n')) ++first;
  while (last > first && (IsSpace(text[last - 1]) || text[last - 1] == '\r' || text[last - 1] == '\n')) --last;
  return text.substr(first, last - first);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// RFC 8187 ext-value: charset "'" [language] "'" value-chars.  "" when it is
// malformed or in a charset other than UTF-8 and ISO-8859-1.
std::string DecodeExtendedValue(const std::string& text) {
  // The charset is the text before the first quote; the language between the two quotes is
  // ignored.
  const size_t quote1 = text.find('\'');
  if (quote1 == std::string::npos) return "";
  const size_t quote2 = text.find('\'', quote1 + 1);
  if (quote2 == std::string::npos) return "";
  const std::string charset = text.substr(0, quote1);
  const bool utf8 = strcasecmp(charset.c_str(), "UTF-8") == 0;
  const bool latin1 = strcasecmp(charset.c_str(), "ISO-8859-1") == 0;
  if (!utf8 && !latin1) return "";
  std::string bytes;
  for (size_t i = quote2 + 1; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      // A '%' needs two more characters, so a trailing "%4" rejects the whole value.
      if (i + 2 >= text.size()) return "";
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return "";
      c = static_cast<unsigned char>(high * 16 + low);
      i += 2;
    }
    // Each ISO-8859-1 byte is its own code point, so bytes from 0x80 up become two UTF-8 bytes:
    // %E9 gives 0xC3 0xA9. UTF-8 input is copied without validation.
    if (latin1 && c >= 0x80) {
      bytes.push_back(static_cast<char>(0xC0 | (c >> 6)));
      bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      bytes.push_back(static_cast<char>(c));
    }
  }
  return bytes;
}

std::string LastPathComponent(const std::string& name) {
  // Either separator counts: "a/b\\c.txt" gives "c.txt", and a name that ends in a separator gives
  // "".
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

int ParseStatusLine(const std::string& line) {
  // "HTTP/" version SP 3DIGIT [SP reason]
  if (line.size() < 5 || strncasecmp(line.c_str(), "HTTP/", 5) != 0) return 0;
  size_t i = 5;
  while (i < line.size() && (IsDigit(line[i]) || line[i] == '.')) ++i;
  // The version needs at least one digit or dot and exactly one space before the code. For
  // example, in "HTTP/2 200" the version ends at index 6.
  if (i == 5 || i >= line.size() || line[i] != ' ') return 0;
  ++i;
  if (line.size() < i + 3 || !IsDigit(line[i]) || !IsDigit(line[i + 1]) || !IsDigit(line[i + 2])) return 0;
  // The code must be followed by the end of the line, a space, a tab, CR or LF, so "HTTP/1.1 2000"
  // is rejected.
  if (i + 3 < line.size() && !IsSpace(line[i + 3]) && line[i + 3] != '\r' && line[i + 3] != '\n') return 0;
  const int status = (line[i] - '0') * 100 + (line[i + 1] - '0') * 10 + (line[i + 2] - '0');
  // Codes below 100, such as "099", give 0.
  return status >= 100 ? status : 0;
}

bool SplitHeaderLine(const std::string& line, std::string* name, std::string* value) {
  const size_t colon = line.find(':');
  if (colon == std::string::npos) return false;
  *name = Trim(line.substr(0, colon));
  if (name->empty()) return false;
  *value = Trim(line.substr(colon + 1));
  return true;
}

bool ParseContentRange(const std::string& value, ContentRange* range) {
  const std::string text = Trim(value);
  const char* p = text.c_str();
  const char* end = p + text.size();
  if (text.size() < 5 || strncasecmp(p, "bytes", 5) != 0) return false;
  p += 5;
  // At least one space or tab must follow "bytes", so "bytes5-9/10" fails.
  if (p == end || !IsSpace(*p)) return false;
  while (p != end && IsSpace(*p)) ++p;
  ContentRange parsed;
  // A '*' range leaves first and last at -1.
  if (p != end && *p == '*') {
    ++p;
  } else {
    if (!ReadNumber(&p, end, &parsed.first)) return false;
    if (p == end || *p != '-') return false;
    ++p;
    if (!ReadNumber(&p, end, &parsed.last)) return false;
    if (parsed.first > parsed.last) return false;
  }
  if (p == end || *p != '/') return false;
  ++p;
  if (p != end && *p == '*') {
    ++p;
    // first is still -1 only when the range side was '*' too.
    if (parsed.first < 0) return false;  // "bytes */*" says nothing
  } else {
    if (!ReadNumber(&p, end, &parsed.total)) return false;
    // "bytes 0-99/100" passes and "bytes 0-100/100" fails. With a '*' range, last is -1 and the
    // check is skipped.
    if (parsed.last >= 0 && parsed.last >= parsed.total) return false;
  }
  // Trailing whitespace was already trimmed, so any other leftover text rejects the value.
  if (p != end) return false;
  *range = parsed;
  return true;
}

std::string FileNameFromContentDisposition(const std::string& value) {
  std::string plain, extended;
  bool haveExtended = false;
  // The parameters start after the first ';', so the disposition type before it is never read.
  size_t i = value.find(';');
  while (i != std::string::npos && i < value.size()) {
    ++i;  // past ';'
    while (i < value.size() && IsSpace(value[i])) ++i;
    const size_t equals = value.find_first_of("=;", i);
    // A segment with no '=' before the next ';' is skipped. Finding neither character ends the
    // loop.
    if (equals == std::string::npos || value[equals] == ';') {
      i = equals;
      continue;
    }
    const std::string name = Trim(value.substr(i, equals - i));
    i = equals + 1;
    while (i < value.size() && IsSpace(value[i])) ++i;
    std::string parameter;
    // In a quoted string, a backslash takes the next character literally. An unterminated string
    // stops parsing and drops that parameter.
    if (i < value.size() && value[i] == '"') {
      ++i;
      bool closed = false;
      for (; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
          parameter.push_back(value[++i]);
        } else if (value[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          parameter.push_back(value[i]);
        }
      }
      if (!closed) break;  // an unterminated string ends the value
      // Any text after the closing quote, up to the next ';', is ignored.
      i = value.find(';', i);
    } else {
      const size_t next = value.find(';', i);
      parameter = Trim(value.substr(i, next == std::string::npos ? std::string::npos : next - i));
      i = next;
    }
    // The first filename* that decodes to a non-empty value wins, so a malformed one does not
    // block a later one. For filename, the first non-empty value wins.
    if (strcasecmp(name.c_str(), "filename*") == 0) {
      const std::string decoded = DecodeExtendedValue(parameter);
      if (!decoded.empty() && !haveExtended) {
        extended = decoded;
        haveExtended = true;
      }
    } else if (strcasecmp(name.c_str(), "filename") == 0 && plain.empty()) {
      plain = parameter;
    }
  }
  // For example, filename="a.txt"; filename*=UTF-8''%C3%A9.txt yields "é.txt".
  return LastPathComponent(haveExtended ? extended : plain);
}

}  // namespace veltro_engine
