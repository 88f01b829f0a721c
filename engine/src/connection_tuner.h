// How many connections a segmented download keeps open: no more than add
// throughput.  A server that caps each connection (most public servers and
// CDNs) gives more with every connection; one that does not (a server on
// this machine or this network) gives the same with fewer, and every extra
// connection then only costs the receiving thread time.  So the tuner
// measures the task's rate over short windows and tries: after the first
// window at the full count it halves the count while the rate stays (at
// least 90% of it), and goes back to the last good count as soon as the rate
// drops.  Settled below the full count, it tries twice the connections every
// few seconds and keeps them when the rate rises by a fifth.  A window just
// after connections were opened is not measured (they are still starting).
//
// Pure; one per URL job, engine thread.
#pragma once

#include <chrono>
#include <cstdint>

namespace veltro_engine {

class ConnectionTuner {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr auto kWindow = std::chrono::milliseconds(200);
  static constexpr auto kRetryGrowth = std::chrono::seconds(5);

  // Starts over at `limit` connections (1 or more): the segmented download
  // began, or the task was given another connection count.  `bytes` is the
  // task's byte count now.
  void Start(unsigned limit, Clock::time_point now, uint64_t bytes);
  // The connection count wanted now, given the task's byte count.
  unsigned Update(Clock::time_point now, uint64_t bytes);
  // The rate is not the connections' doing (a speed limit holds it): the
  // window starts again without a verdict.
  void Hold(Clock::time_point now, uint64_t bytes);
  unsigned target() const { return m_target; }

 private:
  enum class Phase { kMeasuring, kTryingFewer, kTryingMore, kSettled };

  void NextWindow(Clock::time_point now, uint64_t bytes);

  unsigned m_limit = 1;
  unsigned m_target = 1;
  Phase m_phase = Phase::kSettled;
  bool m_skipWindow = false;  // connections were just opened
  Clock::time_point m_windowStart;
  uint64_t m_windowBytes = 0;
  // The count before the one being tried, and its rate (bytes per second).
  unsigned m_goodCount = 1;
  double m_goodRate = 0;
  Clock::time_point m_settledAt;
};

}  // namespace veltro_engine
