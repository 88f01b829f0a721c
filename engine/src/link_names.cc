#include "link_names.h"

#include <cstdint>
#include <cstring>

#include "text/transcode.h"
#include "text/utf8_prefix.h"
#include "url/private_link.h"
#include "url/url_object.h"

namespace veltro_engine {

bool IsPrivateLink(const std::string& url) { return veltro_url_t<char>::is_private_link(url); }

std::string DecodePrivateLink(const std::string& link) {
  return veltro_url_t<char>::decode(link.c_str());
}

std::string FileNameForUrl(const std::string& url) {
  // The name comes from the path: a query or fragment names no file.
  const std::string path = url.substr(0, url.find_first_of("?#"));
  std::wstring wide;
  qv::text::transcode::UTF8_to_Unicode(path.data(), static_cast<unsigned int>(path.size()), wide);
  const std::wstring name = url_object::file_name_for(wide, 0);
  std::string narrow;
  qv::text::transcode::Unicode_to_UTF8(name.data(), static_cast<unsigned int>(name.size()), narrow);
  return SafeFileName(narrow);
}

namespace {

// Code points that must not reach a file name: C0 and C1 controls, DEL, and
// the bidirectional marks and overrides that make a name read differently
// from what it is ("invoice\u202Efdp.exe").
bool IsUnwantedCodePoint(uint32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  if (c == 0x061C || c == 0x200E || c == 0x200F) return true;
  if (c >= 0x202A && c <= 0x202E) return true;
  return c >= 0x2066 && c <= 0x2069;
}

// Length of the valid UTF-8 sequence at `p` (at most `left` bytes), with its
// code point; 0 when the bytes there are not one.
size_t DecodeUtf8(const unsigned char* p, size_t left, uint32_t* c) {
  const unsigned char lead = p[0];
  size_t length;
  uint32_t value, minimum;
  if (lead < 0x80) { *c = lead; return 1; }
  if ((lead & 0xE0) == 0xC0) { length = 2; value = lead & 0x1F; minimum = 0x80; }
  else if ((lead & 0xF0) == 0xE0) { length = 3; value = lead & 0x0F; minimum = 0x800; }
  else if ((lead & 0xF8) == 0xF0) { length = 4; value = lead & 0x07; minimum = 0x10000; }
  else return 0;
  if (left < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (p[i] & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *c = value;
  return length;
}

}  // namespace

std::string SafeFileName(const std::string& name) {
  std::string safe;
  safe.reserve(name.size());
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name.data());
  size_t i = 0;
  while (i < name.size()) {
    uint32_t c = 0;
    const size_t length = DecodeUtf8(p + i, name.size() - i, &c);
    if (length == 0 || c == '/' || IsUnwantedCodePoint(c)) {
      safe.push_back('_');
      i += length == 0 ? 1 : length;
      continue;
    }
    safe.append(name, i, length);
    i += length;
  }
  if (safe == "." || safe == "..") return "";
  if (safe.size() <= kMaxFileNameBytes) return safe;
  // Too long for the partial file's name: shorten the stem, keep a short
  // extension so the file still opens with the right program.
  const size_t dot = safe.rfind('.');
  std::string extension;
  if (dot != std::string::npos && dot > 0 && safe.size() - dot <= 32) extension = safe.substr(dot);
  const std::string stem = safe.substr(0, safe.size() - extension.size());
  return stem.substr(0, qv::text::utf8_prefix_length(stem.data(), stem.size(), kMaxFileNameBytes - extension.size())) +
         extension;
}

}  // namespace veltro_engine
