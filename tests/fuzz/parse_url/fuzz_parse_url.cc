// parse_url_u on any text, then url_info_to_str_u of what it filled and a
// second parse of that text, which must give the same parts back (the
// rebuilt text escapes the user information again); is_support_schema on
// the raw bytes.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_input.h"
#include "veltro/url_toolkit.h"

namespace {

bool SameParts(const url_info& a, const url_info& b) {
  auto same = [](uint64_t la, const wchar_t* ta, uint64_t lb, const wchar_t* tb) {
    return la == lb && std::wmemcmp(ta, tb, la) == 0;
  };
  return same(a.schema_length, a.schema, b.schema_length, b.schema) &&
         same(a.host_length, a.host, b.host_length, b.host) && a.port == b.port &&
         same(a.path_length, a.path, b.path_length, b.path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t supported = 2;
  if (is_support_schema(reinterpret_cast<const char*>(data), size, &supported) != 0 || supported > 1) {
    std::abort();
  }

  const std::wstring url = FuzzWideText(data, size);
  std::unique_ptr<url_info> info(new url_info());
  if (parse_url_u(url.data(), url.size(), FuzzCodePage(size), info.get()) != 0) return 0;

  std::wstring text(4 * 4096, L'\0');
  size_t capacity = text.size();
  if (url_info_to_str_u(&text[0], &capacity, info.get()) != 0) std::abort();
  if (capacity == 0) return 0;  // port 0: a record without a URL

  std::unique_ptr<url_info> again(new url_info());
  const int64_t status = parse_url_u(text.data(), capacity, 0, again.get());
  // A host that looks like a port (":" inside) or a rebuilt part that grew
  // past its field may no longer parse; what parses must agree.
  if (status == 0 && info->port != 0 && !SameParts(*info, *again)) std::abort();
  return 0;
}
