// Text and error functions that the host process supplies to the URL
// toolkit.  VeltroHelper does not define them: it resolves them by name when
// it is loaded, from libqv_host_text.so, which the host process has loaded
// (or which the add-on lists as needed).
//
// Narrow text here is UTF-8.  Wide text holds one code point per wchar_t.
// Every function may be called from any thread; none keeps state except the
// calling thread's last error.  Text that does not encode or decode cleanly
// (invalid UTF-8, a code point outside Unicode) yields U+FFFD for the bad
// part and never stops the conversion, so plain ASCII always passes through
// unchanged.
#pragma once

#include <cstdint>
#include <string>

#define QV_HOST_TEXT_API __attribute__((visibility("default")))

// UTF-8 bytes to wide text.
QV_HOST_TEXT_API std::wstring string_2_wstring(const std::string& text);

// Wide text to UTF-8 bytes.
QV_HOST_TEXT_API std::string wstring_2_string(const std::wstring& text);

// Wide text to UTF-8 bytes (the same conversion as wstring_2_string, named
// for callers that need UTF-8 whatever the narrow character set).
QV_HOST_TEXT_API std::string wstring_2_utf8(const std::wstring& text);

// Bytes in the given Windows code page to wide text.  0 and 65001 mean
// UTF-8; 936 is GBK; any other number n is decoded as iconv's "CP<n>" when
// the system knows it, and as UTF-8 otherwise.
QV_HOST_TEXT_API std::wstring string_to_wstring_with_code_page(const std::string& bytes,
                                                              std::int32_t code_page);

namespace qv {
namespace crypto {
namespace base64 {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) of
// `input` into `output`, which is overwritten.
QV_HOST_TEXT_API void encode(const std::string& input, std::string& output);

}  // namespace base64
}  // namespace crypto

// Records `code` as the calling thread's last error.
QV_HOST_TEXT_API void set_last_error(std::uint32_t code);

// The calling thread's last recorded error; 0 when none was recorded.
QV_HOST_TEXT_API std::uint32_t get_last_error();

}  // namespace qv
