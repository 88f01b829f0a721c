// veltro_url_t: the product's private links.  A private link wraps an
// ordinary download URL as
//   "veltro://" + Base64("AA" + URL + "ZZ")
// and this class makes and resolves them.  The download engine resolves the
// links it is given with the same decoder.
//
// Static functions only, callable from any thread.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

template <typename T>
class veltro_url_t;

template <>
class veltro_url_t<char> {
 public:
  static constexpr char s_schema[] = "veltro://";

  veltro_url_t() = delete;

  // True when `text` (`length` bytes) starts with the scheme byte for byte.
  // This is the test callers make before they treat a URL as a private link
  // (the kernel before it asks the engine to decode one, the engine before
  // it names a file); decode() itself also accepts the scheme in any case.
  // Header-only, so code that links nothing else of the toolkit can use it.
  static bool is_private_link(const char* text, std::size_t length) {
    return length >= sizeof s_schema - 1 && std::memcmp(text, s_schema, sizeof s_schema - 1) == 0;
  }
  static bool is_private_link(const std::string& text) { return is_private_link(text.data(), text.size()); }

  // The private link of `url`.  A null or empty URL records the error
  // 20100001 for the calling thread (qv::set_last_error) and gives "".
  static std::string encode(const char* url);
  // The URL a private link wraps.  The scheme is matched without regard to
  // case; anything that is not a well-formed private link gives "".
  static std::string decode(const char* link);
};

template <>
class veltro_url_t<wchar_t> {
 public:
  veltro_url_t() = delete;

  // The private link of `url` as wide text; "" for a null or empty URL (no
  // error is recorded).
  static std::wstring encode(const char* url);
  // Narrows `link` (code page 1252) and decodes it as above.
  static std::string decode(const wchar_t* link);
};

// Error recorded when a private link is asked for without a URL.
constexpr unsigned int kPrivateLinkNoUrlError = 20100001u;
