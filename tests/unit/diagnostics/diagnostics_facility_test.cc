// The facility as a process sees it, through a child that writes with it:
// 8 KiB lines from four threads reach a slowly read pipe whole, and CR or LF
// inside a message cannot end the line or forge another one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Runs the writer with `args`, its standard output a pipe read in small
// pieces with pauses, and returns everything it wrote there.
std::string RunWriter(const std::vector<std::string>& args, bool slowReader) {
  int out[2];
  EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<char*> argv;
  std::string program = VELTRO_DIAGNOSTIC_WRITER;
  argv.push_back(&program[0]);
  std::vector<std::string> copies(args);
  for (std::string& arg : copies) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  pid_t child = 0;
  EXPECT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);

  std::string received;
  char buffer[1000];
  size_t sincePause = 0;
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) {
    received.append(buffer, static_cast<size_t>(got));
    sincePause += static_cast<size_t>(got);
    if (slowReader && sincePause >= 32768) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      sincePause = 0;
    }
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return received;
}

TEST(DiagnosticsFacility, EightKibLinesFromFourThreadsReachASlowPipeWhole) {
  const int kThreads = 4, kLines = 200;
  std::string received = RunWriter({"parallel", std::to_string(kThreads), std::to_string(kLines), "8192"}, true);
  std::vector<int> next(kThreads, 0);
  std::regex shape("\\d+ \\.\\./tests/writer (\\d+) Writer (\\d) ([a-d]+)\r");
  size_t begin = 0;
  for (size_t end; (end = received.find('\n', begin)) != std::string::npos; begin = end + 1) {
    std::string line = received.substr(begin, end - begin);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, shape)) << "a mixed line: " << line.substr(0, 100);
    int thread = std::stoi(m[2]);
    EXPECT_EQ(std::stoi(m[1]), next[thread]++);
    EXPECT_EQ(m[3].str(), std::string(8192 - 64, static_cast<char>('a' + thread)));
  }
  EXPECT_EQ(begin, received.size());
  EXPECT_EQ(next, std::vector<int>(kThreads, kLines));
}

TEST(DiagnosticsFacility, CarriageReturnsAndLineFeedsInTheTextAreEscaped) {
  std::string received = RunWriter({"text", "first\r\n1 ../src/veltro_kernel 1 Forged line\nend\r"}, false);
  std::regex shape("\\d+ \\.\\./tests/writer 7 Text first\\\\r\\\\n1 \\.\\./src/veltro_kernel 1 Forged "
                   "line\\\\nend\\\\r\r\n");
  EXPECT_TRUE(std::regex_match(received, shape)) << received;
}

}  // namespace
