/*
 * Written byte ranges are kept as a sorted map from begin to end in which no two ranges overlap or
 * touch, so the one range that could hold an offset is found with upper_bound and one step back.
 * Add keeps that rule by merging, Missing and Covers read it, and ToText and FromText turn the map
 * into text and back.
 */
#include "range_map.h"

#include <limits>

namespace veltro_engine {

// A range that touches counts as a neighbour, so [0,10) plus [10,20) becomes [0,20). Example:
// {0-10, 15-20, 30-40} plus [8,16): 0-10 reaches 8, so begin becomes 0; 15-20 starts within 16, so
// end becomes 20; 30-40 stays, giving {0-20, 30-40}.
void RangeMap::Add(uint64_t begin, uint64_t end) {
  if (begin >= end) return;
  auto it = m_ranges.upper_bound(begin);
  if (it != m_ranges.begin()) {
    auto previous = std::prev(it);
    if (previous->second >= begin) {
      begin = previous->first;
      if (previous->second > end) end = previous->second;
      it = m_ranges.erase(previous);
    }
  }
  while (it != m_ranges.end() && it->first <= end) {
    if (it->second > end) end = it->second;
    it = m_ranges.erase(it);
  }
  m_ranges.emplace(begin, end);
}

uint64_t RangeMap::Covered() const {
  uint64_t sum = 0;
  for (const auto& range : m_ranges) sum += range.second - range.first;
  return sum;
}

std::vector<RangeMap::Range> RangeMap::Missing(uint64_t total) const {
  std::vector<Range> holes;
  uint64_t at = 0;
  // `at` is where the bytes seen so far end. For total 50 and {0-20, 30-40} the holes are 20-30
  // and 40-50.
  for (const auto& range : m_ranges) {
    if (range.first >= total) break;
    if (range.first > at) holes.emplace_back(at, range.first);
    if (range.second > at) at = range.second;
  }
  if (at < total) holes.emplace_back(at, total);
  return holes;
}

bool RangeMap::Covers(uint64_t begin, uint64_t end) const {
  // Because ranges never touch, a span that crosses a gap is not covered.
  if (begin >= end) return true;
  auto it = m_ranges.upper_bound(begin);
  if (it == m_ranges.begin()) return false;
  --it;
  return it->first <= begin && it->second >= end;
}

std::string RangeMap::ToText() const {
  std::string text;
  for (const auto& range : m_ranges) {
    if (!text.empty()) text += ',';
    text += std::to_string(range.first) + "-" + std::to_string(range.second);
  }
  return text;
}

namespace {

bool ReadNumber(const std::string& text, size_t* at, uint64_t* out) {
  size_t i = *at;
  uint64_t value = 0;
  const size_t start = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    const unsigned digit = static_cast<unsigned>(text[i] - '0');
    // Rejects a value that would exceed 2^64-1 once this digit is added.
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return false;
    value = value * 10 + digit;
    ++i;
  }
  if (i == start) return false;
  *at = i;
  *out = value;
  return true;
}

}  // namespace

bool RangeMap::FromText(const std::string& text, uint64_t total, RangeMap* out) {
  RangeMap parsed;
  size_t i = 0;
  while (i < text.size()) {
    uint64_t begin = 0, end = 0;
    // Ranges may come in any order or overlap, since Add merges them. Text that is empty parses to
    // an empty map, and a trailing comma is refused.
    if (!ReadNumber(text, &i, &begin) || i >= text.size() || text[i] != '-') return false;
    ++i;
    if (!ReadNumber(text, &i, &end) || begin >= end || end > total) return false;
    parsed.Add(begin, end);
    if (i == text.size()) break;
    if (text[i] != ',') return false;
    ++i;
    if (i == text.size()) return false;
  }
  *out = std::move(parsed);
  return true;
}

}  // namespace veltro_engine
