// Exported link functions: parse_magnet_url_u and parse_ed2k_url_u.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "url/bt_magnet_url_parser.h"
#include "url/ed2k_file_link.h"
#include "url/export_guard.h"
#include "veltro/url_toolkit.h"

// The C struct must match the documented 4120-byte layout: 8 bytes of size, then 1024 four-byte
// characters ending at 4104, then 16 hash bytes.
static_assert(offsetof(ed2k_url_info, file_size) == 0, "ed2k_url_info layout");
static_assert(offsetof(ed2k_url_info, file_name) == 8, "ed2k_url_info layout");
static_assert(offsetof(ed2k_url_info, file_hash) == 4104, "ed2k_url_info layout");
static_assert(sizeof(ed2k_url_info) == 4120, "ed2k_url_info layout");
static_assert(sizeof(double) == 8, "the file size is a double-precision number");

extern "C" VELTRO_URL_API int64_t parse_magnet_url_u(const wchar_t* link, size_t count,
                                                     unsigned char info_hash[VELTRO_INFO_HASH_BYTES]) {
  // A null link is reported as not parsed, and this happens before the hash pointer is checked.
  if (link == nullptr) return VELTRO_URL_NOT_PARSED;
  if (info_hash == nullptr) return VELTRO_URL_NULL_POINTER;
  return RunExported(VELTRO_URL_NOT_PARSED, [&]() -> std::int64_t {
    // Exactly count characters are copied, so the link need not be NUL-terminated.
    bt_magnet_url_parser parser(std::wstring(link, count));
    if (!parser.parse_magnet_url()) return VELTRO_URL_NOT_PARSED;
    // A successful parse always leaves a 20-byte info_hash, so the min only bounds the copy.
    std::memcpy(info_hash, parser.info_hash.data(),
                std::min<std::size_t>(parser.info_hash.size(), VELTRO_INFO_HASH_BYTES));
    return VELTRO_URL_OK;
  });
}

extern "C" VELTRO_URL_API int64_t parse_ed2k_url_u(const wchar_t* link, size_t count,
                                                   ed2k_url_info* out) {
  if (link == nullptr || out == nullptr) return VELTRO_URL_NULL_POINTER;
  return RunExported(VELTRO_URL_NOT_PARSED, [&]() -> std::int64_t {
    // The constructor needs values; these placeholders are replaced by a successful parse, and out
    // is written only after one.
    ed2k_file_link parsed(L"nil", 0, ed2k_hash());
    if (!parsed.create_from_ed2k_url(std::wstring(link, count))) return VELTRO_URL_NOT_PARSED;
    // Sizes up to 2^50 fit exactly in a double's 53-bit significand.
    out->file_size = static_cast<double>(parsed.get_file_size());
    const std::wstring& name = parsed.get_file_name();
    const std::size_t kept = std::min<std::size_t>(name.size(), VELTRO_ED2K_NAME_CHARS);
    // Zeroing first NUL-pads names shorter than 1024 characters; longer names are cut to 1024 with
    // no NUL.
    std::memset(out->file_name, 0, sizeof out->file_name);
    name.copy(out->file_name, kept);
    std::memcpy(out->file_hash, parsed.get_file_hash().data(), VELTRO_ED2K_HASH_BYTES);
    return VELTRO_URL_OK;
  });
}
