// ed2k_file_link: an eMule file link, "ed2k://|file|name|size|hash|...|/",
// with its optional root hash ("h="), part hashes ("p="), HTTP mirror ("s=")
// and peer sources ("sources,host:port,...").  Parses such links and
// rebuilds them.
//
// An object is used by one thread at a time.  Getters return references to
// the stored fields, valid while the object lives and is not changed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "url/uintx.h"

// Which optional parts get_ed2k_url writes.
enum ed2k_url_option : unsigned int {
  ED2K_URL_ROOT_HASH = 1,
  ED2K_URL_PART_HASHES = 2,
  ED2K_URL_HTTP_URL = 4,
  ED2K_URL_SOURCES = 8,
};

class ed2k_file_link {
 public:
  using source = std::pair<std::string, std::uint16_t>;  // host, port

  ed2k_file_link(std::wstring name, std::uint64_t size, const ed2k_hash& hash)
      : file_name_(std::move(name)), file_size_(size), file_hash_(hash) {}

  // Parses `link` into this object.  Fields set before a rejection keep
  // their new values; part hashes and sources are appended to.  The file
  // name is percent-decoded as UTF-8 when it is all ASCII and holds "%", and
  // characters a file name may not hold (< > : " / \ | ? *) become "_".
  bool create_from_ed2k_url(const std::wstring& link);

  // Rebuilds the link; `options` is a set of ed2k_url_option bits.  Always
  // true.  The narrow form writes the name and mirror URL as UTF-8.
  bool get_ed2k_url(std::string& out, unsigned int options) const;
  bool get_ed2k_url(std::wstring& out, unsigned int options) const;

  void set_file_name(const std::wstring& name) { file_name_ = name; }
  const std::wstring& get_file_name() const { return file_name_; }
  void set_file_size(std::uint64_t size) { file_size_ = size; }
  const std::uint64_t& get_file_size() const { return file_size_; }
  void set_file_hash(const ed2k_hash& hash) { file_hash_ = hash; }
  const ed2k_hash& get_file_hash() const { return file_hash_; }
  void set_root_hash(const ed2k_root_hash& hash) { root_hash_ = hash; }
  const ed2k_root_hash& get_root_hash() const { return root_hash_; }
  void set_part_hash(const std::vector<ed2k_hash>& hashes) { part_hashes_ = hashes; }
  const std::vector<ed2k_hash>& get_part_hash() const { return part_hashes_; }
  const std::vector<source>& get_source_list() const { return sources_; }
  void add_source(const std::string& host, std::uint16_t port) { sources_.emplace_back(host, port); }
  void set_http_url(const std::wstring& url) { http_url_ = url; }
  const std::wstring& get_http_url() const { return http_url_; }

 private:
  bool read_optional_field(const std::wstring& field);

  std::wstring file_name_;
  std::uint64_t file_size_ = 0;
  ed2k_hash file_hash_;
  ed2k_root_hash root_hash_;
  std::vector<ed2k_hash> part_hashes_;
  std::vector<source> sources_;
  std::wstring http_url_;
};

// Replaces every occurrence of `search`, resuming after each replacement.
void string_replace(std::string& text, const std::string& search, const std::string& replacement);
void string_replace(std::wstring& text, const std::wstring& search, const std::wstring& replacement);

// True when no character is above U+007F (true for "").
bool is_all_ansi_char(const std::wstring& text);
// Two upper-case hexadecimal digits.
std::string char2hex(unsigned char byte);
// Bytes below 0x80 copied, every other byte as "%XY".
std::string utf8_2_hexstr(const std::string& text);
