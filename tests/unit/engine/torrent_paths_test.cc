// A torrent names its own files: every name that could lead outside the save
// folder (or hide what it is) makes the torrent invalid before anything is
// added, the folder's existing links are followed only when they stay
// inside it, and a torrent with more files than the engine accepts is
// refused.
#include <unistd.h>

#include "torrent_bytes.h"
#include "torrent_loader.h"
#include "torrent_test_fixture.h"

using namespace engine_test;

namespace {

class TorrentPathsTest : public TorrentTest {
 protected:
  // Writes `bytes` as a torrent file and returns its path.
  std::string WriteTorrent(const std::string& bytes, const std::string& name = "case.torrent") {
    // Torrents go into the seed folder, so the clearing of the download folder between folder
    // cases leaves them in place.
    const std::string path = m_seedDir / name;
    WriteFile(path, bytes);
    return path;
  }

  // The capacity of 0 means a valid torrent answers BUFFER_TOO_SMALL rather than OK. fileCount is
  // still filled, which is how the file limit is read back.
  int Describe(const std::string& path, uint32_t* fileCount = nullptr) {
    TAG_TORRENT_INFO info{};
    const int status = QVGetTorrentInfo(path.c_str(), static_cast<uint32_t>(path.size()), &info, 0);
    if (fileCount != nullptr) *fileCount = info.fileCount;
    return status;
  }

};

// Each case changes a harmless two-file torrent in one way.
struct NameCase {
  const char* what;
  // The change receives the "info" dictionary, not the whole torrent.
  std::function<void(lt::entry& info)> change;
  // Valid cases must be both described and turned into tasks; invalid cases must be refused by
  // both.
  bool valid;
};

// "dir/a.bin" of 100 bytes and "b.bin" of 50; SetPath's index 0 or 1 picks one of them.
std::vector<RawFile> TwoFiles() { return {{{"dir", "a.bin"}, 100}, {{"b.bin"}, 50}}; }

// The key lets the same helper write "path.utf-8" or "symlink path" in place of "path".
void SetPath(lt::entry& info, size_t file, std::vector<std::string> path, const char* key = "path") {
  info["files"].list()[file][key] = lt::entry::list_type(path.begin(), path.end());
}

TEST_F(TorrentPathsTest, NamesThatLeaveTheFolderOrHideWhatTheyAreMakeTheTorrentInvalid) {
  const std::vector<NameCase> cases = {
      {"harmless names", [](lt::entry&) {}, true},
      {"empty path element (skipped)", [](lt::entry& i) { SetPath(i, 1, {"", "b.bin"}); }, true},
      {"UTF-8 names", [](lt::entry& i) { SetPath(i, 1, {"\xC3\xA9t\xC3\xA9", "\xE6\x97\xA5.bin"}); }, true},
      {"..", [](lt::entry& i) { SetPath(i, 0, {"..", "x"}); }, false},
      {".", [](lt::entry& i) { SetPath(i, 0, {".", "x"}); }, false},
      {"separator in an element", [](lt::entry& i) { SetPath(i, 0, {"dir/../../x"}); }, false},
      {"absolute path", [](lt::entry& i) { SetPath(i, 0, {"/etc", "passwd"}); }, false},
      {"NUL", [](lt::entry& i) { SetPath(i, 1, {std::string("b\0.bin", 6)}); }, false},
      {"line feed", [](lt::entry& i) { SetPath(i, 1, {"b\n.bin"}); }, false},
      {"DEL", [](lt::entry& i) { SetPath(i, 1, {"b\x7f.bin"}); }, false},
      {"C1 control U+0085", [](lt::entry& i) { SetPath(i, 1, {"b\xC2\x85.bin"}); }, false},
      {"right-to-left override", [](lt::entry& i) { SetPath(i, 1, {"txt\xE2\x80\xAE.exe"}); }, false},
      {"first strong isolate", [](lt::entry& i) { SetPath(i, 1, {"a\xE2\x81\xA8" "b"}); }, false},
      {"Arabic letter mark", [](lt::entry& i) { SetPath(i, 1, {"a\xD8\x9C" "b"}); }, false},
      {"torrent name ..", [](lt::entry& i) { i["name"] = ".."; }, false},
      {"torrent name with a separator", [](lt::entry& i) { i["name"] = "a/../.."; }, false},
      {"name.utf-8 ..", [](lt::entry& i) { i["name.utf-8"] = ".."; }, false},
      {"path.utf-8 with ..", [](lt::entry& i) { SetPath(i, 0, {"..", "x"}, "path.utf-8"); }, false},
      {"symlink target above the torrent",
       [](lt::entry& i) {
         // "l" marks the file as a symlink, so its "symlink path" is read as the link target, two
         // levels above the torrent's folder here.
         i["files"].list()[1]["attr"] = "l";
         SetPath(i, 1, {"..", "..", "etc", "passwd"}, "symlink path");
       },
       false},
      {"v2 file tree with ..",
       [](lt::entry& i) { i["file tree"][".."]["x"][""]["length"] = 1; }, false},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh torrent, so one case's change never carries into the next.
    lt::entry torrent = RawTorrent("content", TwoFiles());
    c.change(torrent["info"]);
    const std::string path = WriteTorrent(Bencode(torrent));
    // Valid torrents expect BUFFER_TOO_SMALL because Describe passes capacity 0.
    const int expected = c.valid ? QV_ERR_BUFFER_TOO_SMALL : QV_ERR_TORRENT_INVALID;
    EXPECT_EQ(Describe(path), expected);
    uint64_t task = 0;
    EXPECT_EQ(TryCreateTorrentTask(path, &task), c.valid ? QV_OK : QV_ERR_TORRENT_INVALID);
    // task starts at 0, so a refused creation that leaves it untouched releases nothing.
    if (task != 0) {
      EXPECT_EQ(QVReleaseTask(task), QV_OK);
    }
  }
}

// A save folder arrangement made before the task, and whether the torrent
// "content" (files content/a.bin and content/sub/b.bin) may go there.
struct FolderCase {
  const char* what;
  std::function<void(const std::string& save, const std::string& outside)> arrange;
  bool valid;
};

TEST_F(TorrentPathsTest, LinksInTheSaveFolderAreFollowedOnlyWhenTheyStayInside) {
  TempDir outside;
  const std::vector<FolderCase> cases = {
      {"nothing on disk yet", [](const std::string&, const std::string&) {}, true},
      {"folder is a link outside",
       [](const std::string& save, const std::string& out) { symlink(out.c_str(), (save + "/content").c_str()); },
       false},
      {"subfolder is a link outside",
       [](const std::string& save, const std::string& out) {
         // The plain folder exists so that only its "sub" entry is a link.
         std::filesystem::create_directories(save + "/content");
         symlink(out.c_str(), (save + "/content/sub").c_str());
       },
       false},
      {"folder is a dangling link",
       [](const std::string& save, const std::string&) {
         // A link that points nowhere is refused as well, even though its target cannot lie
         // inside.
         symlink("/nonexistent-veltro-folder", (save + "/content").c_str());
       },
       false},
      {"file is a link",
       [](const std::string& save, const std::string& out) {
         std::filesystem::create_directories(save + "/content");
         WriteFile(out + "/victim", "keep");
         // Here the file itself is the link. The content of "victim" is checked once all cases
         // have run.
         symlink((out + "/victim").c_str(), (save + "/content/a.bin").c_str());
       },
       false},
      {"folder is a link inside the save folder",
       [](const std::string& save, const std::string&) {
         std::filesystem::create_directories(save + "/real/sub");
         // The target is an absolute path that still resolves inside the save folder, so it is
         // accepted.
         symlink((save + "/real").c_str(), (save + "/content").c_str());
       },
       true},
      {"existing plain folders and files",
       [](const std::string& save, const std::string&) {
         std::filesystem::create_directories(save + "/content/sub");
         WriteFile(save + "/content/a.bin", "old");
       },
       true},
  };
  // The torrent places one file at the top and one in "sub", so both a folder link and a subfolder
  // link fall on its paths.
  const std::string path = WriteTorrent(Bencode(RawTorrent("content", {{{"a.bin"}, 100}, {{"sub", "b.bin"}, 50}})));
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ignored;
    // Everything except the engine's config folder is removed before each case, so every case
    // starts from an empty save folder. Errors are ignored, so a missing entry does not stop the
    // loop.
    for (const auto& entry : std::filesystem::directory_iterator(m_downloadDir.path())) {
      if (entry.path().filename() != "config") std::filesystem::remove_all(entry.path(), ignored);
    }
    c.arrange(m_downloadDir.path(), outside.path());
    uint64_t task = 0;
    EXPECT_EQ(TryCreateTorrentTask(path, &task), c.valid ? QV_OK : QV_ERR_TORRENT_INVALID);
    if (task != 0) {
      EXPECT_EQ(QVReleaseTask(task), QV_OK);
    }
  }
  // After all cases "victim" must still read "keep", so no case wrote through the link to it.
  EXPECT_EQ(ReadFile(outside / "victim"), "keep");
}

// The fixture's folders do not exist at creation, so the link planted here is only seen when the
// task starts.
TEST_F(TorrentPathsTest, ALinkPlantedAfterCreationFailsTheStartAndNothingIsWrittenOutside) {
  const uint64_t task = CreateTorrentTask();  // the fixture's torrent: content/a.bin, content/b.bin
  TempDir outside;
  ASSERT_EQ(symlink(outside.path().c_str(), (m_downloadDir / "content").c_str()), 0);
  ASSERT_EQ(QVStartTask(task), QV_OK);
  ConnectSeederToEngine();
  const TAG_QV_TASK_INFO_EX info = WaitForEnd(task);
  EXPECT_EQ(info.status, QV_TASK_STATUS_FAILED);
  EXPECT_EQ(info.errorCode, QV_ERR_TORRENT_INVALID);
  // The pause gives any write that still slipped through time to land before the outside folder is
  // checked for emptiness.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
  EXPECT_EQ(QVReleaseTask(task), QV_OK);
}

// The bencoding of a torrent with `count` one-byte files f0, f1, ...,
// written directly: a hundred thousand entries are cheap as text.
std::string ManyFilesTorrent(int count) {
  // Each entry is bencoded text for a one-byte file; for f12 it is "d6:lengthi1e4:pathl3:f12ee".
  std::string files;
  for (int i = 0; i < count; ++i) {
    const std::string name = "f" + std::to_string(i);
    files += "d6:lengthi1e4:pathl" + std::to_string(name.size()) + ":" + name + "ee";
  }
  // The total length equals count, since each file is one byte. For count 2, pieces is (2 + 16383)
  // / 16384 = 1, giving a 20-byte pieces string.
  const int pieces = (count + kRawPieceLength - 1) / kRawPieceLength;
  // The keys follow the order bencode requires for dictionaries: files, name, piece length,
  // pieces.
  return "d4:infod5:filesl" + files + "e4:name4:many12:piece lengthi" + std::to_string(kRawPieceLength) +
         "e6:pieces" + std::to_string(pieces * 20) + ":" + std::string(static_cast<size_t>(pieces) * 20, 'x') +
         "ee";
}

TEST_F(TorrentPathsTest, ATorrentWithMoreFilesThanTheLimitIsRefused) {
  uint32_t count = 0;
  // A torrent with exactly kMaxTorrentFiles files must still be described, and its full count
  // reported.
  const std::string atLimit = WriteTorrent(ManyFilesTorrent(veltro_engine::kMaxTorrentFiles), "limit.torrent");
  EXPECT_EQ(Describe(atLimit, &count), QV_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(count, static_cast<uint32_t>(veltro_engine::kMaxTorrentFiles));
  const std::string beyond = WriteTorrent(ManyFilesTorrent(veltro_engine::kMaxTorrentFiles + 1), "beyond.torrent");
  // One file more must be refused by both description and task creation.
  EXPECT_EQ(Describe(beyond), QV_ERR_TORRENT_INVALID);
  uint64_t task = 0;
  EXPECT_EQ(TryCreateTorrentTask(beyond, &task), QV_ERR_TORRENT_INVALID);
}

}  // namespace
