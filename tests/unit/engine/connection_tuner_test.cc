// The connection tuner against model servers: the task's rate as a function
// of its connection count, fed in 20 ms steps as the engine loop would.
#include "connection_tuner.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using veltro_engine::ConnectionTuner;
using Clock = ConnectionTuner::Clock;
constexpr double kMB = 1e6;

// Runs `seconds` of a download whose rate (bytes per second) follows
// `rate(connections, second)`; returns the count at the end and the seconds
// spent below `limit`.
struct Outcome {
  unsigned last = 0;
  double secondsBelowLimit = 0;
};
Outcome Simulate(unsigned limit, double seconds, const std::function<double(unsigned, double)>& rate) {
  ConnectionTuner tuner;
  const auto start = Clock::time_point() + std::chrono::hours(1);
  const auto step = std::chrono::milliseconds(20);
  double bytes = 0;
  tuner.Start(limit, start, 0);
  Outcome run;
  for (auto now = start; now - start < std::chrono::duration<double>(seconds); now += step) {
    const double at = std::chrono::duration<double>(now - start).count();
    const unsigned count = tuner.Update(now, static_cast<uint64_t>(bytes));
    if (count < limit) run.secondsBelowLimit += 0.02;
    bytes += rate(count, at) * 0.02;
    run.last = count;
  }
  return run;
}

TEST(ConnectionTunerTest, SettlesWhereMoreConnectionsStopAddingThroughput) {
  struct Case {
    const char* server;
    unsigned limit;
    std::function<double(unsigned, double)> rate;
    unsigned settled;
    double maxSecondsBelowLimit;
  } cases[] = {
      // A cap per connection: every connection counts; one window at half.
      {"8 MB/s per connection", 8, [](unsigned n, double) { return n * 8 * kMB; }, 8, 0.25},
      {"8 MB/s per connection, 16 wanted", 16, [](unsigned n, double) { return n * 8 * kMB; }, 16, 0.25},
      // No cap (this machine): the same rate with one connection.
      {"no cap", 8, [](unsigned, double) { return 800 * kMB; }, 1, 10},
      // 10 MB/s per connection on a 25 MB/s line: four do it, two do not.
      {"a line full at three connections", 8, [](unsigned n, double) { return std::min(n * 10 * kMB, 25 * kMB); }, 4,
       10},
      {"one connection wanted", 1, [](unsigned, double) { return 800 * kMB; }, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    const Outcome run = Simulate(c.limit, 4, c.rate);
    EXPECT_EQ(run.last, c.settled);
    EXPECT_LE(run.secondsBelowLimit, c.maxSecondsBelowLimit);
  }
}

TEST(ConnectionTunerTest, GrowsAgainWhenTheServerStartsCappingConnections) {
  // Uncapped for three seconds, then 8 MB/s per connection.
  const Outcome run = Simulate(8, 12, [](unsigned n, double at) { return at < 3 ? 800 * kMB : n * 8 * kMB; });
  EXPECT_EQ(run.last, 8u);
}

TEST(ConnectionTunerTest, AStalledOrHeldDownloadKeepsItsConnections) {
  // A window with (almost) no bytes says nothing about connections.
  EXPECT_EQ(Simulate(8, 4, [](unsigned, double) { return 1000.0; }).last, 8u);
  ConnectionTuner tuner;
  auto now = Clock::time_point() + std::chrono::hours(1);
  tuner.Start(8, now, 0);
  uint64_t bytes = 0;
  for (int i = 0; i < 200; ++i) {
    now += std::chrono::milliseconds(20);
    bytes += 1 << 20;
    tuner.Hold(now, bytes);  // a speed limit sets the pace
    EXPECT_EQ(tuner.target(), 8u);
  }
}

}  // namespace
