// Exported Base64 functions: base64_encode and base64_decode.
#include "url/binary_codecs.h"
#include "veltro/url_toolkit.h"

namespace {

uint32_t ClampToUint32(std::size_t size) {
  // Sizes past UINT32_MAX are reported as UINT32_MAX, since the caller's size field is 32-bit.
  return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

}  // namespace

extern "C" VELTRO_URL_API int64_t base64_encode(char* dst, uint32_t* dst_size,
                                                const unsigned char* src, uint32_t src_size) {
  if (src == nullptr || src_size == 0 || dst_size == nullptr) return VELTRO_BASE64_BUFFER_TOO_SMALL;
  std::size_t size = *dst_size;
  const std::int64_t status = encode_base64(dst, &size, src, src_size);
  *dst_size = ClampToUint32(size);
  return status;
}

extern "C" VELTRO_URL_API int64_t base64_decode(unsigned char* dst, uint32_t* dst_size,
                                                const char* src, uint32_t src_size) {
  // Empty or null input is an invalid-character error here, while base64_encode reports both as
  // buffer too small.
  if (src == nullptr || src_size == 0) return VELTRO_BASE64_INVALID_CHARACTER;
  if (dst_size == nullptr) return VELTRO_BASE64_BUFFER_TOO_SMALL;
  std::size_t size = *dst_size;
  const std::int64_t status = decode_base64(dst, &size, src, src_size);
  *dst_size = ClampToUint32(size);
  return status;
}
