// Decides which bytes of a download each connection fetches.  The missing
// ranges of the file start out free; a connection that asks for work gets
// the first free range, or else the upper half of the largest range another
// connection is still fetching (when that remainder is at least two minimum
// segments), so no connection idles while bytes remain.  Connections are
// named by small integer ids.  Engine thread (each URL job owns one).
#pragma once

#include <cstdint>
#include <map>

#include "range_map.h"

namespace veltro_engine {

class SegmentPlanner {
 public:
  struct Segment {
    uint64_t begin = 0;
    uint64_t end = 0;  // exclusive
  };

  // `done` holds the bytes already in the file.
  SegmentPlanner(uint64_t total, const RangeMap& done, uint64_t minimumSegment);

  // Work for connection `id` (which holds none): true with its segment, or
  // false when nothing is left to hand out.
  bool Assign(int id, Segment* segment);
  // Connection `id` has written up to `position`.
  void Advance(int id, uint64_t position);
  // Where connection `id` must stop (its end may move down when another
  // connection takes half of its range); 0 for an unknown id.
  uint64_t EndOf(int id) const;
  // Connection `id` stops: what it has not fetched is free again.
  void Release(int id);
  // True when no byte is free or being fetched.
  bool Finished() const { return m_free.empty() && m_active.empty(); }
  size_t ActiveCount() const { return m_active.size(); }

 private:
  struct Active {
    uint64_t cursor;
    uint64_t end;
  };
  uint64_t m_minimum;
  std::map<uint64_t, uint64_t> m_free;  // begin -> end
  std::map<int, Active> m_active;
};

}  // namespace veltro_engine
