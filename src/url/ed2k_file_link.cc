// Parsing and rebuilding of ed2k file links.
#include "url/ed2k_file_link.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include "host_text/host_text.h"
#include "text/hex_digits.h"
#include "text/string_utility.h"
#include "text/transcode.h"
#include "url/binary_codecs.h"

namespace {

// Sizes are capped at 2^50 bytes (1125899906842624); wcstoull's result for overflowing text is
// above this and so is rejected.
constexpr std::uint64_t kMaxFileSize = 1ull << 50;
constexpr std::size_t kHashDigits = 32;
constexpr std::size_t kMinimumFields = 5;

bool BeginsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
  const std::size_t length = std::wcslen(prefix);
  return text.size() >= length && wcsncasecmp(text.c_str(), prefix, length) == 0;
}

std::vector<std::wstring> SplitDroppingEmpty(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> pieces;
  std::size_t start = 0;
  // The loop runs until start passes size so the last run is kept; empty runs are dropped, so
  // "a||b|" gives {"a", "b"} and "" gives nothing.
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::wstring::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// Reads 32 hexadecimal digits into a 16-byte hash; false for any other text.
bool ReadHash(const std::wstring& text, ed2k_hash& hash) {
  const std::string digits = wstring_2_string(text);
  std::string bytes;
  // The length check comes first, so only text of exactly 16 bytes' worth of digits reaches the
  // decoder.
  if (digits.size() != kHashDigits || !decode_base16(digits.data(), digits.size(), bytes)) {
    return false;
  }
  std::copy(bytes.begin(), bytes.end(), hash.bytes.begin());
  return true;
}

// Characters a file name may not hold become "_" (NUL included, so the
// name cannot end early for whoever opens the file).
void ReplaceIllegalNameCharacters(std::wstring& name) {
  for (wchar_t& c : name) {
    if (c == L'\0' || std::wcschr(L"<>:\"/\\|?*", c) != nullptr) c = L'_';
  }
}

// A name that is all ASCII and holds "%" is taken as percent-escaped UTF-8.
void DecodeFileName(std::wstring& name) {
  if (name.find(L'%') == std::wstring::npos || !is_all_ansi_char(name)) return;
  const std::string escaped = wstring_2_string(name);
  std::string bytes;
  decode_url(escaped.data(), escaped.size(), bytes);
  // Cuts at the first decoded NUL; find gives npos when there is none, and min then keeps the
  // whole string.
  bytes.resize(std::min(bytes.size(), bytes.find('\0')));
  std::wstring decoded;
  qv::text::transcode::UTF8_to_Unicode(bytes.data(), static_cast<unsigned int>(bytes.size()), decoded);
  // An empty conversion leaves the escaped name in place rather than blanking it.
  if (!decoded.empty()) name = decoded;
}

}  // namespace

bool ed2k_file_link::create_from_ed2k_url(const std::wstring& link) {
  std::wstring text = link;
  // Bars escaped as "%7C" are unescaped only when no literal "|" is present; the match is exact,
  // so "%7c" is left as it is.
  if (text.find(L'|') == std::wstring::npos) string_replace(text, L"%7C", L"|");
  const std::vector<std::wstring> fields = SplitDroppingEmpty(text, L'|');
  if (fields.size() < kMinimumFields) return false;
  if (!BeginsWithNoCase(fields[0], L"ed2k://") || !BeginsWithNoCase(fields[1], L"file")) return false;

  file_name_ = fields[2];
  // Text that is not a number gives 0, which the range check rejects along with sizes above
  // kMaxFileSize.
  const std::uint64_t size = std::wcstoull(fields[3].c_str(), nullptr, 10);
  if (size < 1 || size > kMaxFileSize) return false;
  file_size_ = size;
  if (!ReadHash(fields[4], file_hash_)) return false;

  for (std::size_t i = kMinimumFields; i < fields.size(); ++i) {
    if (!read_optional_field(fields[i])) return false;
  }

  // Percent-decoding comes before the replacement so escaped forbidden characters are caught too:
  // "a%2Fb" becomes "a/b" and then "a_b".
  DecodeFileName(file_name_);
  ReplaceIllegalNameCharacters(file_name_);
  return true;
}

// The optional fields are told apart by how they begin ("h=", "p=", "s=",
// "sources,"), without regard to case; a mirror URL that merely contains
// "p=" in its query is therefore still a mirror URL.  Unknown fields, such
// as the "/" before the sources, are ignored.
bool ed2k_file_link::read_optional_field(const std::wstring& field) {
  if (BeginsWithNoCase(field, L"h=")) {
    const std::string text = wstring_2_string(field.substr(2));
    std::string bytes;
    // The decoder's return value is not checked; only the decoded length decides, and bytes past
    // the first 20 are dropped.
    decode_base32(text.data(), text.size(), bytes);
    if (bytes.size() < root_hash_.bytes.size()) return false;
    std::copy_n(bytes.begin(), root_hash_.bytes.size(), root_hash_.bytes.begin());
  } else if (BeginsWithNoCase(field, L"p=")) {
    // Part hashes are colon-separated; every piece must be 32 hex digits or the whole link is
    // rejected, and the hashes are appended to any already held.
    const std::vector<std::wstring> pieces = SplitDroppingEmpty(field.substr(2), L':');
    if (pieces.empty()) return false;
    for (const std::wstring& piece : pieces) {
      ed2k_hash hash;
      if (!ReadHash(piece, hash)) return false;
      part_hashes_.push_back(hash);
    }
  } else if (BeginsWithNoCase(field, L"s=")) {
    http_url_ = field.substr(2);
  } else if (BeginsWithNoCase(field, L"sources,")) {
    std::vector<std::string> pieces;
    // A "sources" field with no entries after the comma is accepted and adds nothing.
    if (qv::text::string_utility_t<char>::split_string(wstring_2_string(field), ",", pieces, false) < 2) {
      return true;
    }
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      const std::size_t colon = pieces[i].find(':');
      if (colon == std::string::npos) return false;
      // Base 0 reads a "0x" port as hexadecimal and a leading 0 as octal; the cast keeps the value
      // modulo 65536, so 70000 becomes 4464.
      const long port = std::strtol(pieces[i].c_str() + colon + 1, nullptr, 0);
      add_source(pieces[i].substr(0, colon), static_cast<std::uint16_t>(port));
    }
  }
  return true;
}

bool ed2k_file_link::get_ed2k_url(std::string& out, unsigned int options) const {
  // Parts are written in a fixed order (file hash, h=, p=, s=, sources), each ending in "|";
  // sources follow a "/" field, which read_optional_field skips as unknown, so the output parses
  // back.
  out = "ed2k://|file|" + wstring_2_utf8(file_name_) + "|" + std::to_string(file_size_) + "|" +
        encode_base16(file_hash_.data(), file_hash_.kSize) + "|";
  if (options & ED2K_URL_ROOT_HASH) {
    out += "h=" + encode_base32(root_hash_.data(), root_hash_.kSize) + "|";
  }
  if (options & ED2K_URL_PART_HASHES) {
    // With this option set but no part hashes, an empty "p=|" is written.
    out += "p=";
    for (std::size_t i = 0; i < part_hashes_.size(); ++i) {
      if (i > 0) out += ":";
      out += encode_base16(part_hashes_[i].data(), part_hashes_[i].kSize);
    }
    out += "|";
  }
  if (options & ED2K_URL_HTTP_URL) out += "s=" + wstring_2_utf8(http_url_) + "|";
  if (options & ED2K_URL_SOURCES) {
    out += "/|sources";
    for (const source& s : sources_) out += "," + s.first + ":" + std::to_string(s.second);
    out += "|";
  }
  out += "/";
  return true;
}

bool ed2k_file_link::get_ed2k_url(std::wstring& out, unsigned int options) const {
  // Same layout as the narrow form, with the name and mirror URL kept as wide text.
  out = L"ed2k://|file|" + file_name_ + L"|" + std::to_wstring(file_size_) + L"|" +
        string_2_wstring(encode_base16(file_hash_.data(), file_hash_.kSize)) + L"|";
  if (options & ED2K_URL_ROOT_HASH) {
    out += L"h=" + string_2_wstring(encode_base32(root_hash_.data(), root_hash_.kSize)) + L"|";
  }
  if (options & ED2K_URL_PART_HASHES) {
    out += L"p=";
    for (std::size_t i = 0; i < part_hashes_.size(); ++i) {
      if (i > 0) out += L":";
      out += string_2_wstring(encode_base16(part_hashes_[i].data(), part_hashes_[i].kSize));
    }
    out += L"|";
  }
  if (options & ED2K_URL_HTTP_URL) out += L"s=" + http_url_ + L"|";
  if (options & ED2K_URL_SOURCES) {
    out += L"/|sources";
    for (const source& s : sources_) {
      out += L"," + string_2_wstring(s.first) + L":" + std::to_wstring(s.second);
    }
    out += L"|";
  }
  out += L"/";
  return true;
}

template <typename String>
static void ReplaceAll(String& text, const String& search, const String& replacement) {
  // An empty search would match at every position without end, so it changes nothing.
  if (search.empty()) return;
  for (std::size_t pos = text.find(search); pos != String::npos;
       pos = text.find(search, pos + replacement.size())) {
    text.replace(pos, search.size(), replacement);
  }
}

void string_replace(std::string& text, const std::string& search, const std::string& replacement) {
  ReplaceAll(text, search, replacement);
}

void string_replace(std::wstring& text, const std::wstring& search, const std::wstring& replacement) {
  ReplaceAll(text, search, replacement);
}

bool is_all_ansi_char(const std::wstring& text) {
  for (const wchar_t c : text) {
    if (static_cast<std::uint32_t>(c) > 0x7F) return false;
  }
  return true;
}

std::string char2hex(unsigned char byte) {
  std::string text;
  qv::text::append_upper_hex(text, byte);
  return text;
}

std::string utf8_2_hexstr(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // A byte 0xC3 becomes "%C3"; ASCII bytes, "%" included, pass unescaped.
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      out += "%" + char2hex(byte);
    }
  }
  return out;
}
