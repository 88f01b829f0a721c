// qv::text::transcode: the iconv conversions and the tstring wrappers.
#include "text/transcode.h"

#include <gtest/gtest.h>

namespace tc = qv::text::transcode;

namespace {

std::string Utf8Of(const std::wstring& wide) {
  std::string out;
  tc::Unicode_to_UTF8(wide.data(), static_cast<unsigned int>(wide.size()), out);
  return out;
}

}  // namespace

TEST(Transcode, NullOrEmptyInputEmptiesTheOutput) {
  std::string narrow = "stale";
  tc::Unicode_to_UTF8(nullptr, 5, narrow);
  EXPECT_EQ(narrow, "");
  narrow = "stale";
  tc::Unicode_to_UTF8(L"abc", 0, narrow);
  EXPECT_EQ(narrow, "");
  std::wstring wide = L"stale";
  tc::GBK_to_Unicode(nullptr, 3, wide);
  EXPECT_EQ(wide, L"");
}

// Characters above U+FFFF take four UTF-8 bytes each: all ten must survive.
TEST(Transcode, UnicodeToUtf8KeepsEveryCharacterAboveTheBasicPlane) {
  std::wstring emoji;
  for (int i = 0; i < 10; ++i) emoji.push_back(static_cast<wchar_t>(0x1F600 + i));
  const std::string utf8 = Utf8Of(emoji);
  ASSERT_EQ(utf8.size(), 40u);

  std::wstring back;
  tc::UTF8_to_Unicode(utf8.data(), static_cast<unsigned int>(utf8.size()), back);
  EXPECT_EQ(back, emoji);
}

TEST(Transcode, RoundTripsThroughEachEncoding) {
  const std::wstring chinese = L"\x4E2D\x6587 abc";  // "中文 abc"
  std::string gbk;
  tc::Unicode_to_GBK(chinese.data(), static_cast<unsigned int>(chinese.size()), gbk);
  EXPECT_EQ(gbk, "\xD6\xD0\xCE\xC4 abc");
  std::wstring from_gbk;
  tc::GBK_to_Unicode(gbk.data(), static_cast<unsigned int>(gbk.size()), from_gbk);
  EXPECT_EQ(from_gbk, chinese);

  std::string utf8;
  tc::GBK_to_UTF8(gbk.data(), static_cast<unsigned int>(gbk.size()), utf8);
  EXPECT_EQ(utf8, Utf8Of(chinese));
  std::string gbk_again;
  tc::UTF8_to_GBK(utf8.data(), static_cast<unsigned int>(utf8.size()), gbk_again);
  EXPECT_EQ(gbk_again, gbk);

  const std::wstring latin = L"caf\x00E9 \x20AC";  // "café €"
  std::string ansi;
  tc::Unicode_to_ANSI(latin.data(), static_cast<unsigned int>(latin.size()), ansi);
  EXPECT_EQ(ansi, "caf\xE9 \x80");
  std::wstring from_ansi;
  tc::ANSI_to_Unicode(ansi.data(), static_cast<unsigned int>(ansi.size()), from_ansi);
  EXPECT_EQ(from_ansi, latin);
}

// One GBK byte (0x80, the euro sign) grows to three UTF-8 bytes.
TEST(Transcode, GbkToUtf8KeepsTextThatGrowsThreefold) {
  const std::string euros(8, '\x80');
  std::string utf8;
  tc::GBK_to_UTF8(euros.data(), static_cast<unsigned int>(euros.size()), utf8);
  EXPECT_EQ(utf8.size(), 24u);
}

TEST(Transcode, StopsAtAnInvalidSequenceOrNul) {
  std::wstring wide;
  const char invalid[] = "ab\xFF" "cd";
  tc::UTF8_to_Unicode(invalid, 5, wide);
  EXPECT_EQ(wide, L"ab");

  const char with_nul[] = {'a', 'b', '\0', 'c', 'd'};
  tc::GBK_to_Unicode(with_nul, 5, wide);
  EXPECT_EQ(wide, L"ab");

  // Surrogates, overlong forms and the old forms of values above U+10FFFF
  // (which iconv alone would read) are not UTF-8 either.
  for (const char* bad : {"\xED\xA0\x80", "\xC0\xAF", "\xF4\x90\x80\x80", "\xF7\xBF\xBF\xBF",
                          "\xF8\x88\x80\x80\x80", "\xFD\xBF\xBF\xBF\xBF\xBF"}) {
    const std::string text = std::string("a\xC3\xA9") + bad + "b";
    tc::UTF8_to_Unicode(text.data(), static_cast<unsigned int>(text.size()), wide);
    EXPECT_EQ(wide, L"a\x00E9") << text;
  }
}

// Wide text from outside may hold values that are no characters: UTF-8
// output ends before the first of them and is always well-formed (iconv
// itself would write values above U+10FFFF as five- or six-byte forms).
TEST(Transcode, UnicodeToUtf8StopsBeforeAValueThatIsNoCharacter) {
  const struct {
    wchar_t bad;
  } cases[] = {{static_cast<wchar_t>(0x110000)}, {static_cast<wchar_t>(0x205FFF)},
               {static_cast<wchar_t>(0x7FFFFFFF)}, {static_cast<wchar_t>(0xD800)},
               {static_cast<wchar_t>(0xDFFF)},     {static_cast<wchar_t>(-1)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.bad));
    const std::wstring text = std::wstring(L"a\x00E9") + c.bad + L"b";
    EXPECT_EQ(Utf8Of(text), "a\xC3\xA9");
  }
  EXPECT_EQ(Utf8Of(std::wstring(1, static_cast<wchar_t>(0x10FFFF))), "\xF4\x8F\xBF\xBF");
}

TEST(Transcode, NarrowTstringCopiesWhereNoConversionIsNeeded) {
  const char with_nul[] = {'a', 'b', '\0', 'c', 'd'};
  std::string copied;
  tc::tstring_to_GBK(with_nul, 5, copied);
  EXPECT_EQ(copied, std::string(with_nul, 5));
  tc::ANSI_to_tstring(with_nul, 5, copied);
  EXPECT_EQ(copied, std::string(with_nul, 5));

  std::wstring wide_copy;
  tc::tstring_to_Unicode(L"x\0y", 3, wide_copy);
  EXPECT_EQ(wide_copy, std::wstring(L"x\0y", 3));
}

TEST(Transcode, TstringWrappersPickTheConversionByCharacterType) {
  std::string narrow;
  tc::tstring_to_UTF8("\xD6\xD0", 2, narrow);  // narrow tstring is GBK
  EXPECT_EQ(narrow, "\xE4\xB8\xAD");
  tc::tstring_to_UTF8(L"\x4E2D", 1, narrow);
  EXPECT_EQ(narrow, "\xE4\xB8\xAD");

  std::wstring wide;
  tc::tstring_to_Unicode("\xE9", 1, wide);  // meets wide text as ANSI
  EXPECT_EQ(wide, L"\x00E9");
  tc::UTF8_to_tstring("\xE4\xB8\xAD", 3, wide);
  EXPECT_EQ(wide, L"\x4E2D");
  tc::UTF8_to_tstring("\xE4\xB8\xAD", 3, narrow);
  EXPECT_EQ(narrow, "\xD6\xD0");
}
