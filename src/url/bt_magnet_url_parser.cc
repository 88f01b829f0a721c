// Parsing of magnet links.
#include "url/bt_magnet_url_parser.h"

#include "host_text/host_text.h"
#include "text/hex_digits.h"
#include "url/binary_codecs.h"
#include "url/url_object.h"
#include "url/xstringutil.h"

namespace {

// kPrefixLength is the character count of kPrefix; the query is cut at that offset, so the two
// must change together.
constexpr wchar_t kPrefix[] = L"magnet:?";
constexpr std::size_t kPrefixLength = 8;
constexpr wchar_t kBtihPrefix[] = L"urn:btih:";
constexpr std::size_t kBtihPrefixLength = 9;
constexpr std::size_t kInfoHashSize = 20;
constexpr std::size_t kHexHashLength = 40;
constexpr std::size_t kBase32HashLength = 32;

// "xt" itself or a numbered form such as "xt.1".
bool IsKey(const std::wstring& key, const wchar_t* name) {
  // Only the first three characters are compared against the name plus a dot, so for the
  // two-letter keys used here "xt.1" and "xt.foo" match while "xtra" does not.
  return key == name || key.compare(0, 3, std::wstring(name) + L'.') == 0;
}

}  // namespace

void bt_magnet_url_parser::divide_string(const std::wstring& text, wchar_t separator,
                                         std::vector<std::wstring>& out) {
  out.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(separator, start);
    // A separator as the last character ends the loop with start equal to size, so "a&" gives
    // {"a"} and "a&&b" gives {"a", "", "b"}; empty text gives an empty vector.
    if (end == std::wstring::npos) {
      out.push_back(text.substr(start));
      return;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// A digit outside the alphabet fails the parse rather than leaving zero
// bytes behind: a partly read hash would name a different torrent.
bool bt_magnet_url_parser::read_info_hash(const std::string& hash_text) {
  if (hash_text.size() == kHexHashLength) {
    std::string bytes(kInfoHashSize, '\0');
    for (std::size_t i = 0; i < kInfoHashSize; ++i) {
      // Digits 2i and 2i+1 form byte i, so a hash starting "0A" has a first byte of 10.
      const int value = qv::text::hex_pair_value(hash_text[2 * i], hash_text[2 * i + 1]);
      if (value < 0) return false;
      bytes[i] = static_cast<char>(value);
    }
    info_hash = bytes;
    return true;
  }
  if (hash_text.size() == kBase32HashLength) {
    std::string bytes;
    // 32 Base32 characters carry 160 bits, exactly 20 bytes; the size check still rejects a
    // decoder result of any other length.
    if (!decode_base32(hash_text.data(), hash_text.size(), bytes) || bytes.size() != kInfoHashSize) {
      return false;
    }
    info_hash = bytes;
    return true;
  }
  return false;
}

bool bt_magnet_url_parser::parse_magnet_url() {
  if (url.empty()) return false;
  if (!xstringutil::IsBeginWith(url.data(), static_cast<unsigned int>(url.size()), kPrefix)) {
    return false;
  }
  std::vector<std::wstring> pieces;
  divide_string(url.substr(kPrefixLength), L'&', pieces);

  for (const std::wstring& piece : pieces) {
    const std::size_t equals = piece.find(L'=');
    const std::wstring key = piece.substr(0, equals);
    // A piece without "=" is used whole as both key and value, so a bare "xt" reaches the btih
    // check and fails it.
    const std::wstring value = equals == std::wstring::npos ? piece : piece.substr(equals + 1);

    if (IsKey(key, L"xt")) {
      // Every exact topic must be a btih one, or the whole parse ends; a later valid "xt"
      // overwrites the info_hash of an earlier one.
      if (value.compare(0, kBtihPrefixLength, kBtihPrefix) != 0) return false;
      hash_found = true;
      if (!read_info_hash(wstring_2_string(value.substr(kBtihPrefixLength)))) return false;
    } else if (IsKey(key, L"tr")) {
      // Trackers are decoded twice: decode_ex undoes every escape, then decode undoes the rest
      // except reserved characters, so "%2541" ends as "A" but "%253A" ends as "%3A".
      trackers.push_back(url_object::decode(url_object::decode_ex(value)));
    } else if (IsKey(key, L"dn")) {
      display_name = url_object::decode_ex(value);
    }
  }
  return hash_found;
}
