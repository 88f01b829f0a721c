#include "link_names.h"

#include <cstring>

#include "text/transcode.h"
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

std::string SafeFileName(const std::string& name) {
  std::string safe = name;
  for (char& c : safe) {
    if (c == '/') c = '_';
  }
  if (safe == "." || safe == "..") return "";
  return safe;
}

}  // namespace veltro_engine
