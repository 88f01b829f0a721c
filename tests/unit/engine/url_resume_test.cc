// URL tasks resume only what their state record vouches for: after a stop,
// after the process was killed, after a failure on a full disk; a file that
// changed on the server starts over instead of being spliced.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "url_test_fixture.h"

using namespace engine_test;

namespace {

using UrlResumeTest = UrlTaskTest;

TEST_F(UrlResumeTest, StopKeepsThePartialFileWithItsRecordAndStartFinishesIt) {
  const size_t size = 4 << 20;
  const uint64_t task = Create(s_server->Url("/slow/s.bin?size=4194304"), "s.bin");
  ASSERT_EQ(QVStartTask(task), QV_OK);
  // Past 500000 bytes, the stop lands well inside the 4 MiB file, so the check below on fewer than
  // all bytes is meaningful.
  TAG_QV_TASK_INFO_EX info = WaitFor(task, [](const TAG_QV_TASK_INFO_EX& i) { return i.downloadedBytes > 500000; });
  ASSERT_EQ(info.status, QV_TASK_STATUS_RUNNING);
  ASSERT_EQ(QVStopTask(task), QV_OK);
  info = Info(task);
  EXPECT_EQ(info.status, QV_TASK_STATUS_STOPPED);
  EXPECT_EQ(info.downloadSpeed, 0u);
  EXPECT_LT(info.downloadedBytes, size);
  // BytesInStateRecord parses the record and counts the bytes its done ranges cover, or returns 0
  // if parsing fails. Equality means the record neither lags behind nor runs ahead of the task's
  // count.
  EXPECT_EQ(BytesInStateRecord(m_dir / "s.bin.vdpart.state"), info.downloadedBytes)
      << "the record holds every byte written, and only those";
  EXPECT_FALSE(FileExists(m_dir / "s.bin"));

  // A task made again for the same file counts the recorded bytes at once.
  const uint64_t again = Create(s_server->Url("/slow/s.bin?size=4194304"), "s.bin");
  // The new task reads the record when it is created, so it reports the recorded bytes and the
  // full size before it is ever started.
  EXPECT_EQ(Info(again).downloadedBytes, info.downloadedBytes);
  EXPECT_EQ(Info(again).fileSize, static_cast<int64_t>(size));
  // The stopped original is restarted, not the new task.
  info = Download(task);
  EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
  EXPECT_TRUE(ReadFile(m_dir / "s.bin") == Pattern(0, size));
}

TEST_F(UrlResumeTest, AFileChangedOnTheServerStartsOverInsteadOfBeingSpliced) {
  const size_t size = 3 << 20;
  const std::string path = "/slow/changing.bin";
  const uint64_t task = Create(s_server->Url(path + "?size=3145728"), "changing.bin");
  ASSERT_EQ(QVStartTask(task), QV_OK);
  WaitFor(task, [](const TAG_QV_TASK_INFO_EX& i) { return i.downloadedBytes > 300000; });
  ASSERT_EQ(QVStopTask(task), QV_OK);
  // /set-version switches what the fixture serves at that path to version 1 while a version 0
  // prefix sits in the partial file.
  ASSERT_EQ(HttpGet(s_server->Url("/set-version?path=" + path + "&v=1")), "ok");
  const TAG_QV_TASK_INFO_EX info = Download(task);
  ASSERT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
  // Pattern(0, size, 1) is the whole file in version 1, so no version 0 bytes may be spliced in
  // front.
  EXPECT_TRUE(ReadFile(m_dir / "changing.bin") == Pattern(0, size, 1)) << "one version, whole";
}

TEST_F(UrlResumeTest, ARecordOfAnotherSizeIsNotTrusted) {
  // The record claims a total the server does not have (a 416 or a 206 with
  // another total answers): the download starts over.
  const size_t size = 200000;
  const std::string url = s_server->Url("/files/sized.bin?size=200000");
  // There are 300000 bytes of 'x' and a record claiming a total of 300000, of which done=0-250000
  // are finished. The server's file has only 200000 bytes.
  WriteFile(m_dir / "sized.bin.vdpart", std::string(300000, 'x'));
  WriteFile(m_dir / "sized.bin.vdpart.state", "veltro-download-state 1\nurl=" + url +
                                                  "\netag=\"300000-0\"\ntotal=300000\ndone=0-250000\n");
  const uint64_t task = Create(url, "sized.bin");
  // At creation the record is taken at its word: the range 0-250000 counts as 250000 bytes.
  EXPECT_EQ(Info(task).downloadedBytes, 250000u);
  const TAG_QV_TASK_INFO_EX info = Download(task);
  ASSERT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
  // The finished file is the real 200000-byte pattern, so none of the planted 'x' bytes survived.
  EXPECT_TRUE(ReadFile(m_dir / "sized.bin") == Pattern(0, size));
}

TEST_F(UrlResumeTest, AKilledProcessLosesAboutASecondOfTransfer) {
  // The parent's engine is shut down before forking, and a new one is started only after the child
  // is gone.
  ASSERT_EQ(QVUnInit(), QV_OK);
  const size_t size = 24 << 20;
  const std::string path = "/slow/killed.bin";
  const std::string url = s_server->Url(path + "?size=25165824");
  const std::string record = m_dir / "killed.bin.vdpart.state";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child starts its own engine and one task. It then sleeps in pause() until it is killed,
  // and leaves with _exit on a failed start so it never runs the rest of the test.
  if (child == 0) {
    StartEngine("");
    uint64_t task = 0;
    if (TryCreate(url, "killed.bin", &task) != QV_OK || QVStartTask(task) != QV_OK) _exit(1);
    for (;;) pause();
  }
  const auto started = std::chrono::steady_clock::now();
  // Polling stops once the record vouches for a third of the file (8 MiB), or after 60 seconds.
  while (BytesInStateRecord(record) < size / 3 &&
         std::chrono::steady_clock::now() - started < std::chrono::seconds(60)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Somewhere between two saves of the record.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // This is the byte count the fixture has served on this path before the kill. It sets the
  // transfer rate below.
  const long sentBeforeKill = StatNumber(Stats(path), "bytes");
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  // If the child never covered a third, the counts that follow would prove nothing.
  ASSERT_GE(BytesInStateRecord(record), size / 3) << "the child did not get far";

  StartEngine("");
  const uint64_t task = Create(url, "killed.bin");
  const TAG_QV_TASK_INFO_EX info = Download(task);
  ASSERT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
  EXPECT_TRUE(ReadFile(m_dir / "killed.bin") == Pattern(0, size));
  // Every byte served beyond one copy of the file was sent twice: once to the killed child, whose
  // record never vouched for it, and again now.
  const long twice = StatNumber(Stats(path), "bytes") - static_cast<long>(size);
  // The elapsed seconds run from just after the fork, so engine start-up lowers the measured rate.
  const double rate = static_cast<double>(sentBeforeKill) / seconds;
  // At most a second of transfer and one minimum segment (1 MiB) for each of
  // the 8 connections.
  const double allowed = rate + 8.0 * (1 << 20);
  RecordProperty("bytes_fetched_twice", std::to_string(twice));
  std::printf("fetched twice after SIGKILL: %ld bytes (rate %.0f B/s, allowed %.0f)\n", twice, rate, allowed);
  EXPECT_LE(static_cast<double>(twice), allowed);
}

TEST_F(UrlResumeTest, AFullDiskFailsTheTaskWhichFinishesOnceThereIsRoom) {
  TempDir mountPoint;
  // Mounting needs privileges. A 1 MiB tmpfs cannot hold the 3 MiB file, so writing must fail
  // partway.
  if (mount("tmpfs", mountPoint.path().c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                 << "): the full-disk behaviour is not tested in this run";
  }
  const size_t size = 3 << 20;
  uint64_t task = 0;
  // The task's directory is the small mount instead of the fixture's own directory.
  ASSERT_EQ(TryCreate(s_server->Url("/files/big.bin?size=3145728"), "big.bin", &task, "", "", mountPoint.path()),
            QV_OK);
  TAG_QV_TASK_INFO_EX info = Download(task);
  EXPECT_EQ(info.status, QV_TASK_STATUS_FAILED);
  EXPECT_EQ(info.errorCode, QV_ERR_DISK_FULL);
  // A failure on a full disk must not leave a file at the final name.
  EXPECT_FALSE(FileExists(mountPoint / "big.bin"));
  // Remounting with a larger size grows the same tmpfs in place. The partial file and its record
  // stay, and the same task is started again.
  ASSERT_EQ(mount("tmpfs", mountPoint.path().c_str(), "tmpfs", MS_REMOUNT, "size=8m"), 0);
  info = Download(task);
  EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
  EXPECT_TRUE(ReadFile(mountPoint / "big.bin") == Pattern(0, size));
  QVReleaseTask(task);
  // The task is released first. A lazy detach then unmounts even if something still refers to the
  // mount.
  umount2(mountPoint.path().c_str(), MNT_DETACH);
}

}  // namespace
