// string_to_wstring_with_code_page: bytes in a Windows code page to wide
// text.  UTF-8 is decoded by hand; other code pages go through iconv, one
// descriptor per call, so the function is reentrant.
#include <errno.h>
#include <iconv.h>

#include <cstdio>

#include "host_text/host_text.h"
#include "host_text/utf8_codec.h"

namespace {

constexpr std::int32_t kDefaultCodePage = 0;
constexpr std::int32_t kUtf8CodePage = 65001;
constexpr std::int32_t kGbkCodePage = 936;

bool IsAscii(const std::string& bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Decodes with iconv; a byte that does not decode gives U+FFFD and the
// conversion resumes after it.  Returns false when iconv does not know the
// code set.
bool DecodeWithIconv(const char* code_set, const std::string& bytes, std::wstring& out) {
  iconv_t cd = iconv_open("WCHAR_T", code_set);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.clear();
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  wchar_t chunk[256];
  while (in_left > 0) {
    char* out_cursor = reinterpret_cast<char*>(chunk);
    std::size_t out_left = sizeof chunk;
    const std::size_t result = iconv(cd, &in, &in_left, &out_cursor, &out_left);
    out.append(chunk, (sizeof chunk - out_left) / sizeof(wchar_t));
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out.push_back(0xFFFD);
      ++in;
      --in_left;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return true;
}

}  // namespace

std::wstring string_to_wstring_with_code_page(const std::string& bytes, std::int32_t code_page) {
  if (code_page == kDefaultCodePage || code_page == kUtf8CodePage || IsAscii(bytes)) {
    return host_text::Utf8ToWide(bytes);
  }
  char code_set[24];
  if (code_page == kGbkCodePage) {
    std::snprintf(code_set, sizeof code_set, "GBK");
  } else {
    std::snprintf(code_set, sizeof code_set, "CP%u", static_cast<unsigned>(code_page));
  }
  std::wstring out;
  if (DecodeWithIconv(code_set, bytes, out)) return out;
  return host_text::Utf8ToWide(bytes);
}
