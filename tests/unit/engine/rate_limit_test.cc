// The one download limit.  The bucket alone: the torrent session is charged
// with what it received, and owes at most half a second.  Set while the
// tasks already run: four URL tasks receive together within 10% of it over
// every two-second window from one second after the call; with a torrent
// task beside them the sum (the torrent's bytes as the session counts them)
// holds the same from 1.5 seconds after the call, and the torrent gets its
// share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <libtorrent/peer_info.hpp>

#include "rate_limiter.h"
#include "torrent_test_fixture.h"
#include "url_test_fixture.h"

using namespace engine_test;

namespace {

TEST(RateLimiterTest, ChargesTheTorrentSessionAndForgivesMoreThanHalfASecondOfDebt) {
  using veltro_engine::RateLimiter;
  CURL* easy = curl_easy_init();  // never transfers: a pause of it does nothing
  RateLimiter limiter;
  limiter.Opened();
  const auto start = RateLimiter::Clock::now();
  constexpr int64_t kLimit = 1 << 20;
  int64_t received = 5 << 20;  // received before the limit: never charged
  limiter.SetLimit(kLimit, start, received);
  // A turn of the engine: milliseconds since the call, KiB the torrent
  // session received since the last turn, whether a connection may go on.
  struct Turn {
    int ms;
    int64_t kib;
    bool mayGoOn;
  };
  const Turn turns[] = {
      {100, 0, true},            // a tenth of a second of tokens (all it holds)
      {200, 150, true},          // 102 + 102 - 150 KiB left
      {300, 200, false},         // 43 KiB owed
      {400, 100 << 10, false},   // 100 MiB at once: owes half a second, not 100
      {850, 0, false},           // 51 KiB still owed
      {950, 0, true},            // paid
  };
  for (const Turn& turn : turns) {
    received += turn.kib << 10;
    limiter.Refill(start + std::chrono::milliseconds(turn.ms), received);
    EXPECT_EQ(limiter.Take(easy, 0), turn.mayGoOn) << "at " << turn.ms << " ms";
  }
  limiter.Closed(easy);
  curl_easy_cleanup(easy);
}

class RateLimitTest : public UrlTaskTest {
 public:
  using UrlTaskTest::Create;
  using UrlTaskTest::m_dir;

 protected:
  void SetUp() override {
    veltro_engine::UseLoopbackTorrentNetwork();
    UrlTaskTest::SetUp();
  }
};

// What has been received since the start, sampled every 100 ms: by the URL
// tasks (their progress) and by the torrent session (its count of bytes
// received; the task's own progress counts verified pieces, which trail the
// bytes received), and what the seeder sent (payload only).  The seeder's
// count moves when a write of many blocks completes, so it is not sharp
// enough for windows; over the whole run it checks the session's count.
// `seconds` is when the sample was taken (the middle of its queries), since
// a busy machine may take it late.
struct Sample {
  double seconds = 0;
  uint64_t url = 0;
  uint64_t torrent = 0;
  uint64_t seeded = 0;
  uint64_t Sum() const { return url + torrent; }
};

// Runs four URL tasks (and the torrent task when `withTorrent`), sets the
// limit after half a second, and samples for eight seconds from then.
void RunLimited(RateLimitTest& test, FixtureServer& server, bool withTorrent, int64_t limit,
                std::vector<Sample>* samples);

// Every two-second window from one second after the call, 100 ms apart,
// holds the sum within 10% of the limit times the window's measured length;
// windows that start before `settledMs` within `earlyTolerance`.  Prints the
// smallest and largest window as a fraction of that, over the windows from
// one, one and a half and two seconds on.
void ExpectEveryWindowNearTheLimit(const std::vector<Sample>& samples, int64_t limit, size_t settledMs = 1000,
                                   double earlyTolerance = 0.1) {
  const size_t kFromMs[] = {1000, 1500, 2000};
  double low[3] = {1e9, 1e9, 1e9}, high[3] = {0, 0, 0};
  int windows = 0;
  for (size_t i = 10; i + 20 < samples.size(); ++i) {
    const double got = static_cast<double>(samples[i + 20].Sum() - samples[i].Sum());
    const double expected = (samples[i + 20].seconds - samples[i].seconds) * static_cast<double>(limit);
    EXPECT_NEAR(got, expected, expected * (i * 100 < settledMs ? earlyTolerance : 0.1))
        << "window from " << i * 100 << " ms (torrent " << samples[i + 20].torrent - samples[i].torrent << ")";
    for (size_t from = 0; from < 3; ++from) {
      if (i * 100 < kFromMs[from]) continue;
      low[from] = std::min(low[from], got / expected);
      high[from] = std::max(high[from], got / expected);
    }
    ++windows;
  }
  EXPECT_GT(windows, 40);
  for (size_t from = 0; from < 3; ++from) {
    std::printf("two-second windows from %zu ms: %.3f to %.3f of the limit\n", kFromMs[from], low[from], high[from]);
  }
  if (::testing::Test::HasFailure()) {
    std::printf("seconds: URL KiB, torrent KiB received since the sample before\n");
    for (size_t i = 1; i < samples.size(); ++i) {
      std::printf("%.3f: %llu %llu\n", samples[i].seconds, static_cast<unsigned long long>((samples[i].url - samples[i - 1].url) >> 10),
                  static_cast<unsigned long long>((samples[i].torrent - samples[i - 1].torrent) >> 10));
    }
  }
}

TEST_F(RateLimitTest, UrlTransfersStayWithinTheLimitOverEveryTwoSeconds) {
  const int64_t limit = 6 << 20;
  std::vector<Sample> samples;
  RunLimited(*this, *s_server, false, limit, &samples);
  ExpectEveryWindowNearTheLimit(samples, limit);
}

TEST_F(RateLimitTest, UrlTransfersAndTheTorrentSessionShareOneLimit) {
  const int64_t limit = 6 << 20;
  std::vector<Sample> samples;
  RunLimited(*this, *s_server, true, limit, &samples);
  // The torrent, downloading from a loopback seeder at hundreds of MiB/s
  // when the limit comes, can stall for most of the next second and then
  // read up to 3 MiB at once, which the bucket repays only after it came:
  // windows that start in the half second after that are held to 30%.
  ExpectEveryWindowNearTheLimit(samples, limit, 1500, 0.3);
  // The torrent's equal share beside four URL tasks is a fifth of the limit;
  // over seconds 1 to 8 it gets at least half of that.
  const uint64_t torrent = samples.back().torrent - samples[10].torrent;
  const uint64_t seeded = samples.back().seeded - samples[10].seeded;
  std::printf("torrent: %.3f of the limit over seconds 1 to 8 (the seeder sent %.3f)\n",
              static_cast<double>(torrent) / (7.0 * static_cast<double>(limit)),
              static_cast<double>(seeded) / (7.0 * static_cast<double>(limit)));
  EXPECT_GT(torrent, static_cast<uint64_t>(7 * limit / 5 / 2)) << "the torrent got a share";
  // The session's count is the bytes the seeder sent, give or take what the
  // sockets held at either end and the protocol's own bytes.
  EXPECT_NEAR(static_cast<double>(torrent), static_cast<double>(seeded), 2.0 * (1 << 20));
}

void RunLimited(RateLimitTest& test, FixtureServer& server, bool withTorrent, int64_t limit,
                std::vector<Sample>* samples) {
  // A 48 MiB torrent seeded on 127.0.0.1.
  TempDir seed;
  WriteFile(seed / "big.bin", Pattern(0, 48 << 20));
  lt::file_storage storage;
  lt::add_files(storage, seed / "big.bin");
  lt::create_torrent creator(storage, 16 * 1024);
  lt::set_piece_hashes(creator, seed.path());
  std::vector<char> bytes;
  lt::bencode(std::back_inserter(bytes), creator.generate());
  WriteFile(seed / "big.torrent", std::string(bytes.begin(), bytes.end()));
  lt::session seeder{lt::session_params(LoopbackSettings())};
  lt::add_torrent_params params;
  params.ti = std::make_shared<lt::torrent_info>(seed / "big.torrent");
  params.save_path = seed.path();
  params.flags |= lt::torrent_flags::seed_mode;
  lt::torrent_handle seeding = seeder.add_torrent(params);

  std::vector<uint64_t> tasks;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "limited" + std::to_string(i) + (withTorrent ? "t" : "") + ".bin";
    tasks.push_back(test.Create(server.Url("/slow/" + name + "?size=268435456"), name));
  }
  uint64_t torrentTask = 0;
  if (withTorrent) {
    TAG_QV_BT_TASK_PARAM torrent{};
    const std::string torrentPath = seed / "big.torrent";
    torrent.createMode = 1;
    torrent.seedingMode = 5;
    torrent.torrentPath = Str(torrentPath);
    torrent.directory = Str(test.m_dir.path());
    ASSERT_EQ(QVCreateBtTask(&torrent, &torrentTask), QV_OK);
    tasks.push_back(torrentTask);
  }
  for (uint64_t task : tasks) ASSERT_EQ(QVStartTask(task), QV_OK);
  if (withTorrent) {
    const int port = veltro_engine::TorrentListenPortForTests();
    ASSERT_GT(port, 0);
    seeding.connect_peer(lt::tcp::endpoint(lt::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
  }

  // The seeder's count per peer connection (payload only); a connection
  // that starts over counts from zero.
  uint64_t sentToPeers = 0, lastCount = 0;
  std::chrono::steady_clock::time_point limited;  // when the limit was set
  auto sample = [&] {
    Sample now;
    const auto asked = std::chrono::steady_clock::now();
    for (size_t i = 0; i < 4; ++i) now.url += Info(tasks[i]).downloadedBytes;
    if (withTorrent) {
      std::vector<lt::peer_info> peers;
      seeding.get_peer_info(peers);
      uint64_t count = 0;
      for (const lt::peer_info& peer : peers) count += static_cast<uint64_t>(peer.total_upload);
      sentToPeers += count >= lastCount ? count - lastCount : count;
      lastCount = count;
      now.seeded = sentToPeers;
      now.torrent = static_cast<uint64_t>(veltro_engine::TorrentBytesReceivedForTests());
    }
    const auto answered = std::chrono::steady_clock::now();
    now.seconds = std::chrono::duration<double>(asked - limited).count() +
                  std::chrono::duration<double>(answered - asked).count() / 2;
    return now;
  };
  // Unlimited for a moment, then the limit applies to what runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_EQ(QVSetSpeedLimit(limit, -1), QV_OK);
  limited = std::chrono::steady_clock::now();
  for (int i = 0; i <= 80; ++i) {
    std::this_thread::sleep_until(limited + std::chrono::milliseconds(100 * i));
    samples->push_back(sample());
  }
  for (uint64_t task : tasks) QVStopTask(task);
  ASSERT_EQ(QVSetSpeedLimit(-1, -1), QV_OK);
}

}  // namespace
