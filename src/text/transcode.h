// qv::text::transcode: conversion between wide text (one code point per
// wchar_t), UTF-8, GBK and the "ANSI" single-byte code set (Windows code
// page 1252), done with the system's iconv.
//
// Every function is reentrant and may be called from any thread: each call
// opens, uses and closes its own iconv descriptor and allocates its own
// buffer.  `len` counts input elements (bytes of narrow input, characters of
// wide input) and need not include a terminator.  `out` is always
// overwritten.  No error is reported: conversion stops at the first invalid
// or incomplete input sequence and keeps what was converted before it, and a
// NUL inside the input ends the result there.
#pragma once

#include <string>

namespace qv {
namespace text {
namespace transcode {

void Unicode_to_UTF8(const wchar_t* src, unsigned int len, std::string& out);
void UTF8_to_Unicode(const char* src, unsigned int len, std::wstring& out);
void GBK_to_UTF8(const char* src, unsigned int len, std::string& out);
void UTF8_to_GBK(const char* src, unsigned int len, std::string& out);
void Unicode_to_GBK(const wchar_t* src, unsigned int len, std::string& out);
void GBK_to_Unicode(const char* src, unsigned int len, std::wstring& out);
void Unicode_to_ANSI(const wchar_t* src, unsigned int len, std::string& out);
void ANSI_to_Unicode(const char* src, unsigned int len, std::wstring& out);

// tstring wrappers: the overload is chosen by the character type of the
// tstring side.  A narrow tstring is taken as GBK where it meets UTF-8 or
// GBK and as ANSI where it meets wide text; where no conversion is needed the
// first `len` elements are copied as they are, embedded NULs included.
void UTF8_to_tstring(const char* src, unsigned int len, std::string& out);
void UTF8_to_tstring(const char* src, unsigned int len, std::wstring& out);
void tstring_to_UTF8(const char* src, unsigned int len, std::string& out);
void tstring_to_UTF8(const wchar_t* src, unsigned int len, std::string& out);
void tstring_to_GBK(const char* src, unsigned int len, std::string& out);
void tstring_to_GBK(const wchar_t* src, unsigned int len, std::string& out);
void GBK_to_tstring(const char* src, unsigned int len, std::string& out);
void GBK_to_tstring(const char* src, unsigned int len, std::wstring& out);
void tstring_to_Unicode(const char* src, unsigned int len, std::wstring& out);
void tstring_to_Unicode(const wchar_t* src, unsigned int len, std::wstring& out);
void Unicode_to_tstring(const wchar_t* src, unsigned int len, std::string& out);
void Unicode_to_tstring(const wchar_t* src, unsigned int len, std::wstring& out);
void tstring_to_ANSI(const char* src, unsigned int len, std::string& out);
void tstring_to_ANSI(const wchar_t* src, unsigned int len, std::string& out);
void ANSI_to_tstring(const char* src, unsigned int len, std::string& out);
void ANSI_to_tstring(const char* src, unsigned int len, std::wstring& out);

}  // namespace transcode
}  // namespace text
}  // namespace qv
