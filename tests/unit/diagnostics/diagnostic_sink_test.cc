// DiagnosticSink over the two kinds of stream a host gives its standard
// output (a pipe, and the socket pair Node uses for a child's stdio): long
// lines from several threads stay whole, a destination nobody reads holds a
// writer only for the wait limit, later lines are dropped at once and
// counted, and the count is reported once lines get through again.
#include "Common/diagnostic_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

enum class Stream { kPipe, kBlockingPipe, kSocketPair };

// A connected pair.  The host decides whether its descriptor 1 blocks: the
// pipe comes both ways.
struct Channel {
  int read = -1;
  int write = -1;
  explicit Channel(Stream stream) {
    int fds[2];
    if (stream != Stream::kSocketPair) {
      EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
      if (stream == Stream::kPipe) ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    } else {
      EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    }
    read = fds[0];
    write = fds[1];
  }
  ~Channel() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
  // Everything readable now.
  std::string Drain() const {
    std::string all;
    char buffer[65536];
    pollfd ready{read, POLLIN, 0};
    while (::poll(&ready, 1, 50) > 0) {
      ssize_t got = ::read(read, buffer, sizeof buffer);
      if (got <= 0) break;
      all.append(buffer, static_cast<size_t>(got));
    }
    return all;
  }
};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  for (size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
    lines.push_back(text.substr(begin, end - begin));
  }
  if (begin < text.size()) lines.push_back(text.substr(begin));
  return lines;
}

// Line `index` of writer `thread`: a label, then one letter per writer up to
// `bytes` in all with the line end.
std::string LineOf(int thread, int index, size_t bytes) {
  std::string line = "writer " + std::to_string(thread) + " line " + std::to_string(index) + " ";
  line.append(bytes - line.size() - 2, static_cast<char>('a' + thread));
  return line + "\r\n";
}

class DiagnosticSinkTest : public ::testing::TestWithParam<Stream> {
 protected:
  static void SetUpTestSuite() { ::signal(SIGPIPE, SIG_IGN); }
};

TEST_P(DiagnosticSinkTest, LongLinesFromFourThreadsThroughASlowReaderStayWhole) {
  Channel channel(GetParam());
  veltro::DiagnosticSink sink(channel.write, milliseconds(3000));
  const int kThreads = 4, kLines = 100;
  const size_t kBytes = 8192;  // twice PIPE_BUF: a pipe takes it in pieces

  std::string received;
  std::atomic<bool> writing{true};
  std::thread reader([&] {
    char buffer[1000];  // small reads keep the pipe close to full
    for (;;) {
      pollfd ready{channel.read, POLLIN, 0};
      if (::poll(&ready, 1, 20) <= 0) {
        if (!writing) break;
        continue;
      }
      ssize_t got = ::read(channel.read, buffer, sizeof buffer);
      if (got <= 0) break;
      received.append(buffer, static_cast<size_t>(got));
    }
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < kLines; ++i) {
        std::string line = LineOf(t, i, kBytes);
        sink.Write(line.data(), line.size());
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  writing = false;
  reader.join();

  EXPECT_EQ(sink.DroppedLines(), 0u);
  std::vector<int> next(kThreads, 0);
  for (const std::string& line : SplitLines(received)) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, std::regex("writer (\\d) line (\\d+) .*"))) << line.substr(0, 80);
    int thread = std::stoi(m[1]);
    ASSERT_EQ(line + "\r\n", LineOf(thread, next[thread], kBytes)) << "a mixed line";
    ++next[thread];
  }
  EXPECT_EQ(next, std::vector<int>(kThreads, kLines));
}

TEST_P(DiagnosticSinkTest, AnUnreadDestinationHoldsOneLineForTheLimitThenDropsAtOnceAndReportsTheCount) {
  Channel channel(GetParam());
  const milliseconds kLimit(300);
  veltro::DiagnosticSink sink(channel.write, kLimit);

  // Fill the destination until a line waits out the limit and is dropped.
  // Lines of 10,000 bytes: the last one is usually cut part way.
  const size_t kBytes = 10000;
  int written = 0;
  Clock::duration longestWait{};
  while (sink.DroppedLines() == 0) {
    ASSERT_LT(written, 10000) << "the destination never filled";
    std::string line = LineOf(0, written++, kBytes);
    auto start = Clock::now();
    sink.Write(line.data(), line.size());
    longestWait = std::max(longestWait, Clock::now() - start);
  }
  EXPECT_GE(longestWait, kLimit - milliseconds(20));
  EXPECT_LT(longestWait, kLimit + milliseconds(1000));

  // Later lines are dropped without waiting.
  auto start = Clock::now();
  for (int i = 0; i < 1000; ++i) {
    std::string line = LineOf(1, i, 100);
    sink.Write(line.data(), line.size());
  }
  EXPECT_LT(Clock::now() - start, kLimit);
  EXPECT_EQ(sink.DroppedLines(), 1001u);

  // Once the destination takes data again, the count comes first, on a
  // line of its own, then the line itself.
  std::string before = channel.Drain();
  std::string after = LineOf(2, 0, 200);
  sink.Write(after.data(), after.size());
  std::vector<std::string> lines = SplitLines(before + channel.Drain());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.back() + "\r\n", after);
  EXPECT_TRUE(std::regex_match(lines[lines.size() - 2],
                               std::regex("\\d+ \\.\\./src/Common/diagnostic_sink \\d+ Write 1001 diagnostic lines "
                                          "dropped: their destination took nothing for 300 ms")))
      << lines[lines.size() - 2];
  // Before the count: the whole lines that fitted, and at most one cut line.
  int cut = 0;
  for (size_t i = 0; i + 2 < lines.size(); ++i) {
    std::string whole = LineOf(0, static_cast<int>(i), kBytes);
    if (lines[i] + "\r\n" == whole) continue;
    ++cut;
    EXPECT_EQ(i + 3, lines.size()) << "only the last line before the count may be cut";
    EXPECT_EQ(whole.compare(0, lines[i].size(), lines[i]), 0);
  }
  EXPECT_LE(cut, 1);
  EXPECT_EQ(sink.DroppedLines(), 1001u);
}

TEST_P(DiagnosticSinkTest, AClosedReaderDropsEveryLineWithoutWaiting) {
  Channel channel(GetParam());
  ::close(channel.read);
  channel.read = -1;
  veltro::DiagnosticSink sink(channel.write, milliseconds(3000));
  auto start = Clock::now();
  for (int i = 0; i < 100; ++i) {
    std::string line = LineOf(0, i, 100);
    sink.Write(line.data(), line.size());
  }
  EXPECT_LT(Clock::now() - start, milliseconds(1000));
  EXPECT_EQ(sink.DroppedLines(), 100u);
}

INSTANTIATE_TEST_SUITE_P(Streams, DiagnosticSinkTest,
                         ::testing::Values(Stream::kPipe, Stream::kBlockingPipe, Stream::kSocketPair),
                         [](const ::testing::TestParamInfo<Stream>& info) {
                           return info.param == Stream::kPipe           ? "NonBlockingPipe"
                                  : info.param == Stream::kBlockingPipe ? "BlockingPipe"
                                                                        : "SocketPair";
                         });

}  // namespace
