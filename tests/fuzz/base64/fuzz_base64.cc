// base64_decode on any text (exact-size and too-small buffers), base64_encode
// of any bytes with a decode round trip, and the private-link decoder.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "url/private_link.h"
#include "veltro/url_toolkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const uint32_t length = static_cast<uint32_t>(size);

  uint32_t needed = 0;
  const int64_t probe = base64_decode(nullptr, &needed, text, length);
  // With a null output, base64_decode answers -16 and stores a size in needed. Only inputs that
  // get this answer are decoded for real.
  if (probe == -16) {
    std::vector<unsigned char> exact(needed);
    uint32_t written = needed;
    if (base64_decode(exact.data(), &written, text, length) != 0 || written > needed) std::abort();
    if (needed > 0) {
      uint32_t one_short = needed - 1;
      // A buffer one byte short of needed must get the same -16 answer.
      if (base64_decode(exact.data(), &one_short, text, length) != -16) std::abort();
    }
  }

  if (size > 0) {
    uint32_t text_size = 0;
    // Encoding is probed the same way, and the size it reports is then checked against the
    // string's length.
    if (base64_encode(nullptr, &text_size, data, length) != -16) std::abort();
    std::vector<char> encoded(text_size);
    if (base64_encode(encoded.data(), &text_size, data, length) != 0) std::abort();
    if (encoded[text_size] != '\0' || std::strlen(encoded.data()) != text_size) std::abort();
    // Three spare bytes leave room. Decoding must give back exactly size bytes equal to the input.
    std::vector<unsigned char> decoded(size + 3);
    uint32_t decoded_size = static_cast<uint32_t>(decoded.size());
    if (base64_decode(decoded.data(), &decoded_size, encoded.data(), text_size) != 0 ||
        decoded_size != size || std::memcmp(decoded.data(), data, size) != 0) {
      std::abort();
    }
  }

  const std::string link(text, size);
  // The round trip below is checked only for a non-empty result with no embedded NUL, since encode
  // takes it as a C string.
  const std::string url = veltro_url_t<char>::decode(link.c_str());
  // Whatever decodes must encode back to a link that decodes the same way.
  if (!url.empty() && url.find('\0') == std::string::npos &&
      veltro_url_t<char>::decode(veltro_url_t<char>::encode(url.c_str()).c_str()) != url) {
    std::abort();
  }
  return 0;
}
