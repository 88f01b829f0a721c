// LinuxShell::CompareStr and GetTaskTypeFromUrl.
#include "helper/linux_shell.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(CompareStr, OrdersByTheCollationOfTheEnvironmentLocale) {
  // Fixing LC_ALL to C makes the expected order plain byte order, whatever locale the machine has.
  setenv("LC_ALL", "C", 1);
  EXPECT_LT(LinuxShell::CompareStr("apple", "banana"), 0);
  EXPECT_GT(LinuxShell::CompareStr("banana", "apple"), 0);
  EXPECT_EQ(LinuxShell::CompareStr("same", "same"), 0);
  // Byte order in the C locale: upper case sorts first.
  EXPECT_GT(LinuxShell::CompareStr("a", "B"), 0);
  // Removes the override so the C locale does not carry into later tests.
  unsetenv("LC_ALL");
}

TEST(CompareStrDeathTest, MissingStringStopsWithAnAssertion) {
  // The message must name the argument that was null, so each side is checked on its own.
  EXPECT_DEATH(LinuxShell::CompareStr(nullptr, "x"), "linux_shell:42: .*v1 != NULL");
  EXPECT_DEATH(LinuxShell::CompareStr("x", nullptr), "linux_shell:43: .*v2 != NULL");
}

TEST(GetTaskTypeFromUrl, EveryUrlIsClassZero) {
  for (const char* url : {"http://example.test/file.zip", "magnet:?xt=urn:btih:0123",
                          "ed2k://|file|a.bin|10|0123456789ABCDEF0123456789ABCDEF|/", "",
                          "not a url"}) {
    // Streaming the URL names the failing input; the empty and malformed strings must also give 0.
    EXPECT_EQ(LinuxShell::GetTaskTypeFromUrl(url), 0) << url;
  }
}
