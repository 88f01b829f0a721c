// URL tasks never clobber what they did not write: a file of the final name,
// a link or a foreign file at the partial file's name, a partial file
// without this task's state record, a partial file another task writes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "url_test_fixture.h"

using namespace engine_test;

namespace {

using UrlFileSafetyTest = UrlTaskTest;

// A file the user already has sits at the final name before the task exists. The task must fail
// with QV_ERR_FILE_EXISTS and leave that file's bytes exactly as they were, rather than overwrite
// it with the 5000 bytes the URL asks for.
TEST_F(UrlFileSafetyTest, KeepsAFileOfTheFinalNameThatItDidNotWrite) {
  WriteFile(m_dir / "report.pdf", "the user's report");
  const uint64_t task = Create(s_server->Url("/files/report.pdf?size=5000"), "report.pdf");
  const TAG_QV_TASK_INFO_EX info = Download(task);
  EXPECT_EQ(info.status, QV_TASK_STATUS_FAILED);
  EXPECT_EQ(info.errorCode, QV_ERR_FILE_EXISTS);
  EXPECT_EQ(ReadFile(m_dir / "report.pdf"), "the user's report");
}

TEST_F(UrlFileSafetyTest, AFileThatAppearsDuringTheDownloadIsKeptAndThePartialFileWaits) {
  const size_t size = 1 << 20;
  const uint64_t task = Create(s_server->Url("/slow/late.bin?size=1048576"), "late.bin");
  ASSERT_EQ(QVStartTask(task), QV_OK);
  // The /slow path keeps the 1 MiB transfer running. Waiting for the first counted bytes makes
  // sure the file at the final name appears after the download has begun, not before creation or
  // start could see it.
  WaitFor(task, [](const TAG_QV_TASK_INFO_EX& i) { return i.downloadedBytes > 0; });
  WriteFile(m_dir / "late.bin", "arrived meanwhile");
  TAG_QV_TASK_INFO_EX info = WaitForEnd(task);
  EXPECT_EQ(info.status, QV_TASK_STATUS_FAILED);
  EXPECT_EQ(info.errorCode, QV_ERR_FILE_EXISTS);
  EXPECT_EQ(ReadFile(m_dir / "late.bin"), "arrived meanwhile");
  // The partial file holds the complete pattern, so the task fetched everything and only refused
  // to take the final name.
  EXPECT_TRUE(ReadFile(m_dir / "late.bin.vdpart") == Pattern(0, size)) << "the whole download waits";
  // Once the name is free the task finishes without fetching again.
  const long requests = StatNumber(Stats("/slow/late.bin"), "requests");
  // The request count read just above is the baseline. Freeing the name and starting again must
  // finish from the waiting partial file alone.
  ASSERT_EQ(unlink((m_dir / "late.bin").c_str()), 0);
  info = Download(task);
  EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
  EXPECT_TRUE(ReadFile(m_dir / "late.bin") == Pattern(0, size));
  // No new request reached the server, so not one byte was fetched twice.
  EXPECT_EQ(StatNumber(Stats("/slow/late.bin"), "requests"), requests);
}

TEST_F(UrlFileSafetyTest, NeverWritesThroughALinkOrIntoAForeignPartialFile) {
  TempDir elsewhere;
  const std::string precious = elsewhere / "precious";
  // Each case plants something at the partial file's name before the task is created. Each must
  // end the same way: failure, with the precious file, the planted bytes and the absent final file
  // all as they were.
  struct Case {
    const char* name;
    std::function<void(const std::string& part, const std::string& url)> plant;
  } cases[] = {
      {"symlink.bin", [&](const std::string& part, const std::string&) { symlink(precious.c_str(), part.c_str()); }},
      {"hardlink.bin",
       [&](const std::string& part, const std::string& url) {
         // A hard link shares the precious file's inode, so any write through the partial name
         // would change it. Stripping ".vdpart" (7 characters) and adding ".vdpart.state" gives
         // the record's name. The record written there names this very URL, so only the link can
         // make the engine refuse.
         link(precious.c_str(), part.c_str());
         WriteFile(part.substr(0, part.size() - 7) + ".vdpart.state", "veltro-download-state 1\nurl=" + url + "\n");
       }},
      {"stateless.bin", [&](const std::string& part, const std::string&) { WriteFile(part, "someone's bytes"); }},
      {"otherurl.bin",
       [&](const std::string& part, const std::string&) {
         // A record naming another URL marks the partial file as some other download's work.
         WriteFile(part, "someone's bytes");
         WriteFile(part + ".state", "veltro-download-state 1\nurl=http://elsewhere/\n");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(precious, "precious bytes");
    const std::string url = s_server->Url(std::string("/files/") + c.name + "?size=300000");
    const std::string part = m_dir / (std::string(c.name) + ".vdpart");
    c.plant(part, url);
    // For the two link cases this reads through to "precious bytes"; otherwise it reads the
    // planted text.
    const std::string before = ReadFile(part);
    const uint64_t task = Create(url, c.name);
    const TAG_QV_TASK_INFO_EX info = Download(task);
    EXPECT_EQ(info.status, QV_TASK_STATUS_FAILED);
    EXPECT_EQ(info.errorCode, QV_ERR_FILE_EXISTS);
    EXPECT_EQ(ReadFile(precious), "precious bytes");
    EXPECT_EQ(ReadFile(part), before);
    // The failure must not have produced a final file either.
    EXPECT_FALSE(FileExists(m_dir / c.name));
  }
}

// Two tasks share a URL and a file name.
TEST_F(UrlFileSafetyTest, OneTaskAtATimeWritesAPartialFile) {
  const size_t size = 1 << 20;
  const std::string url = s_server->Url("/slow/shared.bin?size=1048576");
  const uint64_t first = Create(url, "shared.bin");
  const uint64_t second = Create(url, "shared.bin");
  // The first is only started, not awaited, so the second's whole run happens while the first is
  // still fetching the slow 1 MiB. The second must be refused with QV_ERR_FILE_IN_USE.
  ASSERT_EQ(QVStartTask(first), QV_OK);
  const TAG_QV_TASK_INFO_EX refused = Download(second);
  EXPECT_EQ(refused.status, QV_TASK_STATUS_FAILED);
  EXPECT_EQ(refused.errorCode, QV_ERR_FILE_IN_USE);
  // A task whose final name is the running task's partial file.
  const uint64_t third = Create(s_server->Url("/files/x?size=10"), "shared.bin.vdpart");
  // By now the first task's partial file exists, so a task whose final name is that file meets an
  // existing file.
  EXPECT_EQ(Download(third).errorCode, QV_ERR_FILE_EXISTS);
  const TAG_QV_TASK_INFO_EX info = WaitForEnd(first);
  EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
  EXPECT_TRUE(ReadFile(m_dir / "shared.bin") == Pattern(0, size));
}

TEST_F(UrlFileSafetyTest, ClearingRemovesTheFileThePartialFileAndItsRecord) {
  // The final file, its partial file and the partial file's record are each planted holding "x".
  // Clearing is given only the final path, yet must remove all three.
  for (const char* suffix : {"", ".vdpart", ".vdpart.state"}) WriteFile(m_dir / (std::string("gone.bin") + suffix), "x");
  ASSERT_EQ(QVClearTaskFile((m_dir / "gone.bin").c_str()), QV_OK);
  EXPECT_FALSE(FileExists(m_dir / "gone.bin"));
  EXPECT_FALSE(FileExists(m_dir / "gone.bin.vdpart"));
  EXPECT_FALSE(FileExists(m_dir / "gone.bin.vdpart.state"));
}

}  // namespace
