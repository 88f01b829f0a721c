#include "kernel/byte_text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct PrefixCase {
  const char* text;
  size_t limit;
  const char* expected;
};

TEST(Utf8PrefixLength, NeverSplitsACharacter) {
  const PrefixCase cases[] = {
      {"abcdef", 10, "abcdef"},
      {"abcdef", 3, "abc"},
      {"abcdef", 0, ""},
      {"a\xC3\xA9z", 2, "a"},                   // é would be cut in half
      {"a\xC3\xA9z", 3, "a\xC3\xA9"},
      {"\xE4\xB8\xAD\xE6\x96\x87", 5, "\xE4\xB8\xAD"},  // 中文, second cut
      {"\xE4\xB8\xAD\xE6\x96\x87", 4, "\xE4\xB8\xAD"},
      {"\xF0\x9F\x98\x80!", 3, ""},             // a 4-byte emoji does not fit
      {"\xF0\x9F\x98\x80!", 4, "\xF0\x9F\x98\x80"},
  };
  for (const PrefixCase& c : cases) {
    size_t length = Utf8PrefixLength(c.text, std::strlen(c.text), c.limit);
    EXPECT_EQ(std::string(c.text, length), c.expected) << c.text << " limit " << c.limit;
  }
}

TEST(ByteToHexString, UpperCaseHighNibbleFirst) {
  const unsigned char bytes[] = {0x00, 0x0A, 0x1B, 0xFF, 0x90};
  EXPECT_EQ(ByteToHexString(bytes, 5), "000A1BFF90");
  EXPECT_EQ(ByteToHexString(bytes, 0), "");
  EXPECT_EQ(ByteToHexString(nullptr, 20), "");
}

}  // namespace
