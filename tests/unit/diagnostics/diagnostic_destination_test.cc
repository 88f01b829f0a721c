// VELTRO_DIAGNOSTICS: which descriptor each value gives, and that a file is
// created 0600, appended to, and never reached through a symbolic link.
#include "Common/diagnostic_destination.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Each test gets its own fresh directory under /tmp, which is removed after the test.
class DiagnosticDestinationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so after the call the pattern holds the created
    // directory's path.
    char pattern[] = "/tmp/veltro-destination-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_dir = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

  std::string Path(const char* name) const { return m_dir + "/" + name; }

  // Reads the whole file as text; a file that cannot be opened gives an empty string.
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Writes through the raw descriptor and requires one complete write, so a short write fails the
  // test instead of being retried.
  static void Append(const veltro::DiagnosticDestination& destination, const std::string& text) {
    ASSERT_EQ(::write(destination.fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  std::string m_dir;
};

TEST_F(DiagnosticDestinationTest, UnsetOrEmptyMeansStandardOutputAndOffMeansNowhere) {
  struct Case {
    const char* value;
    int fd;
    bool isStdout;
  } cases[] = {{nullptr, STDOUT_FILENO, true}, {"", STDOUT_FILENO, true}, {"off", -1, false}};
  for (const Case& c : cases) {
    veltro::DiagnosticDestination destination = veltro::OpenDiagnosticDestination(c.value);
    // The streamed value names the failing case, with "(unset)" standing for the null pointer.
    EXPECT_EQ(destination.fd, c.fd) << (c.value ? c.value : "(unset)");
    EXPECT_EQ(destination.isStdout, c.isStdout) << (c.value ? c.value : "(unset)");
  }
}

TEST_F(DiagnosticDestinationTest, AFileIsCreatedPrivateAndAppendedTo) {
  const std::string path = Path("diagnostics.log");
  veltro::DiagnosticDestination first = veltro::OpenDiagnosticDestination(path.c_str());
  ASSERT_GE(first.fd, 0);
  EXPECT_FALSE(first.isStdout);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The 0777 mask drops the file-type bits so that only the permission bits are compared.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // Two descriptors on the same file, as two loaded modules have: both
  // append, neither overwrites the other.
  veltro::DiagnosticDestination second = veltro::OpenDiagnosticDestination(path.c_str());
  ASSERT_GE(second.fd, 0);
  Append(first, "one\r\n");
  Append(second, "two\r\n");
  Append(first, "three\r\n");
  EXPECT_EQ(Read(path), "one\r\ntwo\r\nthree\r\n");
  // The descriptor must carry close-on-exec, so processes started later through exec do not
  // inherit it.
  EXPECT_NE(::fcntl(first.fd, F_GETFD) & FD_CLOEXEC, 0);
  ::close(first.fd);
  ::close(second.fd);
}

TEST_F(DiagnosticDestinationTest, AnExistingFileKeepsItsTextAndMode) {
  const std::string path = Path("kept.log");
  { std::ofstream(path) << "earlier\n"; }
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  veltro::DiagnosticDestination destination = veltro::OpenDiagnosticDestination(path.c_str());
  ASSERT_GE(destination.fd, 0);
  Append(destination, "later\r\n");
  ::close(destination.fd);
  // The earlier text is still there with the new line after it, so opening did not truncate the
  // file.
  EXPECT_EQ(Read(path), "earlier\nlater\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // An existing file keeps mode 0644: the 0600 mode applies only to files the call creates.
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(DiagnosticDestinationTest, WhatCannotBeOpenedSafelyDropsTheLines) {
  const std::string target = Path("precious.txt");
  { std::ofstream(target) << "keep me\n"; }
  const std::string link = Path("link.log");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  const std::string fifo = Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // nobody reads it

  // Four paths are refused: a symbolic link to another file, the directory itself, a path whose
  // parent directories do not exist, and a FIFO that no process reads.
  for (const std::string& path : {link, m_dir, Path("missing/dir/file.log"), fifo}) {
    veltro::DiagnosticDestination destination = veltro::OpenDiagnosticDestination(path.c_str());
    EXPECT_EQ(destination.fd, -1) << path;
    EXPECT_FALSE(destination.isStdout) << path;
  }
  // The link's target is unchanged, so nothing was written through the link.
  EXPECT_EQ(Read(target), "keep me\n");
}

}  // namespace
