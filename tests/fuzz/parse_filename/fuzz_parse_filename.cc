// parse_filename_u on any text: the name it gives is never empty and never
// holds a character that a file name may not hold.
#include <cstdlib>
#include <cwchar>
#include <vector>

#include "fuzz_input.h"
#include "veltro/url_toolkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring url = FuzzWideText(data, size);
  std::vector<wchar_t> name(url.size() * 2 + 16);
  size_t capacity = name.size();
  if (parse_filename_u(name.data(), &capacity, url.data(), url.size(), FuzzCodePage(size)) != 0) {
    std::abort();
  }
  if (capacity == 0) std::abort();
  for (size_t i = 0; i < capacity; ++i) {
    if (name[i] == L'\0' || std::wcschr(L"\\/:*?\"<>|\t\r\n", name[i]) != nullptr) std::abort();
  }
  // Too small a buffer is refused, not overrun.
  size_t small = capacity - 1;
  if (parse_filename_u(name.data(), &small, url.data(), url.size(), FuzzCodePage(size)) != -4) {
    std::abort();
  }
  return 0;
}
