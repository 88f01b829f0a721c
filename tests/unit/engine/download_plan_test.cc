// The byte-range set, the state record and the segment planner.
#include <gtest/gtest.h>

#include "download_state.h"
#include "range_map.h"
#include "segment_planner.h"

using namespace veltro_engine;

namespace {

// Ranges are half-open, and Add merges any that touch or overlap: 10-20 and 20-25 become 10-25,
// then 5-12 extends it to 5-25, so 20 + 10 = 30 bytes are covered.
TEST(RangeMapTest, MergesAndFindsHoles) {
  RangeMap map;
  map.Add(10, 20);
  map.Add(30, 40);
  map.Add(20, 25);  // touches: merged
  map.Add(5, 12);
  map.Add(50, 50);  // empty: ignored
  EXPECT_EQ(map.ToText(), "5-25,30-40");
  EXPECT_EQ(map.Covered(), 30u);
  EXPECT_TRUE(map.Covers(6, 25));
  EXPECT_FALSE(map.Covers(24, 31));
  // Missing lists the holes up to the given end, including the one before the first range and the
  // one after the last.
  const auto holes = map.Missing(45);
  ASSERT_EQ(holes.size(), 3u);
  EXPECT_EQ(holes[0], RangeMap::Range(0, 5));
  EXPECT_EQ(holes[1], RangeMap::Range(25, 30));
  EXPECT_EQ(holes[2], RangeMap::Range(40, 45));
  map.Add(0, 100);
  EXPECT_EQ(map.ToText(), "0-100");
}

TEST(DownloadStateTest, RoundTripAndRejects) {
  DownloadState state;
  state.url = "http://host/file.iso";
  state.etag = "\"abc\"";
  state.lastModified = "Mon, 01 Jan 2024 00:00:00 GMT";
  state.total = 1000;
  state.done.Add(0, 100);
  state.done.Add(500, 1000);
  DownloadState parsed;
  // The etag's quotes, the date's commas and spaces and both ranges all survive formatting and
  // parsing.
  ASSERT_TRUE(ParseDownloadState(FormatDownloadState(state), &parsed));
  EXPECT_EQ(parsed.url, state.url);
  EXPECT_EQ(parsed.etag, state.etag);
  EXPECT_EQ(parsed.lastModified, state.lastModified);
  EXPECT_EQ(parsed.total, 1000);
  EXPECT_EQ(parsed.done.ToText(), "0-100,500-1000");

  const char* bad[] = {
      "",
      "veltro-download-state 2\nurl=x\n",
      "veltro-download-state 1\n",                                  // no URL
      "veltro-download-state 1\nurl=x\ndone=0-10\n",                // ranges without a total
      "veltro-download-state 1\nurl=x\ntotal=10\ndone=0-11\n",      // past the end
      "veltro-download-state 1\nurl=x\ntotal=10\ndone=5-5\n",       // empty range
      "veltro-download-state 1\nurl=x\ntotal=-1\n",
      "veltro-download-state 1\nurl=x\ntotal=10\ndone=0-5,\n",
      "veltro-download-state 1\nurl=x\nunknown=1\n",
  };
  for (const char* text : bad) EXPECT_FALSE(ParseDownloadState(text, &parsed)) << text;
}

// Ten MiB, with 2-3 MiB done and a one MiB minimum segment: the free ranges 0-2 and 3-10 MiB go
// out first, in order.
TEST(SegmentPlannerTest, FreeRangesFirstThenHalfOfTheLargestInFlight) {
  const uint64_t mib = 1 << 20;
  RangeMap done;
  done.Add(2 * mib, 3 * mib);
  SegmentPlanner planner(10 * mib, done, mib);
  SegmentPlanner::Segment a, b, c, d;
  ASSERT_TRUE(planner.Assign(0, &a));
  EXPECT_EQ(a.begin, 0u);
  EXPECT_EQ(a.end, 2 * mib);
  ASSERT_TRUE(planner.Assign(1, &b));
  EXPECT_EQ(b.begin, 3 * mib);
  EXPECT_EQ(b.end, 10 * mib);
  // Nothing free: the largest remainder in flight (b, 7 MiB) is halved.
  ASSERT_TRUE(planner.Assign(2, &c));
  // c takes the upper half of b's 7 MiB remainder, from 3 + 3.5 = 6.5 MiB to 10, and b now ends
  // where c begins.
  EXPECT_EQ(c.begin, 3 * mib + 7 * mib / 2);
  EXPECT_EQ(c.end, 10 * mib);
  EXPECT_EQ(planner.EndOf(1), c.begin);
  // a has 2 MiB left, b 3.5, c 3.5: b is split next.
  ASSERT_TRUE(planner.Assign(3, &d));
  EXPECT_EQ(d.end, c.begin);
  // A stopped connection's rest is free again, merged with its neighbours.
  planner.Advance(0, mib);
  planner.Release(0);
  SegmentPlanner::Segment again;
  ASSERT_TRUE(planner.Assign(4, &again));
  EXPECT_EQ(again.begin, mib);
  EXPECT_EQ(again.end, 2 * mib);
}

// With 3 MiB and a one MiB minimum, a first gets everything and b takes the upper 1.5 MiB. Each
// remainder is then under two MiB, so a third Assign fails.
TEST(SegmentPlannerTest, NeverSplitsBelowTwoMinimumSegmentsAndFinishes) {
  const uint64_t mib = 1 << 20;
  SegmentPlanner planner(3 * mib, RangeMap(), mib);
  SegmentPlanner::Segment a, b, c;
  ASSERT_TRUE(planner.Assign(0, &a));
  ASSERT_TRUE(planner.Assign(1, &b));  // 3 MiB remainder: split
  EXPECT_FALSE(planner.Assign(2, &c)) << "1.5 MiB pieces are not split again";
  planner.Advance(0, planner.EndOf(0));
  planner.Advance(1, b.end);
  // With both segments advanced to their ends, nothing is left to fetch and the planner reports
  // finished.
  EXPECT_TRUE(planner.Finished());
}

}  // namespace
