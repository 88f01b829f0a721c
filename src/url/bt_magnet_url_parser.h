// bt_magnet_url_parser: reads a BitTorrent magnet link and extracts the
// 20-byte info hash, the display name and the tracker list.
//
// An object is used by one thread at a time.  The info hash may be written
// as 40 hexadecimal digits or 32 Base32 characters, either case.  Keys are
// case-sensitive; "xt.1" and the like count as "xt".
#pragma once

#include <string>
#include <vector>

class bt_magnet_url_parser {
 public:
  explicit bt_magnet_url_parser(std::wstring link) : url(std::move(link)) {}

  // Parses `url` into the other fields.  True when a "urn:btih:" exact topic
  // with a well-formed hash was found and nothing stopped the parse: an
  // exact topic of another kind, or a hash of the wrong length or with a
  // character outside its alphabet, ends it with false.
  bool parse_magnet_url();

  // Splits `text` at every `separator`; empty runs are kept except after the
  // last separator.
  static void divide_string(const std::wstring& text, wchar_t separator,
                            std::vector<std::wstring>& out);

  std::wstring url;
  std::string info_hash;               // 20 raw bytes once found
  std::wstring display_name;           // last "dn", decoded
  std::vector<std::wstring> trackers;  // every "tr", decoded, in link order
  bool hash_found = false;

 private:
  // Reads the hash text of an exact topic into info_hash.
  bool read_info_hash(const std::string& hash_text);
};
