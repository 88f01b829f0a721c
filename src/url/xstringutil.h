// xstringutil: small stateless string functions of the URL toolkit: prefix
// and suffix tests, line extraction, trimming, path and file-name splitting,
// a Windows file-name check, 64-bit decimal conversions and three
// byte-escaping formats.  Callable from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace xstringutil {

// Whether the first characters of the `count` given equal `prefix` exactly
// (case included); false for a null text or a count shorter than the prefix.
bool IsBeginWith(const wchar_t* text, unsigned int count, const wchar_t* prefix);
// The same test on the last characters of the `count` given.
bool IsEndWith(const char* text, unsigned int count, const char* suffix);

// The first line of `buffer` (LF included) into `line`; returns its length,
// or 0 with `line` untouched when the first `size` bytes hold no LF.
int GetLine(const char* buffer, int size, std::string& line);

// Remove leading, respectively trailing, spaces and tabs.
std::string& TrimLeft(std::string& text);
std::string& TrimRight(std::string& text);
// Removes `suffix` once when `text` ends with it.
std::string& TrimRight(std::string& text, const std::string& suffix);

// Splits at the last "/": dir keeps the "/", file the rest.  Without a "/"
// only file is set; with a trailing "/" only dir.
void SplitNetPathFile(const std::string& path, std::string& dir, std::string& file);
// Splits at the last ".": base and extension without the dot.  Without a
// "." only base is set; with a trailing "." base loses it and ext is kept.
void SplitFileName(const std::string& name, std::string& base, std::string& ext);
// 1 to 215 characters, none of \ / : * ? " < > |.
bool IsValidWindowsFileName(const std::string& name);

// Decimal digits with an optional leading "-"; wraps modulo 2^64.  False
// (out untouched) for empty text or any other character.
bool StringToInt64(const std::string& text, std::int64_t& out);
std::string Int64ToString(std::int64_t value);

// The first `bit_count` bits of `data`, most significant first, as "0"/"1".
std::string Data2BitString(const unsigned char* data, int bit_count);
// ASCII letters and digits copied, every other byte as "%XY".
std::string EscapeString(const unsigned char* data, int count);
// As EscapeString, also keeping / - _ . ! ~ * ( ), with lower-case digits.
std::string EscapePath(const unsigned char* data, int count);
// "+" to space and "%XY" to its byte; a broken escape makes the result "".
std::string UnescapeString(const std::string& text);
// Two lower-case hexadecimal digits and `separator` per byte.
std::string DataToHexString(const unsigned char* data, int count, const std::string& separator);

}  // namespace xstringutil
