// UTF-8 conversions shared inside libqv_host_text (not exported).
#pragma once

#include <string>

namespace host_text {

// UTF-8 to wide text; each invalid or truncated byte gives U+FFFD.
std::wstring Utf8ToWide(const std::string& text);

// Wide text to UTF-8; surrogates and values above U+10FFFF give U+FFFD.
std::string WideToUtf8(const std::wstring& text);

}  // namespace host_text
