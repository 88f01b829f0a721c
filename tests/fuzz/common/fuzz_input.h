// Turns a fuzzer's bytes into the wide text the toolkit takes.
//
// The bytes are read as UTF-8 so that seed files are plain text; a byte
// that does not start a valid sequence becomes the character of its value.
// The byte 0xFF (never part of UTF-8) followed by four bytes gives one raw
// wchar_t of any 32-bit value, so surrogates, values above U+10FFFF and
// negative characters reach the parsers too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

inline std::wstring FuzzWideText(const std::uint8_t* data, std::size_t size) {
  std::wstring text;
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t lead = data[i];
    if (lead == 0xFF && size - i >= 5) {
      std::int32_t raw;
      std::memcpy(&raw, data + i + 1, sizeof raw);
      text.push_back(static_cast<wchar_t>(raw));
      i += 5;
      continue;
    }
    std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                         : (lead & 0xF8) == 0xF0 ? 4 : 0;
    std::uint32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool valid = length > 0 && size - i >= length;
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (data[i + k] & 0xC0) == 0x80;
      c = (c << 6) | (data[i + k] & 0x3F);
    }
    if (!valid) {
      text.push_back(static_cast<wchar_t>(lead));
      ++i;
      continue;
    }
    text.push_back(static_cast<wchar_t>(c));
    i += length;
  }
  return text;
}

// A code page chosen from the input, so the code-page paths are covered:
// none, UTF-8, GBK, Windows-1252, "all bits set" and an unknown number.
inline std::uint32_t FuzzCodePage(std::size_t size) {
  static const std::uint32_t kCodePages[] = {0, 65001, 936, 1252, 0xFFFFFFFFu, 4242};
  return kCodePages[size % (sizeof kCodePages / sizeof kCodePages[0])];
}
