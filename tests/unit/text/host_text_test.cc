// The host-supplied text and error functions of libqv_host_text.
#include "host_text/host_text.h"

#include <gtest/gtest.h>

#include <thread>

TEST(HostText, Utf8RoundTrip) {
  // U+1F600 is held as a single wchar_t, which relies on wchar_t being 32 bits wide.
  const std::wstring wide = L"a\x00E9\x4E2D\x1F600";
  const std::string utf8 = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
  // wstring_2_string and wstring_2_utf8 are both expected to produce UTF-8.
  EXPECT_EQ(wstring_2_string(wide), utf8);
  EXPECT_EQ(wstring_2_utf8(wide), utf8);
  EXPECT_EQ(string_2_wstring(utf8), wide);
  EXPECT_EQ(string_2_wstring("plain"), L"plain");
}

// Each offending byte becomes its own U+FFFD, so the truncated E4 B8 and the overlong C0 AF each
// give two. The literal is split after \x80 because a hex escape would otherwise swallow the b.
TEST(HostText, BadInputBecomesReplacementCharacters) {
  // A stray continuation byte, a truncated sequence, an overlong slash.
  EXPECT_EQ(string_2_wstring("a\x80" "b\xE4\xB8"), L"a\xFFFD" L"b\xFFFD\xFFFD");
  EXPECT_EQ(string_2_wstring("\xC0\xAF"), L"\xFFFD\xFFFD");
  // A lone surrogate and a value outside Unicode.
  EXPECT_EQ(wstring_2_string(std::wstring{L'x', static_cast<wchar_t>(0xD800),
                                          static_cast<wchar_t>(0x110000)}),
            "x\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(HostText, CodePages) {
  EXPECT_EQ(string_to_wstring_with_code_page("\xE4\xB8\xAD", 0), L"\x4E2D");
  // Code page 0 reads UTF-8 just as 65001 does, while 936 and 1252 map bytes by their own tables.
  EXPECT_EQ(string_to_wstring_with_code_page("\xE4\xB8\xAD", 65001), L"\x4E2D");
  EXPECT_EQ(string_to_wstring_with_code_page("\xD6\xD0", 936), L"\x4E2D");
  EXPECT_EQ(string_to_wstring_with_code_page("caf\xE9", 1252), L"caf\x00E9");
  EXPECT_EQ(string_to_wstring_with_code_page("ascii", 12345678), L"ascii");
  // An unknown code page reads UTF-8; a byte a code page lacks gives U+FFFD.
  EXPECT_EQ(string_to_wstring_with_code_page("\xE4\xB8\xAD", 12345678), L"\x4E2D");
  EXPECT_EQ(string_to_wstring_with_code_page("a\xFF" "b", 936), L"a\xFFFD" L"b");
}

TEST(HostText, Base64) {
  const struct {
    const char* input;
    const char* text;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    // out starts non-empty to show that encode replaces its contents rather than appending.
    std::string out = "stale";
    qv::crypto::base64::encode(c.input, out);
    EXPECT_EQ(out, c.text) << c.input;
  }
  std::string out;
  // The length argument keeps the trailing NUL byte, which the pointer-only constructor would
  // drop.
  qv::crypto::base64::encode(std::string("\xFF\xFE\0", 3), out);
  EXPECT_EQ(out, "//4A");
}

TEST(HostText, LastErrorBelongsToTheCallingThread) {
  // The last error is per thread. A new thread starts at 0, its own 9 never reaches the caller,
  // and the caller's 7 survives.
  qv::set_last_error(7);
  std::uint32_t seen_by_other_thread = 1;
  std::thread([&] {
    seen_by_other_thread = qv::get_last_error();
    qv::set_last_error(9);
  }).join();
  EXPECT_EQ(seen_by_other_thread, 0u);
  EXPECT_EQ(qv::get_last_error(), 7u);
}
