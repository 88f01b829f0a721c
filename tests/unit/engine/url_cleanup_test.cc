// Deleting a URL task (QVReleaseTask) removes its partial file and state
// record together, and only when they are its own; a stop and QVUnInit keep
// both, so the download resumes in this process or the next.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

#include "url_test_fixture.h"

using namespace engine_test;

namespace {

using UrlCleanupTest = UrlTaskTest;

// Both leftovers of a URL task are named after the final path: the partial data file ".vdpart" and
// its record ".vdpart.state". The result is false only when both are gone.
bool PartialFilesExist(const std::string& finalPath) {
  return FileExists(finalPath + ".vdpart") || FileExists(finalPath + ".vdpart.state");
}

// Starts `task` and waits until some bytes are written.
void StartAndWaitForBytes(uint64_t task) {
  ASSERT_EQ(QVStartTask(task), QV_OK);
  // Waiting past 200000 bytes means the partial file and its record have content, so a later stop
  // has something to keep and a release has something to remove. The status check below fails if
  // the download had already finished by then.
  const TAG_QV_TASK_INFO_EX info =
      WaitFor(task, [](const TAG_QV_TASK_INFO_EX& i) { return i.downloadedBytes > 200000; });
  ASSERT_EQ(info.status, QV_TASK_STATUS_RUNNING);
}

TEST_F(UrlCleanupTest, DeletingAnUnfinishedTaskDropsItsProgressAndTheNameDownloadsAgain) {
  // 2 << 20 is 2097152, the same size the URL's query asks for, so the finished file can be
  // compared with Pattern(0, size).
  const size_t size = 2 << 20;
  struct Case {
    const char* name;
    bool stopFirst;  // the kernel's delete stops, then releases
  } cases[] = {{"stopped.bin", true}, {"running.bin", false}};
  // Each case uses its own file name, so the stopped case's files never stand in for the running
  // case's.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string url = s_server->Url(std::string("/slow/") + c.name + "?size=2097152");
    const uint64_t task = Create(url, c.name);
    StartAndWaitForBytes(task);
    // Checking the record after the stop shows that a stop alone keeps it. The removal seen after
    // the release is then the release's doing.
    if (c.stopFirst) {
      ASSERT_EQ(QVStopTask(task), QV_OK);
      EXPECT_TRUE(FileExists(m_dir / (std::string(c.name) + ".vdpart.state"))) << "a stop keeps the record";
    }
    ASSERT_EQ(QVReleaseTask(task), QV_OK);
    // The .vdpart file and its record must both be gone, whether the task was stopped or still
    // running when it was released.
    EXPECT_FALSE(PartialFilesExist(m_dir / c.name));

    // A new task for the same URL and name finds no record, so it reports 0 bytes instead of
    // resuming the deleted progress.
    const uint64_t again = Create(url, c.name);
    EXPECT_EQ(Info(again).downloadedBytes, 0u);
    const TAG_QV_TASK_INFO_EX info = Download(again);
    EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
    EXPECT_EQ(info.errorCode, 0);
    EXPECT_TRUE(ReadFile(m_dir / c.name) == Pattern(0, size));
    ASSERT_EQ(QVReleaseTask(again), QV_OK);
    // A release removes only partial files. The completed file under the final name survives its
    // task.
    EXPECT_TRUE(ReadFile(m_dir / c.name) == Pattern(0, size)) << "a finished file stays when its task goes";
  }
}

TEST_F(UrlCleanupTest, ATaskRefusedTheFileInUseDeletesNothingOfTheTaskThatHoldsIt) {
  const size_t size = 3 << 20;
  const std::string url = s_server->Url("/slow/held.bin?size=3145728");
  const std::string record = m_dir / "held.bin.vdpart.state";
  // Three tasks share one URL and final name. Only the first is started before the others, so it
  // gets the partial file, and the other two fail with QV_ERR_FILE_IN_USE.
  const uint64_t first = Create(url, "held.bin");
  const uint64_t second = Create(url, "held.bin");
  const uint64_t third = Create(url, "held.bin");
  StartAndWaitForBytes(first);
  for (uint64_t refused : {second, third}) {
    const TAG_QV_TASK_INFO_EX info = Download(refused);
    ASSERT_EQ(info.status, QV_TASK_STATUS_FAILED);
    ASSERT_EQ(info.errorCode, QV_ERR_FILE_IN_USE);
  }
  // Released while the first runs, and after the first stopped.
  ASSERT_EQ(QVReleaseTask(second), QV_OK);
  // The second task is released while the first still writes. The files belong to the first, so
  // they stay and the first keeps running.
  EXPECT_TRUE(FileExists(m_dir / "held.bin.vdpart"));
  EXPECT_TRUE(FileExists(record));
  EXPECT_EQ(Info(first).status, QV_TASK_STATUS_RUNNING);
  ASSERT_EQ(QVStopTask(first), QV_OK);
  // The byte count is read from the record after the stop. The third task's release comes while
  // the first is stopped, and it must leave this count unchanged.
  const uint64_t kept = BytesInStateRecord(record);
  ASSERT_GT(kept, 0u);
  ASSERT_EQ(QVReleaseTask(third), QV_OK);
  EXPECT_EQ(BytesInStateRecord(record), kept);

  ASSERT_EQ(QVStartTask(first), QV_OK);
  // Right after the restart, downloadedBytes is at least the recorded count, which shows the first
  // task picked up its record.
  EXPECT_GE(Info(first).downloadedBytes, kept) << "resumed, not begun again";
  const TAG_QV_TASK_INFO_EX info = WaitForEnd(first);
  EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
  EXPECT_TRUE(ReadFile(m_dir / "held.bin") == Pattern(0, size));
}

TEST_F(UrlCleanupTest, AStoppedTaskResumesInTheNextProcessWithoutFetchingAgain) {
  const size_t size = 3 << 20;
  const std::string path = "/slow/next.bin";
  const std::string url = s_server->Url(path + "?size=3145728");
  const uint64_t task = Create(url, "next.bin");
  StartAndWaitForBytes(task);
  ASSERT_EQ(QVStopTask(task), QV_OK);
  // The stop writes the record, and a nonzero count shows there is progress to carry into the next
  // process.
  const uint64_t kept = BytesInStateRecord(m_dir / "next.bin.vdpart.state");
  ASSERT_GT(kept, 0u);
  ASSERT_EQ(QVUnInit(), QV_OK);  // no release: the process ends

  // The engine is fresh, so the task below is new and only the .vdpart file and its record carry
  // the earlier progress.
  StartEngine("");
  // This reads the server's byte count for the path before the resumed download, so the difference
  // below counts only this process's requests.
  const long sentBefore = StatNumber(Stats(path), "bytes");
  const uint64_t again = Create(url, "next.bin");
  // The task is created but not started, yet it already reports the recorded bytes as downloaded.
  EXPECT_EQ(Info(again).downloadedBytes, kept);
  const TAG_QV_TASK_INFO_EX info = Download(again);
  EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
  EXPECT_TRUE(ReadFile(m_dir / "next.bin") == Pattern(0, size));
  // Only the missing bytes are asked for (a split may waste what a cut
  // connection had in flight).
  const long sentAfter = StatNumber(Stats(path), "bytes") - sentBefore;
  // Example: with 2097152 of 3145728 bytes kept, the bound is 1048576 + 1048576 = 2097152 bytes,
  // below the 3145728 that a fetch from byte 0 would send.
  EXPECT_LE(sentAfter, static_cast<long>(size - kept) + (1 << 20));
}

// A task never started in this process (its partial file is from an earlier
// one) removes the files only when the record names its URL and no other
// task holds or held them.
TEST_F(UrlCleanupTest, ANeverStartedTaskRemovesOnlyFilesItsRecordVouchesFor) {
  // The precious file lives outside the download folder. The symlink case points a .vdpart at it,
  // and every case checks afterwards that its content is unchanged.
  TempDir elsewhere;
  const std::string precious = elsewhere / "precious";
  WriteFile(precious, "precious bytes");
  // This builds a state record for a 9-byte file with bytes 0-4 done, matching the five bytes that
  // the cases write to .vdpart.
  const auto record = [](const std::string& url) {
    return "veltro-download-state 1\nurl=" + url + "\netag=\"9-0\"\ntotal=9\ndone=0-4\n";
  };
  struct Case {
    const char* name;
    bool removed;
    // The plant function writes the case's leftover files for the final path and the task's URL
    // before the task is created.
    std::function<void(const std::string& final, const std::string& url)> plant;
  } cases[] = {
      {"mine.bin", true,
       [&](const std::string& final, const std::string& url) {
         WriteFile(final + ".vdpart", "01234");
         WriteFile(final + ".vdpart.state", record(url));
       }},
      {"recordonly.bin", true,
       [&](const std::string& final, const std::string& url) { WriteFile(final + ".vdpart.state", record(url)); }},
      {"otherurl.bin", false,
       [&](const std::string& final, const std::string&) {
         WriteFile(final + ".vdpart", "01234");
         // This record names a different URL, so it does not vouch for these files.
         WriteFile(final + ".vdpart.state", record("http://elsewhere/otherurl.bin"));
       }},
      {"norecord.bin", false,
       [&](const std::string& final, const std::string&) { WriteFile(final + ".vdpart", "01234"); }},
      {"symlink.bin", false,
       [&](const std::string& final, const std::string& url) {
         // The partial file is a symbolic link to the precious file. This case expects the link
         // and the record kept, and the precious file unchanged.
         ASSERT_EQ(symlink(precious.c_str(), (final + ".vdpart").c_str()), 0);
         WriteFile(final + ".vdpart.state", record(url));
       }},
  };
  // Per case: mine and recordonly are removed because the record names the task's URL; otherurl,
  // norecord and symlink keep both files byte for byte.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string final = m_dir / c.name;
    const std::string url = s_server->Url(std::string("/files/") + c.name + "?size=9");
    c.plant(final, url);
    // The contents are read before the task exists, so the kept cases can be compared with them
    // afterwards.
    const std::string part = ReadFile(final + ".vdpart"), state = ReadFile(final + ".vdpart.state");
    const uint64_t task = Create(url, c.name);
    // The task is released without ever being started, which is the path where removal depends on
    // what the record vouches for.
    ASSERT_EQ(QVReleaseTask(task), QV_OK);
    if (c.removed) {
      EXPECT_FALSE(PartialFilesExist(final));
    } else {
      EXPECT_EQ(ReadFile(final + ".vdpart"), part);
      EXPECT_EQ(ReadFile(final + ".vdpart.state"), state);
    }
    EXPECT_EQ(ReadFile(precious), "precious bytes");
  }
}

TEST_F(UrlCleanupTest, ANeverStartedTaskLeavesAFileAnotherTaskHoldsOrHeld) {
  const size_t size = 2 << 20;
  const std::string url = s_server->Url("/slow/shared.bin?size=2097152");
  const uint64_t writer = Create(url, "shared.bin");
  StartAndWaitForBytes(writer);
  // This second task is created while the writer runs and is released without starting. The writer
  // holds the files, so they stay.
  const uint64_t whileRunning = Create(url, "shared.bin");
  ASSERT_EQ(QVReleaseTask(whileRunning), QV_OK);
  EXPECT_TRUE(FileExists(m_dir / "shared.bin.vdpart"));
  ASSERT_EQ(QVStopTask(writer), QV_OK);
  // After the stop, nothing is writing the files, but the writer held them in this process, so
  // this release still leaves both files.
  const uint64_t afterStop = Create(url, "shared.bin");
  ASSERT_EQ(QVReleaseTask(afterStop), QV_OK);
  EXPECT_TRUE(FileExists(m_dir / "shared.bin.vdpart"));
  EXPECT_TRUE(FileExists(m_dir / "shared.bin.vdpart.state"));
  // The writer runs again to completion, showing that neither release disturbed its progress.
  const TAG_QV_TASK_INFO_EX info = Download(writer);
  EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
  EXPECT_TRUE(ReadFile(m_dir / "shared.bin") == Pattern(0, size));
}

}  // namespace
