// Byte and text helpers of the kernel that need no script engine.
#pragma once

#include <cstddef>
#include <string>

// Two upper-case hex digits per byte, high nibble first; "" for null.
std::string ByteToHexString(const unsigned char* bytes, unsigned length);
