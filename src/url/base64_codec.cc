// Base64 of the URL toolkit: the encoder and the two-pass decoder behind the
// exported base64_encode and base64_decode, and the private-link decoder.
#include "url/binary_codecs.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Six-bit value of an alphabet character, 64 for "=", -1 for anything else.
int SextetValue(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  if (c == '=') return 64;
  return -1;
}

// Line breaks inside the text are skipped: CR LF as a pair, or LF alone.
// Returns how many characters (CR LF counts 2) the break at src[i] spans.
std::size_t LineBreakAt(const char* src, std::size_t size, std::size_t i) {
  if (src[i] == '\n') return 1;
  if (src[i] == '\r' && i + 1 < size && src[i + 1] == '\n') return 2;
  return 0;
}

}  // namespace

std::int64_t encode_base64(char* dst, std::size_t* dst_size, const unsigned char* src,
                           std::size_t src_size) {
  if (src == nullptr || src_size == 0 || dst_size == nullptr) return kBase64BufferTooSmall;
  const std::size_t text_size = (src_size + 2) / 3 * 4;
  if (dst == nullptr || *dst_size < text_size + 1) {
    *dst_size = text_size + 1;
    return kBase64BufferTooSmall;
  }
  char* out = dst;
  std::size_t i = 0;
  for (; i + 3 <= src_size; i += 3) {
    const std::uint32_t group = (src[i] << 16) | (src[i + 1] << 8) | src[i + 2];
    *out++ = kAlphabet[(group >> 18) & 0x3F];
    *out++ = kAlphabet[(group >> 12) & 0x3F];
    *out++ = kAlphabet[(group >> 6) & 0x3F];
    *out++ = kAlphabet[group & 0x3F];
  }
  const std::size_t rest = src_size - i;
  if (rest > 0) {
    const std::uint32_t group = (src[i] << 16) | (rest == 2 ? src[i + 1] << 8 : 0);
    *out++ = kAlphabet[(group >> 18) & 0x3F];
    *out++ = kAlphabet[(group >> 12) & 0x3F];
    *out++ = rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=';
    *out++ = '=';
  }
  *out = '\0';
  *dst_size = text_size;
  return kBase64Ok;
}

std::int64_t decode_base64(unsigned char* dst, std::size_t* dst_size, const char* src,
                           std::size_t src_size) {
  if (src == nullptr || src_size == 0 || dst_size == nullptr) return kBase64InvalidCharacter;

  // First pass: validate and count.
  std::size_t count = 0;
  int padding = 0;
  for (std::size_t i = 0; i < src_size; ++i) {
    const std::size_t line_break = LineBreakAt(src, src_size, i);
    if (line_break > 0) {
      i += line_break - 1;
      continue;
    }
    const int value = SextetValue(static_cast<unsigned char>(src[i]));
    if (value < 0) return kBase64InvalidCharacter;
    if (value == 64) {
      if (++padding > 2) return kBase64InvalidCharacter;
    } else if (padding > 0) {
      return kBase64InvalidCharacter;
    }
    ++count;
  }
  if (count == 0) return kBase64Ok;

  const std::size_t needed = (6 * count + 7) / 8;
  if (dst == nullptr || *dst_size < needed) {
    *dst_size = needed;
    return kBase64BufferTooSmall;
  }

  // Second pass: every complete group of four characters gives three bytes,
  // fewer when it ends in padding.
  std::uint32_t group = 0;
  int in_group = 0;
  int group_padding = 0;
  std::size_t written = 0;
  for (std::size_t i = 0; i < src_size; ++i) {
    if (src[i] == '\r' || src[i] == '\n') continue;
    const int value = SextetValue(static_cast<unsigned char>(src[i]));
    if (value == 64) ++group_padding;
    group = (group << 6) | static_cast<std::uint32_t>(value == 64 ? 0 : value);
    if (++in_group < 4) continue;
    dst[written++] = static_cast<unsigned char>(group >> 16);
    if (group_padding < 2) dst[written++] = static_cast<unsigned char>(group >> 8);
    if (group_padding < 1) dst[written++] = static_cast<unsigned char>(group);
    group = 0;
    in_group = 0;
    group_padding = 0;
  }
  *dst_size = written;
  return kBase64Ok;
}

bool decode_base64(const std::string& text, std::string& out) {
  out.clear();
  std::size_t size = 0;
  if (decode_base64(nullptr, &size, text.data(), text.size()) != kBase64BufferTooSmall) {
    return false;
  }
  out.resize(size);
  if (decode_base64(reinterpret_cast<unsigned char*>(&out[0]), &size, text.data(), text.size()) !=
      kBase64Ok) {
    out.clear();
    return false;
  }
  out.resize(size);
  return true;
}
