// A set of byte ranges [begin, end) of one file, kept merged and sorted: the
// bytes of a partial file that are written.  A value type; not thread-safe
// (each download's part file owns one on the engine thread).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace veltro_engine {

class RangeMap {
 public:
  using Range = std::pair<uint64_t, uint64_t>;  // [first, second)

  // Adds [begin, end), merging with neighbours; empty ranges are ignored.
  void Add(uint64_t begin, uint64_t end);
  void Clear() { m_ranges.clear(); }
  // Bytes covered.
  uint64_t Covered() const;
  // The ranges of [0, total) not covered, in order.
  std::vector<Range> Missing(uint64_t total) const;
  bool Covers(uint64_t begin, uint64_t end) const;
  const std::map<uint64_t, uint64_t>& ranges() const { return m_ranges; }

  // "B-E,B-E" (E exclusive), "" when empty.
  std::string ToText() const;
  // Parses ToText's form; false (and `out` untouched) on anything else or
  // on a range that is empty or reaches past `total`.
  static bool FromText(const std::string& text, uint64_t total, RangeMap* out);

 private:
  std::map<uint64_t, uint64_t> m_ranges;  // begin -> end, disjoint, not touching
};

}  // namespace veltro_engine
