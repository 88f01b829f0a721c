// xstringutil: the small string helpers.
#include "url/xstringutil.h"

#include <gtest/gtest.h>

#include <climits>

using namespace xstringutil;

TEST(XStringUtil, PrefixAndSuffix) {
  EXPECT_TRUE(IsBeginWith(L"magnet:?x", 9, L"magnet:?"));
  EXPECT_FALSE(IsBeginWith(L"MAGNET:?x", 9, L"magnet:?"));
  EXPECT_FALSE(IsBeginWith(L"magnet:?x", 7, L"magnet:?"));
  EXPECT_FALSE(IsBeginWith(nullptr, 9, L"m"));
  EXPECT_TRUE(IsBeginWith(L"", 0, L""));
  EXPECT_TRUE(IsEndWith("file.txt", 8, ".txt"));
  EXPECT_FALSE(IsEndWith("file.txt", 7, ".txt"));
  EXPECT_FALSE(IsEndWith("txt", 3, ".txt"));
}

TEST(XStringUtil, GetLine) {
  std::string line = "untouched";
  EXPECT_EQ(GetLine("ab\ncd", 5, line), 3);
  EXPECT_EQ(line, "ab\n");
  line = "untouched";
  EXPECT_EQ(GetLine("ab\ncd", 2, line), 0);
  EXPECT_EQ(GetLine(nullptr, 5, line), 0);
  EXPECT_EQ(GetLine("ab\n", 0, line), 0);
  EXPECT_EQ(line, "untouched");
}

TEST(XStringUtil, Trimming) {
  std::string text = " \t a b \t";
  EXPECT_EQ(TrimLeft(text), "a b \t");
  EXPECT_EQ(TrimRight(text), "a b");
  text = " \t ";
  EXPECT_EQ(TrimRight(text), "");
  text = "file.txt.txt";
  EXPECT_EQ(TrimRight(text, ".txt"), "file.txt");
  text = "a.txt.b";
  EXPECT_EQ(TrimRight(text, ".txt"), "a.txt.b");
}

TEST(XStringUtil, Splitting) {
  std::string dir = "-", file = "-";
  SplitNetPathFile("a/b/c", dir, file);
  EXPECT_EQ(dir + " " + file, "a/b/ c");
  dir = file = "-";
  SplitNetPathFile("a/b/", dir, file);
  EXPECT_EQ(dir + " " + file, "a/b/ -");
  dir = file = "-";
  SplitNetPathFile("abc", dir, file);
  EXPECT_EQ(dir + " " + file, "- abc");

  std::string base = "-", ext = "-";
  SplitFileName("x.tar.gz", base, ext);
  EXPECT_EQ(base + " " + ext, "x.tar gz");
  base = ext = "-";
  SplitFileName("x.", base, ext);
  EXPECT_EQ(base + " " + ext, "x -");
  base = ext = "-";
  SplitFileName("x", base, ext);
  EXPECT_EQ(base + " " + ext, "x -");
}

TEST(XStringUtil, WindowsFileNames) {
  EXPECT_FALSE(IsValidWindowsFileName(""));
  EXPECT_FALSE(IsValidWindowsFileName(std::string(216, 'a')));
  EXPECT_TRUE(IsValidWindowsFileName(std::string(215, 'a')));
  for (char c : std::string("\\/:*?\"<>|")) {
    EXPECT_FALSE(IsValidWindowsFileName(std::string("a") + c + "b")) << c;
  }
}

TEST(XStringUtil, Int64Conversions) {
  const struct {
    const char* text;
    bool ok;
    std::int64_t value;
  } cases[] = {
      {"-42", true, -42}, {"0", true, 0},     {"-", true, 0},    {"+1", false, 7},
      {" 1", false, 7},   {"1a", false, 7},   {"", false, 7},    {"9223372036854775807", true, INT64_MAX},
      {"18446744073709551615", true, -1},     // wraps modulo 2^64
  };
  for (const auto& c : cases) {
    std::int64_t out = 7;
    EXPECT_EQ(StringToInt64(c.text, out), c.ok) << c.text;
    EXPECT_EQ(out, c.value) << c.text;
  }
  EXPECT_EQ(Int64ToString(0), "0");
  EXPECT_EQ(Int64ToString(-42), "-42");
  EXPECT_EQ(Int64ToString(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(Int64ToString(INT64_MAX), "9223372036854775807");
}

TEST(XStringUtil, BitsAndEscapes) {
  const unsigned char a = 0x41;
  const unsigned char ff00[] = {0xFF, 0x00};
  EXPECT_EQ(Data2BitString(&a, 8), "01000001");
  EXPECT_EQ(Data2BitString(&a, 3), "010");
  EXPECT_EQ(Data2BitString(ff00, 10), "1111111100");
  EXPECT_EQ(Data2BitString(nullptr, 8), "");
  EXPECT_EQ(Data2BitString(&a, 0), "");

  const std::string text = "a b/\xC3\xA9";
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  EXPECT_EQ(EscapeString(bytes, static_cast<int>(text.size())), "a%20b%2F%C3%A9");
  EXPECT_EQ(EscapePath(bytes, static_cast<int>(text.size())), "a%20b/%c3%a9");
  EXPECT_EQ(EscapePath(reinterpret_cast<const unsigned char*>("-_.!~*()\0"), 9), "-_.!~*()%00");
  EXPECT_EQ(EscapeString(bytes, 0), "");

  EXPECT_EQ(UnescapeString("a+b%41"), "a bA");
  EXPECT_EQ(UnescapeString("abc%4"), "");
  EXPECT_EQ(UnescapeString("%zz"), "");
  EXPECT_EQ(UnescapeString("%e4"), "\xE4");

  const unsigned char hex[] = {0x0A, 0xFF};
  EXPECT_EQ(DataToHexString(hex, 2, ":"), "0a:ff:");
  EXPECT_EQ(DataToHexString(hex, 0, ":"), "");
}
