#include "storage_json_text.h"

namespace storage_script {

namespace {

const char kHexDigits[] = "0123456789abcdef";

void AppendEscape(std::string& out, uint32_t unit) {
  char escape[6] = {'\\', 'u', kHexDigits[(unit >> 12) & 0xF], kHexDigits[(unit >> 8) & 0xF],
                    kHexDigits[(unit >> 4) & 0xF], kHexDigits[unit & 0xF]};
  out.append(escape, sizeof escape);
}

void AppendCodePoint(std::string& out, uint32_t code) {
  if (code < 0x10000) {
    AppendEscape(out, code);
  } else {
    // For U+1F600: 0x1F600 - 0x10000 = 0xF600; the high unit is 0xD800 + 0x3D = 0xD83D and the low
    // unit is 0xDC00 + 0x200 = 0xDE00.
    code -= 0x10000;
    AppendEscape(out, 0xD800 + (code >> 10));
    AppendEscape(out, 0xDC00 + (code & 0x3FF));
  }
}

// Decodes one UTF-8 sequence starting at text[i] (a byte >= 0x80) and
// returns how many bytes it used; `code` is U+FFFD for an invalid or cut
// sequence, which then covers only its maximal valid prefix.
size_t DecodeUtf8(const unsigned char* text, size_t length, size_t i, uint32_t& code) {
  const unsigned char lead = text[i];
  size_t needed = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  // Leads 0xC0 and 0xC1 can only start overlong forms, and 0xF5 to 0xFF and stray continuation
  // bytes start nothing, so the final branch consumes each of them alone as U+FFFD.
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    code = lead & 0x0F;
    // These narrowed ranges for the first continuation byte reject overlong forms (E0, F0), UTF-16
    // surrogates (ED) and code points above U+10FFFF (F4).
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    code = lead & 0x07;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
  } else {
    code = 0xFFFD;
    return 1;
  }
  size_t used = 1;
  for (size_t k = 0; k < needed; ++k) {
    // A bad or missing byte is not consumed: for E2 82 41, the first two bytes become one U+FFFD,
    // and 'A' is read afresh by the caller.
    if (i + used >= length) {
      code = 0xFFFD;
      return used;
    }
    unsigned char next = text[i + used];
    if (next < lower || next > upper) {
      code = 0xFFFD;
      return used;
    }
    // Only the first continuation byte has a narrowed range; later ones accept 0x80 to 0xBF.
    lower = 0x80;
    upper = 0xBF;
    code = (code << 6) | (next & 0x3F);
    ++used;
  }
  return used;
}

}  // namespace

void JsonObjectWriter::Key(const char* name) {
  if (!first_) out_.push_back(',');
  first_ = false;
  out_.push_back('"');
  out_ += name;
  out_.append("\":", 2);
}

void JsonObjectWriter::AppendInteger(int64_t value) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* p = end;
  // The magnitude is negated in unsigned arithmetic, so INT64_MIN becomes 2^63 without overflow.
  // At most 19 digits plus a sign are written into the 24-byte buffer.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  out_.append(p, static_cast<size_t>(end - p));
}

void JsonObjectWriter::AppendJsonString(std::string& out, const std::string& text) {
  out.push_back('"');
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t length = text.size();
  size_t plain = 0;  // start of the current run of bytes copied as they are
  size_t i = 0;
  while (i < length) {
    const unsigned char byte = bytes[i];
    if (byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\') {
      ++i;
      continue;
    }
    out.append(text, plain, i - plain);
    // A NUL ends the text: setting plain to length keeps the bytes after it from being appended
    // below.
    if (byte == 0) {
      plain = length;
      break;
    }
    if (byte == '"' || byte == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(byte));
      ++i;
    } else if (byte < 0x20) {
      AppendEscape(out, byte);
      ++i;
    } else {
      uint32_t code = 0;
      // DecodeUtf8 always returns at least 1, so the loop always moves forward.
      i += DecodeUtf8(bytes, length, i, code);
      AppendCodePoint(out, code);
    }
    plain = i;
  }
  if (plain < length) out.append(text, plain, length - plain);
  out.push_back('"');
}

}  // namespace storage_script
