#include "secret_mask.h"

#include <strings.h>

namespace veltro {

std::string MaskUrlPassword(const std::string& url) {
  // The authority runs from after "//" to the first "/", "?" or "#"; its user
  // information ends at the last "@" and holds the password after its first
  // ":".
  size_t scheme = url.find("://");
  size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
  size_t end = url.find_first_of("/?#", authority);
  if (end == std::string::npos) end = url.size();
  size_t at = url.rfind('@', end == 0 ? 0 : end - 1);
  if (at == std::string::npos || at < authority) return url;
  size_t colon = url.find(':', authority);
  if (colon == std::string::npos || colon > at) return url;
  return url.substr(0, colon + 1) + kMaskedSecret + url.substr(at);
}

std::string MaskCookieValues(const std::string& cookies) {
  std::string masked;
  size_t begin = 0;
  while (begin <= cookies.size()) {
    size_t end = cookies.find(';', begin);
    if (end == std::string::npos) end = cookies.size();
    std::string pair = cookies.substr(begin, end - begin);
    size_t equals = pair.find('=');
    if (equals != std::string::npos) {
      masked += pair.substr(0, equals + 1) + kMaskedSecret;
    } else if (pair.find_first_not_of(' ') != std::string::npos) {
      masked += kMaskedSecret;  // a value without a name is still a value
    } else {
      masked += pair;
    }
    if (end == cookies.size()) break;
    masked += ';';
    begin = end + 1;
  }
  return masked;
}

std::string MaskHeaderValue(const std::string& name, const std::string& value) {
  for (const char* secret : {"Authorization", "Cookie", "Proxy-Authorization"}) {
    if (::strcasecmp(name.c_str(), secret) == 0) return MaskSecret(value);
  }
  return value;
}

std::string MaskSecret(const std::string& secret) { return secret.empty() ? secret : kMaskedSecret; }

}  // namespace veltro
