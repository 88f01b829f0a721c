// The .torrent a magnet task saves: it keeps the link's trackers and web
// seeds, so a torrent task made from it finds the swarm through the same
// tracker; and it never replaces a file the engine did not write.
#include <curl/curl.h>
#include <unistd.h>

#include "torrent_test_fixture.h"

using namespace engine_test;

namespace {

size_t AppendBody(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

std::string HttpGet(const std::string& url) {
  std::string body;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return body;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

class TorrentMagnetTest : public TorrentTest {
 protected:
  // The names in the download folder other than the engine's config folder.
  std::vector<std::string> DownloadFolderNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_downloadDir.path())) {
      if (entry.path().filename() != "config") names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(TorrentMagnetTest, ALinkWithOnlyATrackerIsSavedWithItAndDownloadsAsATorrentTask) {
  FixtureServer tracker(ENGINE_FIXTURE_DIR "/fixture_tracker.js");
  ASSERT_GT(tracker.port(), 0);
  const std::string announce = tracker.Url("/announce");
  const std::string webSeed = "http://127.0.0.1:9/seed/";
  // The seeder announces first, so the tracker knows it when the engine asks.
  m_seed.add_tracker(lt::announce_entry(announce));
  m_seed.force_reannounce();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (HttpGet(tracker.Url("/stats")).find(m_infoHash) == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::string link = "magnet:?xt=urn:btih:" + m_infoHash + "&dn=content&tr=" + Escaped(announce) +
                           "&ws=" + Escaped(webSeed);
  ASSERT_EQ(FetchThroughMagnet(link, "fetched.torrent").status, QV_TASK_STATUS_COMPLETE);

  const std::string saved = m_downloadDir / "fetched.torrent";
  lt::error_code error;
  const lt::torrent_info described(saved, error);
  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(lt::aux::to_hex(described.info_hashes().v1), m_infoHash);
  ASSERT_EQ(described.trackers().size(), 1u);
  EXPECT_EQ(described.trackers()[0].url, announce);
  ASSERT_EQ(described.web_seeds().size(), 1u);
  EXPECT_EQ(described.web_seeds()[0].url, webSeed);

  // A torrent task from the saved file: no peer is handed to the engine, so
  // only the tracker can lead it to the seeder.
  const uint64_t task = CreateTorrentTask(saved);
  ASSERT_NE(task, 0u);
  ASSERT_EQ(QVStartTask(task), QV_OK);
  const TAG_QV_TASK_INFO_EX info = WaitForEnd(task);
  EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
  EXPECT_TRUE(ReadFile(m_downloadDir / "content/a.bin") == m_files[0]);
  EXPECT_TRUE(ReadFile(m_downloadDir / "content/b.bin") == m_files[1]);
  EXPECT_EQ(QVReleaseTask(task), QV_OK);
}

// What is at the torrent file's name before the magnet task saves it.
struct ExistingCase {
  const char* what;
  std::function<void(const std::string& path, const std::string& outside)> arrange;
  std::function<void(const std::string& path, const std::string& outside)> expectKept;
};

TEST_F(TorrentMagnetTest, TheSavedTorrentNeverReplacesAFileTheEngineDidNotWrite) {
  TempDir outside;
  const std::vector<ExistingCase> cases = {
      {"a file with other bytes",
       [](const std::string& path, const std::string&) { WriteFile(path, "the user's own file"); },
       [](const std::string& path, const std::string&) { EXPECT_EQ(ReadFile(path), "the user's own file"); }},
      {"a link to a file elsewhere",
       [](const std::string& path, const std::string& out) {
         WriteFile(out + "/victim", "keep");
         ASSERT_EQ(symlink((out + "/victim").c_str(), path.c_str()), 0);
       },
       [](const std::string& path, const std::string& out) {
         EXPECT_TRUE(std::filesystem::is_symlink(path));
         EXPECT_EQ(ReadFile(out + "/victim"), "keep");
       }},
      {"a folder",
       [](const std::string& path, const std::string&) { std::filesystem::create_directory(path); },
       [](const std::string& path, const std::string&) { EXPECT_TRUE(std::filesystem::is_directory(path)); }},
  };
  const std::string path = m_downloadDir / "fetched.torrent";
  for (const ExistingCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange(path, outside.path());
    const TAG_QV_TASK_INFO_EX info = FetchThroughMagnet(PeerLink(), "fetched.torrent");
    EXPECT_EQ(info.status, QV_TASK_STATUS_FAILED);
    EXPECT_EQ(info.errorCode, QV_ERR_FILE_EXISTS);
    c.expectKept(path, outside.path());
    // No temporary file is left behind.
    EXPECT_EQ(DownloadFolderNames(), std::vector<std::string>{"fetched.torrent"});
    std::filesystem::remove_all(path);
  }

  // The engine's own earlier copy of the same torrent is no conflict.
  ASSERT_EQ(FetchThroughMagnet(PeerLink(), "fetched.torrent").status, QV_TASK_STATUS_COMPLETE);
  const std::string first = ReadFile(path);
  EXPECT_EQ(FetchThroughMagnet(PeerLink(), "fetched.torrent").status, QV_TASK_STATUS_COMPLETE);
  EXPECT_EQ(ReadFile(path), first);
  EXPECT_EQ(DownloadFolderNames(), std::vector<std::string>{"fetched.torrent"});
}

}  // namespace
