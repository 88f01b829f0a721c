/*
 * Bytes to fetch are split between connections. The free map holds unclaimed ranges, and each
 * active entry holds a connection's cursor and end. A connection calls Assign, reports progress
 * with Advance, checks EndOf because a split can lower its end, and calls Release, which returns
 * what it has not fetched.
 */
#include "segment_planner.h"

namespace veltro_engine {

SegmentPlanner::SegmentPlanner(uint64_t total, const RangeMap& done, uint64_t minimumSegment)
    : m_minimum(minimumSegment == 0 ? 1 : minimumSegment) {
  for (const RangeMap::Range& hole : done.Missing(total)) m_free.emplace(hole.first, hole.second);
}

bool SegmentPlanner::Assign(int id, Segment* segment) {
  if (m_active.count(id) != 0) return false;
  // Free ranges go first, whole, lowest offset first.
  if (!m_free.empty()) {
    auto first = m_free.begin();
    segment->begin = first->first;
    segment->end = first->second;
    m_free.erase(first);
    m_active[id] = Active{segment->begin, segment->end};
    return true;
  }
  // Split the largest remainder in flight.
  Active* largest = nullptr;
  for (auto& entry : m_active) {
    Active& active = entry.second;
    if (largest == nullptr || active.end - active.cursor > largest->end - largest->cursor) largest = &active;
  }
  if (largest == nullptr || largest->end - largest->cursor < 2 * m_minimum) return false;
  // Example: cursor 100, end 300 and minimum 50 give a remainder of 200, which is at least 100.
  // The new connection gets [200,300), and the old one now stops at 200.
  const uint64_t middle = largest->cursor + (largest->end - largest->cursor) / 2;
  segment->begin = middle;
  segment->end = largest->end;
  largest->end = middle;
  m_active[id] = Active{segment->begin, segment->end};
  return true;
}

void SegmentPlanner::Advance(int id, uint64_t position) {
  auto found = m_active.find(id);
  if (found == m_active.end()) return;
  Active& active = found->second;
  // The cursor only moves forward and never past the end. Reaching the end drops the entry, so
  // that id may Assign again.
  if (position > active.cursor) active.cursor = position < active.end ? position : active.end;
  if (active.cursor >= active.end) m_active.erase(found);
}

uint64_t SegmentPlanner::EndOf(int id) const {
  auto found = m_active.find(id);
  return found == m_active.end() ? 0 : found->second.end;
}

void SegmentPlanner::Release(int id) {
  auto found = m_active.find(id);
  if (found == m_active.end()) return;
  const Active active = found->second;
  m_active.erase(found);
  if (active.cursor >= active.end) return;
  // Merge with free neighbours so the next taker gets one range.
  uint64_t begin = active.cursor, end = active.end;
  auto next = m_free.find(end);
  if (next != m_free.end()) {
    end = next->second;
    m_free.erase(next);
  }
  auto it = m_free.lower_bound(begin);
  if (it != m_free.begin()) {
    auto previous = std::prev(it);
    if (previous->second == begin) {
      begin = previous->first;
      m_free.erase(previous);
    }
  }
  m_free[begin] = end;
}

}  // namespace veltro_engine
