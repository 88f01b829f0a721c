// The UTF-8 codecs on any bytes and any wide text: the host text functions
// (libqv_host_text), qv::text::transcode (iconv) and the cut of UTF-8 text
// at a character boundary (qv::text::utf8_prefix_length).
//
// Whatever goes in, valid text comes out: wide results hold only Unicode
// scalar values, narrow UTF-8 results are well-formed.  Round trips keep
// what is valid: the host functions replace each bad part with U+FFFD and
// keep the rest; the iconv conversions stop at the first bad sequence and
// keep everything before it.  The checks here decide validity on their own,
// without the code under test; AddressSanitizer watches the buffers.  A
// cut keeps the longest prefix that fits and ends before a character.
//
// Input: the bytes as narrow text; the same bytes read by FuzzWideText as
// wide text (any 32-bit values, surrogates and negatives included).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "host_text/host_text.h"
#include "text/transcode.h"
#include "text/utf8_prefix.h"

namespace {

using namespace qv::text::transcode;

constexpr wchar_t kReplacement = 0xFFFD;

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsScalarValue(std::uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

bool AllScalarValues(const std::wstring& text) {
  for (const wchar_t c : text) {
    if (!IsScalarValue(static_cast<std::uint32_t>(c))) return false;
  }
  return true;
}

// Well-formed UTF-8 as RFC 3629 defines it: shortest forms only, no
// surrogates, nothing above U+10FFFF.
bool IsWellFormedUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length;
    std::uint32_t c;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, c = lead & 0x07;
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char byte = static_cast<unsigned char>(text[i + k]);
      if ((byte & 0xC0) != 0x80) return false;
      c = (c << 6) | (byte & 0x3F);
    }
    if ((length == 3 && c < 0x800) || (length == 4 && c < 0x10000) || !IsScalarValue(c)) return false;
    i += length;
  }
  return true;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

unsigned int Length(const std::string& text) { return static_cast<unsigned int>(text.size()); }
unsigned int Length(const std::wstring& text) { return static_cast<unsigned int>(text.size()); }

void FuzzHostFunctions(const std::string& bytes, const std::wstring& raw) {
  const std::wstring wide = string_2_wstring(bytes);
  Check(AllScalarValues(wide) && wide.size() <= bytes.size());
  const std::string back = wstring_2_string(wide);
  Check(IsWellFormedUtf8(back) && wstring_2_utf8(wide) == back && string_2_wstring(back) == wide);
  if (IsWellFormedUtf8(bytes)) {
    Check(back == bytes);
  } else {
    Check(wide.find(kReplacement) != std::wstring::npos);
  }

  // Wide text with values that are not characters: each becomes U+FFFD.
  std::wstring expected = raw;
  for (wchar_t& c : expected) {
    if (!IsScalarValue(static_cast<std::uint32_t>(c))) c = kReplacement;
  }
  const std::string utf8 = wstring_2_utf8(raw);
  Check(IsWellFormedUtf8(utf8) && string_2_wstring(utf8) == expected);

  static const std::int32_t kCodePages[] = {0, 65001, 936, 1252, 437, 932, 950, 54936, -1, 4242};
  for (const std::int32_t code_page : kCodePages) {
    const std::wstring decoded = string_to_wstring_with_code_page(bytes, code_page);
    Check(AllScalarValues(decoded));
    if (code_page == 0 || code_page == 65001) Check(decoded == wide);
  }
}

void FuzzTranscode(const std::string& bytes, const std::wstring& raw) {
  // UTF-8 in: the characters before the first bad sequence or NUL, which
  // encode back to exactly the bytes they came from.
  std::wstring wide;
  UTF8_to_Unicode(bytes.data(), Length(bytes), wide);
  Check(AllScalarValues(wide));
  std::string utf8;
  Unicode_to_UTF8(wide.data(), Length(wide), utf8);
  Check(StartsWith(bytes, utf8));
  if (IsWellFormedUtf8(bytes) && bytes.find('\0') == std::string::npos) Check(utf8 == bytes);

  // Wide text in: well-formed UTF-8 of the characters before the first
  // value that is not one.
  Unicode_to_UTF8(raw.data(), Length(raw), utf8);
  Check(IsWellFormedUtf8(utf8) && StartsWith(raw, string_2_wstring(utf8)));
  if (AllScalarValues(raw) && raw.find(L'\0') == std::wstring::npos) Check(string_2_wstring(utf8) == raw);

  // GBK: the bytes read as GBK give characters, and the same UTF-8 either
  // way; what went through GBK once goes through unchanged.
  std::wstring from_gbk;
  GBK_to_Unicode(bytes.data(), Length(bytes), from_gbk);
  Check(AllScalarValues(from_gbk));
  std::string gbk_utf8;
  GBK_to_UTF8(bytes.data(), Length(bytes), gbk_utf8);
  Unicode_to_UTF8(from_gbk.data(), Length(from_gbk), utf8);
  Check(IsWellFormedUtf8(gbk_utf8) && gbk_utf8 == utf8);
  std::string gbk;
  Unicode_to_GBK(wide.data(), Length(wide), gbk);
  std::string gbk_from_utf8;
  UTF8_to_GBK(bytes.data(), Length(bytes), gbk_from_utf8);
  Check(gbk == gbk_from_utf8);
  std::wstring once;
  GBK_to_Unicode(gbk.data(), Length(gbk), once);
  Check(once.size() <= wide.size());
  std::string again;
  Unicode_to_GBK(once.data(), Length(once), again);
  Check(again == gbk);

  // Windows-1252: every byte it defines is one character and comes back.
  std::wstring from_ansi;
  ANSI_to_Unicode(bytes.data(), Length(bytes), from_ansi);
  Check(AllScalarValues(from_ansi) && from_ansi.size() <= bytes.size());
  std::string ansi;
  Unicode_to_ANSI(from_ansi.data(), Length(from_ansi), ansi);
  Check(ansi.size() == from_ansi.size() && StartsWith(bytes, ansi));
  Unicode_to_ANSI(raw.data(), Length(raw), ansi);
  ANSI_to_Unicode(ansi.data(), Length(ansi), from_ansi);
  Check(StartsWith(raw, from_ansi));
}

std::size_t SequenceLength(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

void FuzzPrefixCut(const std::string& bytes) {
  const std::size_t size = bytes.size();
  const std::size_t from_input = size == 0 ? 0 : static_cast<unsigned char>(bytes[0]) % (size + 1);
  const bool well_formed = IsWellFormedUtf8(bytes);
  for (const std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{4}, size / 2,
                                  size == 0 ? 0 : size - 1, size, size + 1, from_input}) {
    const std::size_t cut = qv::text::utf8_prefix_length(bytes.data(), size, limit);
    Check(cut <= limit || cut == size);
    Check(cut <= size && (size > limit || cut == size));
    if (cut == size) continue;
    // Every byte between the cut and the limit continues the character
    // that starts at the cut, which does not fit.
    Check(cut == 0 || !IsContinuation(bytes[cut]));
    for (std::size_t i = cut + 1; i <= limit && i < size; ++i) Check(IsContinuation(bytes[i]));
    if (well_formed) {
      Check(IsWellFormedUtf8(bytes.substr(0, cut)));
      Check(cut + SequenceLength(static_cast<unsigned char>(bytes[cut])) > limit);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::wstring raw = FuzzWideText(data, size);
  FuzzHostFunctions(bytes, raw);
  FuzzTranscode(bytes, raw);
  FuzzPrefixCut(bytes);
  return 0;
}
