// The one download limit, set while the tasks already run: four URL tasks
// stay, together, within 10% of it over every two-second window from one
// second after the call; with a torrent task beside them the torrent gets
// its share and the sum stays under the limit over the whole run.  (The
// torrent's progress counts verified pieces, which trail the bytes
// received, so windows with a torrent in them are not held to 10%.)
#include <gtest/gtest.h>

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

// Runs four URL tasks (and the torrent task when `withTorrent`), sets the
// limit after half a second, and samples the sum of their bytes every
// 100 ms for eight seconds.
void RunLimited(RateLimitTest& test, FixtureServer& server, bool withTorrent, int64_t limit,
                std::vector<uint64_t>* samples, uint64_t* torrentBytes);

TEST_F(RateLimitTest, UrlTransfersStayWithinTheLimitOverEveryTwoSeconds) {
  const int64_t limit = 6 << 20;
  std::vector<uint64_t> samples;
  uint64_t torrentBytes = 0;
  RunLimited(*this, *s_server, false, limit, &samples, &torrentBytes);
  int windows = 0;
  for (size_t i = 10; i + 20 < samples.size(); ++i) {
    const double got = static_cast<double>(samples[i + 20] - samples[i]);
    const double expected = 2.0 * static_cast<double>(limit);
    EXPECT_NEAR(got, expected, expected * 0.1) << "window from " << i * 100 << " ms";
    ++windows;
  }
  EXPECT_GT(windows, 40);
}

TEST_F(RateLimitTest, UrlTransfersAndTheTorrentSessionShareOneLimit) {
  const int64_t limit = 6 << 20;
  std::vector<uint64_t> samples;
  uint64_t torrentBytes = 0;
  RunLimited(*this, *s_server, true, limit, &samples, &torrentBytes);
  EXPECT_GT(torrentBytes, static_cast<uint64_t>(limit / 10)) << "the torrent got a share";
  // The torrent's progress counts verified pieces, which can trail the bytes
  // received; what is measured never passes the limit.
  const double got = static_cast<double>(samples.back() - samples[10]);
  const double expected = 7.0 * static_cast<double>(limit);
  EXPECT_LE(got, expected * 1.1) << "seconds 1 to 8 together";
  EXPECT_GT(got, expected * 0.5) << "seconds 1 to 8 together";
}

void RunLimited(RateLimitTest& test, FixtureServer& server, bool withTorrent, int64_t limit,
                std::vector<uint64_t>* samples, uint64_t* torrentBytes) {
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

  auto total = [&] {
    uint64_t sum = 0;
    for (uint64_t task : tasks) sum += Info(task).downloadedBytes;
    return sum;
  };
  // Unlimited for a moment, then the limit applies to what runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_EQ(QVSetSpeedLimit(limit, -1), QV_OK);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i <= 80; ++i) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(100 * i));
    samples->push_back(total());
  }
  *torrentBytes = withTorrent ? Info(torrentTask).downloadedBytes : 0;
  for (uint64_t task : tasks) QVStopTask(task);
  ASSERT_EQ(QVSetSpeedLimit(-1, -1), QV_OK);
}

}  // namespace
