// uintx<bits, bytes>: a fixed-size hash value (an ed2k file, part or root
// hash), copied as a whole.  Starts zeroed.
#pragma once

#include <array>
#include <cstddef>

template <std::size_t Bits, std::size_t Bytes>
struct uintx {
  static_assert(Bits == Bytes * 8, "a hash is a whole number of bytes");
  static constexpr std::size_t kSize = Bytes;

  std::array<unsigned char, Bytes> bytes{};

  const unsigned char* data() const { return bytes.data(); }
  unsigned char* data() { return bytes.data(); }
  bool operator==(const uintx& other) const { return bytes == other.bytes; }
  bool operator!=(const uintx& other) const { return bytes != other.bytes; }
};

using ed2k_hash = uintx<128, 16>;
using ed2k_root_hash = uintx<160, 20>;
