// Byte and text helpers of the kernel that need no script engine.
#pragma once

#include <cstddef>
#include <string>

// Two upper-case hex digits per byte, high nibble first; "" for null.
std::string ByteToHexString(const unsigned char* bytes, unsigned length);

// The length of the longest prefix of `text` (`length` bytes of UTF-8) that
// holds at most `limit` bytes and does not end inside a character.
size_t Utf8PrefixLength(const char* text, size_t length, size_t limit);
