// Making and resolving private veltro:// links.
#include "url/private_link.h"

#include <strings.h>

#include <cstring>
#include <cwchar>

#include "host_text/host_text.h"
#include "text/transcode.h"
#include "url/binary_codecs.h"

namespace {

constexpr char kOpeningMarker[] = "AA";
constexpr char kClosingMarker[] = "ZZ";
constexpr std::size_t kMarkerLength = 2;

}  // namespace

// Out-of-class definition, which pre-C++17 rules require for the odr-use of the array in s_schema
// + encoded.
constexpr char veltro_url_t<char>::s_schema[];

std::string veltro_url_t<char>::encode(const char* url) {
  if (url == nullptr || *url == '\0') {
    qv::set_last_error(kPrivateLinkNoUrlError);
    return std::string();
  }
  std::string encoded;
  qv::crypto::base64::encode(kOpeningMarker + std::string(url) + kClosingMarker, encoded);
  return s_schema + encoded;
}

std::string veltro_url_t<char>::decode(const char* link) {
  if (link == nullptr) return std::string();
  // sizeof counts the array's NUL, so the scheme is 9 characters.
  const std::size_t schema_length = sizeof s_schema - 1;
  const std::size_t link_length = std::strlen(link);
  if (link_length <= schema_length || strncasecmp(link, s_schema, schema_length) != 0) {
    return std::string();
  }
  std::string wrapped;
  if (!decode_base64(std::string(link + schema_length, link_length - schema_length), wrapped)) {
    return std::string();
  }
  // More than four bytes are required, so a wrapped empty URL "AAZZ" is rejected, just as encode
  // refuses to make one.
  if (wrapped.size() <= 2 * kMarkerLength || wrapped.compare(0, kMarkerLength, kOpeningMarker) != 0 ||
      wrapped.compare(wrapped.size() - kMarkerLength, kMarkerLength, kClosingMarker) != 0) {
    return std::string();
  }
  return wrapped.substr(kMarkerLength, wrapped.size() - 2 * kMarkerLength);
}

std::wstring veltro_url_t<wchar_t>::encode(const char* url) {
  // The check is made here so no error is recorded, unlike the narrow encode.
  if (url == nullptr || *url == '\0') return std::wstring();
  const std::string link = veltro_url_t<char>::encode(url);
  std::wstring wide;
  // The link is the ASCII scheme plus Base64 text, so widening changes only the character width.
  qv::text::transcode::ANSI_to_Unicode(link.data(), static_cast<unsigned int>(link.size()), wide);
  return wide;
}

std::string veltro_url_t<wchar_t>::decode(const wchar_t* link) {
  if (link == nullptr) return std::string();
  std::string narrow;
  // wcslen requires the link to be NUL-terminated.
  qv::text::transcode::Unicode_to_ANSI(link, static_cast<unsigned int>(std::wcslen(link)), narrow);
  return veltro_url_t<char>::decode(narrow.c_str());
}
