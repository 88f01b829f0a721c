// Exported URL functions: parse_url_u, url_info_to_str_u, is_support_schema
// and parse_filename_u, over url_object.
#include <cstddef>
#include <string>
#include <string_view>

#include "host_text/host_text.h"
#include "url/export_guard.h"
#include "url/url_object.h"
#include "veltro/url_toolkit.h"

// Exposes the URL toolkit as C entry points: parse a wide URL into a fixed-layout url_info record,
// rebuild URL text from such a record, report whether a scheme text is supported, and propose a
// file name for a URL. Each function first rejects null pointers, then hands its work as a lambda
// to RunExported together with a status code. Parsing flows from url_object::parse_url through
// StorePart into the record. Rebuilding flows from the record through LoadPart into a fresh
// url_object, then through to_string and StoreText. Each thread shares one url_object across its
// parse_url_u calls.
static_assert(sizeof(wchar_t) == 4, "wide characters are 4 bytes");
// These offsets fix the record layout shared with callers: each part is a 64-bit length followed
// by 1024 bytes (256 four-byte characters), the path has 8192 bytes (2048 characters), and the
// whole record is 12344 bytes.
static_assert(offsetof(url_info, schema_length) == 0, "url_info layout");
static_assert(offsetof(url_info, schema) == 8, "url_info layout");
static_assert(offsetof(url_info, user_length) == 1032, "url_info layout");
static_assert(offsetof(url_info, user) == 1040, "url_info layout");
static_assert(offsetof(url_info, password_length) == 2064, "url_info layout");
static_assert(offsetof(url_info, password) == 2072, "url_info layout");
static_assert(offsetof(url_info, host_length) == 3096, "url_info layout");
static_assert(offsetof(url_info, host) == 3104, "url_info layout");
static_assert(offsetof(url_info, port) == 4128, "url_info layout");
static_assert(offsetof(url_info, path_length) == 4136, "url_info layout");
static_assert(offsetof(url_info, path) == 4144, "url_info layout");
static_assert(offsetof(url_info, code_page) == 12336, "url_info layout");
static_assert(sizeof(url_info) == 12344, "url_info layout");

namespace {

// Keeps a reused object from holding on to the memory of one huge URL.
void ReleaseIfOversized(url_object& url) {
  // Counted in characters over all five strings. Once the total is past 4096, the object is
  // replaced by a fresh one so its buffers are freed, and the next parse allocates again.
  constexpr std::size_t kKeptCapacity = 4096;
  if (url.schema.capacity() + url.user.capacity() + url.password.capacity() + url.host.capacity() +
          url.path.capacity() > kKeptCapacity) {
    url = url_object::null_url();
  }
}

// Copies one part into its record field; false when it does not fit.
bool StorePart(const std::wstring& part, std::uint64_t& length, wchar_t* field, std::size_t room) {
  // `room` counts characters, and no terminating NUL is written because the length field carries
  // the size. A 256-character part fits a 256-character field exactly.
  if (part.size() > room) return false;
  part.copy(field, part.size());
  length = part.size();
  return true;
}

bool LoadPart(std::uint64_t length, const wchar_t* field, std::size_t room, std::wstring& part) {
  // The length comes from the caller's record, so it is checked against the field size before
  // `assign` reads that many characters.
  if (length > room) return false;
  part.assign(field, static_cast<std::size_t>(length));
  return true;
}

// Copies `text` into a caller's buffer of `*capacity` characters.
std::int64_t StoreText(const std::wstring& text, wchar_t* out, std::size_t* capacity) {
  // `*capacity` is in and out: on success it becomes the count written (no NUL appended), and on
  // too-long text it is left unchanged.
  if (*capacity < text.size()) return VELTRO_URL_TOO_LONG;
  text.copy(out, text.size());
  *capacity = text.size();
  return VELTRO_URL_OK;
}

}  // namespace

extern "C" VELTRO_URL_API int64_t parse_url_u(const wchar_t* url, size_t count, uint32_t code_page,
                                              url_info* out) {
  if (url == nullptr || out == nullptr) return VELTRO_URL_NULL_POINTER;
  return RunExported(VELTRO_URL_MALFORMED, [&]() -> std::int64_t {
    // Each thread keeps one object whose strings are reused from call to
    // call, so parsing does not allocate once they have grown.
    thread_local url_object parsed;
    // Runs before parsing, so buffers grown by an earlier huge URL are released rather than
    // reused.
    ReleaseIfOversized(parsed);
    if (!url_object::parse_url(url, count, code_page, parsed)) return VELTRO_URL_MALFORMED;
    if (parsed.schema_type() == SCHEMA_UNKNOWN) return VELTRO_URL_UNKNOWN_SCHEMA;
    if (!StorePart(parsed.schema, out->schema_length, out->schema, VELTRO_URL_PART_CHARS) ||
        !StorePart(parsed.user, out->user_length, out->user, VELTRO_URL_PART_CHARS) ||
        !StorePart(parsed.password, out->password_length, out->password, VELTRO_URL_PART_CHARS) ||
        !StorePart(parsed.host, out->host_length, out->host, VELTRO_URL_PART_CHARS) ||
        !StorePart(parsed.path, out->path_length, out->path, VELTRO_URL_PATH_CHARS)) {
      // Parts copied before the one that did not fit keep their new content in `out`.
      return VELTRO_URL_TOO_LONG;
    }
    out->port = parsed.port;
    out->code_page = code_page;
    return VELTRO_URL_OK;
  });
}

extern "C" VELTRO_URL_API int64_t url_info_to_str_u(wchar_t* out, size_t* capacity,
                                                    const url_info* in) {
  if (out == nullptr || capacity == nullptr || in == nullptr) return VELTRO_URL_NULL_POINTER;
  return RunExported(VELTRO_URL_TOO_LONG, [&]() -> std::int64_t {
    // A local object rather than the thread's shared one, so rebuilding never disturbs
    // parse_url_u's buffers.
    url_object url;
    if (!LoadPart(in->schema_length, in->schema, VELTRO_URL_PART_CHARS, url.schema) ||
        !LoadPart(in->user_length, in->user, VELTRO_URL_PART_CHARS, url.user) ||
        !LoadPart(in->password_length, in->password, VELTRO_URL_PART_CHARS, url.password) ||
        !LoadPart(in->host_length, in->host, VELTRO_URL_PART_CHARS, url.host) ||
        !LoadPart(in->path_length, in->path, VELTRO_URL_PATH_CHARS, url.path)) {
      return VELTRO_URL_TOO_LONG;
    }
    // A record port of 0 makes to_string return empty text, so zero characters are stored and the
    // call still reports OK.
    url.port = static_cast<std::uint32_t>(in->port);
    return StoreText(url.to_string(), out, capacity);
  });
}

extern "C" VELTRO_URL_API int64_t is_support_schema(const char* schema, size_t count,
                                                    uint32_t* supported) {
  if (schema == nullptr || supported == nullptr) return VELTRO_URL_NULL_POINTER;
  return RunExported(VELTRO_URL_NULL_POINTER, [&]() -> std::int64_t {
    const SCHEMA_TYPE type = url_object::schema_type_for(string_2_wstring(std::string(schema, count)));
    *supported = (type != SCHEMA_PEER && type != SCHEMA_UNKNOWN) ? 1 : 0;
    return VELTRO_URL_OK;
  });
}

extern "C" VELTRO_URL_API int64_t parse_filename_u(wchar_t* out, size_t* capacity,
                                                   const wchar_t* url, size_t count,
                                                   uint32_t code_page) {
  if (out == nullptr || capacity == nullptr || url == nullptr) return VELTRO_URL_NULL_POINTER;
  return RunExported(VELTRO_URL_TOO_LONG, [&]() -> std::int64_t {
    std::wstring_view name_part(url, count);
    name_part = name_part.substr(0, name_part.find(L'?'));
    const std::size_t separator = url_object::last_path_separator(name_part, std::wstring_view::npos);
    if (separator != std::wstring_view::npos) name_part.remove_prefix(separator + 1);
    return StoreText(url_object::file_name_for(std::wstring(name_part), code_page), out, capacity);
  });
}
