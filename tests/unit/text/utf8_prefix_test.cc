#include "text/utf8_prefix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct PrefixCase {
  const char* text;
  size_t limit;
  const char* expected;
};

TEST(Utf8PrefixLength, KeepsTheLongestPrefixOfWholeCharacters) {
  const PrefixCase cases[] = {
      {"abcdef", 10, "abcdef"},
      {"abcdef", 6, "abcdef"},
      {"abcdef", 3, "abc"},
      {"abcdef", 0, ""},
      {"a\xC3\xA9z", 2, "a"},  // é would be cut in half
      {"a\xC3\xA9z", 3, "a\xC3\xA9"},
      {"\xE4\xB8\xAD\xE6\x96\x87", 5, "\xE4\xB8\xAD"},  // 中文, second cut
      {"\xE4\xB8\xAD\xE6\x96\x87", 4, "\xE4\xB8\xAD"},
      {"\xF0\x9F\x98\x80!", 3, ""},  // a 4-byte emoji does not fit
      {"\xF0\x9F\x98\x80!", 4, "\xF0\x9F\x98\x80"},
      {"\x80\x80" "abc", 1, ""},  // stray continuation bytes never end a cut
  };
  for (const PrefixCase& c : cases) {
    size_t length = qv::text::utf8_prefix_length(c.text, std::strlen(c.text), c.limit);
    EXPECT_EQ(std::string(c.text, length), c.expected) << c.text << " limit " << c.limit;
  }
}

TEST(Utf8PrefixLength, AnEmojiRunFillsTheBudgetExactly) {
  // "ab" and 100 emoji: 254 bytes hold "ab" and 63 of them, 253 only 62.
  std::string text = "ab";
  for (int i = 0; i < 100; ++i) text += "\xF0\x9F\x98\x80";
  EXPECT_EQ(qv::text::utf8_prefix_length(text.data(), text.size(), 254), 254u);
  EXPECT_EQ(qv::text::utf8_prefix_length(text.data(), text.size(), 255), 254u);
  EXPECT_EQ(qv::text::utf8_prefix_length(text.data(), text.size(), 253), 250u);
}

}  // namespace
