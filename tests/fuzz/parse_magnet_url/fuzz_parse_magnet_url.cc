// parse_magnet_url_u and the full parser on any text.
#include <cstdlib>

#include "fuzz_input.h"
#include "url/bt_magnet_url_parser.h"
#include "veltro/url_toolkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring link = FuzzWideText(data, size);
  unsigned char hash[20];
  const int64_t status = parse_magnet_url_u(link.data(), link.size(), hash);
  // parse_magnet_url_u may only accept with 0 or reject with -1; any other status aborts the run.
  if (status != 0 && status != -1) std::abort();

  bt_magnet_url_parser parser(link);
  const bool parsed = parser.parse_magnet_url();
  // Both parsers must agree on every link: one accepting while the other rejects aborts.
  if (parsed != (status == 0)) std::abort();
  // An accepted link must give the full parser a 20-byte info hash.
  if (parsed && parser.info_hash.size() != 20) std::abort();
  return 0;
}
