// The torrent session's rate limits: a torrent alone, fed by a seeder on
// loopback (a local peer, which libtorrent would leave unlimited), stays
// within 10% of the session limit once the connection has settled; a
// lower limit set while it runs holds from two seconds after the change;
// and the session's measured rate agrees.  "Settled": in a
// connection's first seconds libtorrent's slow start and its limiter's
// three seconds of saved-up quota can put a window 15% off; from 6 seconds
// on they have passed.  The session is driven directly, as the
// engine's rate limiter drives it.
#include "torrent_session.h"
#include "torrent_task.h"
#include "torrent_test_fixture.h"

using namespace engine_test;

namespace {

class TorrentRateTest : public TorrentTest {
 protected:
  static constexpr size_t kSize = 32u << 20;
  std::vector<ContentFile> ContentFiles() override { return {{"big.bin", Pattern(0, kSize)}}; }
};

struct Sample {
  double seconds;  // since the start
  uint64_t bytes;
  int64_t rate;
};

// The bytes received between the samples nearest to `from` and `to`.
uint64_t BytesBetween(const std::vector<Sample>& samples, double from, double to) {
  auto at = [&samples](double t) {
    const Sample* best = &samples.front();
    for (const Sample& s : samples) {
      if (std::abs(s.seconds - t) < std::abs(best->seconds - t)) best = &s;
    }
    return best->bytes;
  };
  return at(to) - at(from);
}

// Seconds, kilobytes received and measured rate, a sample every quarter
// second, for the failure message.
std::string Trace(const std::vector<Sample>& samples) {
  std::string text;
  double next = 0;
  for (const Sample& s : samples) {
    if (s.seconds < next) continue;
    next += 0.25;
    char line[80];
    std::snprintf(line, sizeof line, "%.2f s %llu KiB %lld KiB/s\n", s.seconds,
                  static_cast<unsigned long long>(s.bytes >> 10), static_cast<long long>(s.rate >> 10));
    text += line;
  }
  return text;
}

TEST_F(TorrentRateTest, ATorrentAloneStaysWithinTheSessionLimitAndFollowsAChange) {
  veltro_engine::EngineSettings settings = veltro_engine::DefaultEngineSettings();
  veltro_engine::TorrentSession session(settings, [] {});
  std::unique_ptr<veltro_engine::TorrentTask> task;
  ASSERT_EQ(session.PrepareFromFile(m_torrentPath, m_downloadDir.path(), &task), QV_OK);

  constexpr int64_t kFirstLimit = 2 << 20, kSecondLimit = 1 << 20;
  session.SetRateLimits(kFirstLimit, -1);
  ASSERT_EQ(session.Start(*task), QV_OK);
  while (session.ListenPort() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  m_seed.connect_peer(lt::tcp::endpoint(lt::make_address("127.0.0.1"), static_cast<unsigned short>(session.ListenPort())));

  // Times count from the first byte received.
  std::vector<Sample> samples;
  auto start = std::chrono::steady_clock::now();
  bool flowing = false, changed = false;
  for (;;) {
    session.ProcessAlerts();
    TAG_QV_TASK_INFO_EX info{};
    session.FillInfo(*task, &info);
    if (!flowing && info.downloadedBytes > 0) {
      flowing = true;
      start = std::chrono::steady_clock::now();
    }
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!flowing) {
      ASSERT_LT(now, 30.0) << "no byte arrived";
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      continue;
    }
    samples.push_back({now, info.downloadedBytes, session.DownloadRate()});
    if (now >= 10.0 && !changed) {
      session.SetRateLimits(kSecondLimit, -1);
      changed = true;
    }
    if (now >= 16.2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // Within a phase, a quarter second apart: what arrived since the phase
  // began never exceeds the limit over that time by more than 10% (plus a
  // quarter second's worth, as progress moves a piece at a time), and the
  // typical (median) 2-second window is within 10% of the limit.  Counted
  // from the phase's start rather than per window: when the machine stalls
  // the download (seen under the sanitizers), libtorrent's limiter hands
  // out the quota it saved during the stall at once, which catches up
  // without passing the limit over the phase.  A window may fall short
  // when the seeder pauses, which is no fault of the limiter.  The second
  // phase starts two seconds after the change: as its limit takes hold,
  // libtorrent may hold a peer back for most of a second and then read
  // what it saved up in one lump.
  struct Phase {
    double from, to;
    int64_t limit;
  };
  for (const Phase& phase : {Phase{6, 10, kFirstLimit}, Phase{12, 16, kSecondLimit}}) {
    SCOPED_TRACE("phase from " + std::to_string(phase.from) + " s to " + std::to_string(phase.to) + " s");
    const double limit = static_cast<double>(phase.limit);
    for (double t = phase.from + 0.25; t <= phase.to + 1e-9; t += 0.25) {
      const double allowed = limit * (t - phase.from) * 1.10 + limit * 0.25;
      EXPECT_LE(static_cast<double>(BytesBetween(samples, phase.from, t)), allowed) << "by " << t << " s\n" << Trace(samples);
    }
    std::vector<double> windows;
    for (double t = phase.from; t + 2 <= phase.to + 1e-9; t += 0.25) {
      windows.push_back(static_cast<double>(BytesBetween(samples, t, t + 2)));
    }
    std::nth_element(windows.begin(), windows.begin() + static_cast<long>(windows.size() / 2), windows.end());
    EXPECT_NEAR(windows[windows.size() / 2], limit * 2, limit * 2 * 0.10) << Trace(samples);
  }
  // The measured rate (payload and protocol, over the last second): its
  // median over the last second and more of the run.
  std::vector<int64_t> rates;
  for (const Sample& s : samples) {
    if (s.seconds >= 13.0) rates.push_back(s.rate);
  }
  ASSERT_FALSE(rates.empty());
  std::nth_element(rates.begin(), rates.begin() + static_cast<long>(rates.size() / 2), rates.end());
  EXPECT_NEAR(static_cast<double>(rates[rates.size() / 2]), static_cast<double>(kSecondLimit), kSecondLimit * 0.10);
  EXPECT_LT(samples.back().bytes, kSize) << "the limit held the torrent back";
  session.Remove(*task);
}

}  // namespace
