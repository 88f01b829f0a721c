// RunShellCommand, HostPartForLookup and IsHostResolvable.
#include "helper/shell_command.h"

#include <gtest/gtest.h>
#include <netdb.h>

#include "private_network.h"

using veltro::helper::HostPartForLookup;
using veltro::helper::IsHostResolvable;
using veltro::helper::kMaxShellOutputBytes;
using veltro::helper::RunShellCommand;

TEST(RunShellCommand, ReturnsOutputIncludingNewline) {
  EXPECT_EQ(RunShellCommand("echo hello"), "hello\n");
  EXPECT_EQ(RunShellCommand("true"), "");
}

TEST(RunShellCommand, KeepsOnlyTheFirst20479BytesOfLongOutput) {
  std::string output = RunShellCommand("head -c 30000 /dev/zero | tr '\\0' x");
  EXPECT_EQ(output.size(), kMaxShellOutputBytes);
  EXPECT_EQ(output, std::string(kMaxShellOutputBytes, 'x'));
}

TEST(RunShellCommand, DoesNotHangOnOutputLargerThanThePipe) {
  // The command is still writing when we stop reading; closing our end must
  // end it rather than leave pclose() waiting.
  std::string output = RunShellCommand("yes veltro | head -c 5000000");
  EXPECT_EQ(output.size(), kMaxShellOutputBytes);
}

TEST(RunShellCommand, CutsCommandsAt1023Bytes) {
  std::string command = "echo " + std::string(2000, 'a');
  EXPECT_EQ(RunShellCommand(command), std::string(1023 - 5, 'a') + "\n");
}

TEST(RunShellCommand, OutputEndsAtTheFirstZeroByte) {
  EXPECT_EQ(RunShellCommand("printf 'ab\\000cd'"), "ab");
}

TEST(RunShellCommand, CommandThatCannotStartGivesEmptyOutput) {
  EXPECT_EQ(RunShellCommand("/nonexistent/veltro-no-such-program 2>/dev/null"), "");
}

TEST(HostPartForLookup, StripsOneSchemeAndCutsAtThePath) {
  struct Case {
    const char* text;
    const char* host;
  } cases[] = {
      {"http://example.test/a/b", "example.test"},
      {"https://example.test/a", "example.test"},
      {"ftp://example.test/pub", "example.test"},
      {"example.test\\share\\file", "example.test"},
      {"example.test", "example.test"},
      {"http://user@example.test:8080/x", "user@example.test:8080"},
      // Schemes match case-sensitively and only at the start.
      {"HTTP://example.test/x", "HTTP:"},
      {"xhttp://example.test/x", "xhttp:"},
      // "https://" is not stripped when "http://" occurs later in the text.
      {"https://a.test/?u=http://b.test/", "https:"},
      // Backslash only counts when there is no slash at all.
      {"a.test\\b/c", "a.test\\b"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostPartForLookup(c.text), c.host) << c.text;
  }
}

TEST(IsHostResolvable, ResolvesLocalhostButNotAnEmptyName) {
  EXPECT_TRUE(IsHostResolvable("localhost"));
  EXPECT_FALSE(IsHostResolvable(""));
}

TEST(IsHostResolvable, UnknownNamesDoNotResolveInAnIsolatedNetwork) {
  // With no network at all the lookup can only consult the hosts file.
  auto answer = RunInPrivateNetwork("", [] {
    std::string result;
    result += IsHostResolvable("veltro-no-such-host.test") ? '1' : '0';
    result += IsHostResolvable(HostPartForLookup("HTTP://localhost/x")) ? '1' : '0';
    result += IsHostResolvable(HostPartForLookup("http://localhost/x")) ? '1' : '0';
    return result;
  });
  if (!answer) GTEST_SKIP() << "cannot create a network namespace here";
  EXPECT_EQ(*answer, "001");
}
