// Aborts unless `name` is what the engine may create inside a save folder:
// empty (refused), or one path component that is not "." or "..", with no
// slash, no control or bidirectional character, valid UTF-8, and short
// enough for the partial file's and state record's names.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "link_names.h"

inline void CheckFileName(const std::string& name) {
  if (name.empty()) return;
  if (name == "." || name == ".." || name.size() > veltro_engine::kMaxFileNameBytes) std::abort();
  size_t i = 0;
  while (i < name.size()) {
    const unsigned char lead = static_cast<unsigned char>(name[i]);
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > name.size()) std::abort();
    uint32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(name[i + k]);
      if ((next & 0xC0) != 0x80) std::abort();
      c = (c << 6) | (next & 0x3F);
    }
    if (c == '/' || c < 0x20 || (c >= 0x7F && c <= 0x9F)) std::abort();
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
        c == 0x061C) {
      std::abort();
    }
    i += length;
  }
}
