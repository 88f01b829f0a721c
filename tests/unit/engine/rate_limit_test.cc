// The one download limit, set while the tasks already run: four URL tasks,
// alone or with a torrent task beside them, receive together within 10% of
// it over every two-second window from one second after the call, and the
// torrent gets its share.  The torrent's bytes are what its seeder (in this
// process) sent it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <libtorrent/peer_info.hpp>

#include "torrent_test_fixture.h"
#include "url_test_fixture.h"

using namespace engine_test;

namespace {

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
// tasks (their progress) and by the torrent task (what the seeder sent it,
// payload only; the task's own progress counts verified pieces, which trail
// the bytes received).
struct Sample {
  uint64_t url = 0;
  uint64_t torrent = 0;
  uint64_t Sum() const { return url + torrent; }
};

// Runs four URL tasks (and the torrent task when `withTorrent`), sets the
// limit after half a second, and samples for eight seconds from then.
void RunLimited(RateLimitTest& test, FixtureServer& server, bool withTorrent, int64_t limit,
                std::vector<Sample>* samples);

// Every two-second window from one second after the call, 100 ms apart,
// holds the sum within 10% of the limit.  Prints the smallest and largest
// window as a fraction of the limit.
void ExpectEveryWindowNearTheLimit(const std::vector<Sample>& samples, int64_t limit) {
  const double expected = 2.0 * static_cast<double>(limit);
  double low = 1e9, high = 0;
  int windows = 0;
  for (size_t i = 10; i + 20 < samples.size(); ++i) {
    const double got = static_cast<double>(samples[i + 20].Sum() - samples[i].Sum());
    EXPECT_NEAR(got, expected, expected * 0.1)
        << "window from " << i * 100 << " ms (torrent " << samples[i + 20].torrent - samples[i].torrent << ")";
    low = std::min(low, got / expected);
    high = std::max(high, got / expected);
    ++windows;
  }
  EXPECT_GT(windows, 40);
  std::printf("two-second windows: %.3f to %.3f of the limit\n", low, high);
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
  ExpectEveryWindowNearTheLimit(samples, limit);
  // The torrent's equal share beside four URL tasks is a fifth of the limit;
  // over seconds 1 to 8 it gets at least half of that.
  const uint64_t torrent = samples.back().torrent - samples[10].torrent;
  std::printf("torrent: %.3f of the limit over seconds 1 to 8\n",
              static_cast<double>(torrent) / (7.0 * static_cast<double>(limit)));
  EXPECT_GT(torrent, static_cast<uint64_t>(7 * limit / 5 / 2)) << "the torrent got a share";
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

  // The seeder's count per peer connection moves with every block it sends
  // (its torrent-wide count only every half second); a connection that
  // starts over starts its count from zero.
  uint64_t sentToPeers = 0, lastCount = 0;
  auto sample = [&] {
    Sample now;
    for (size_t i = 0; i < 4; ++i) now.url += Info(tasks[i]).downloadedBytes;
    if (withTorrent) {
      std::vector<lt::peer_info> peers;
      seeding.get_peer_info(peers);
      uint64_t count = 0;
      for (const lt::peer_info& peer : peers) count += static_cast<uint64_t>(peer.total_upload);
      sentToPeers += count >= lastCount ? count - lastCount : count;
      lastCount = count;
      now.torrent = sentToPeers;
    }
    return now;
  };
  // Unlimited for a moment, then the limit applies to what runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_EQ(QVSetSpeedLimit(limit, -1), QV_OK);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i <= 80; ++i) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(100 * i));
    samples->push_back(sample());
  }
  for (uint64_t task : tasks) QVStopTask(task);
  ASSERT_EQ(QVSetSpeedLimit(-1, -1), QV_OK);
}

}  // namespace
