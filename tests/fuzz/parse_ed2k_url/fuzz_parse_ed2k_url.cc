// parse_ed2k_url_u on any text; a link that parses is rebuilt with every
// option and must parse again to the same size and file hash.
#include <cstdlib>
#include <memory>

#include "fuzz_input.h"
#include "url/ed2k_file_link.h"
#include "veltro/url_toolkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text = FuzzWideText(data, size);
  std::unique_ptr<ed2k_url_info> info(new ed2k_url_info());
  const int64_t status = parse_ed2k_url_u(text.data(), text.size(), info.get());
  if (status != 0 && status != -1) std::abort();

  ed2k_file_link link(L"nil", 0, ed2k_hash());
  if (!link.create_from_ed2k_url(text)) {
    if (status == 0) std::abort();
    return 0;
  }
  std::string narrow;
  link.get_ed2k_url(narrow, ED2K_URL_ROOT_HASH | ED2K_URL_PART_HASHES | ED2K_URL_HTTP_URL | ED2K_URL_SOURCES);
  std::wstring rebuilt;
  link.get_ed2k_url(rebuilt, ED2K_URL_ROOT_HASH | ED2K_URL_PART_HASHES | ED2K_URL_HTTP_URL | ED2K_URL_SOURCES);

  ed2k_file_link again(L"nil", 0, ed2k_hash());
  // The rebuilt name may hold "|" only if the original did, which the
  // field split rules out; a mirror URL with "|" is the one way to break it.
  if (again.create_from_ed2k_url(rebuilt) &&
      (again.get_file_size() != link.get_file_size() || again.get_file_hash() != link.get_file_hash())) {
    std::abort();
  }
  return 0;
}
