// LIKE escaping, replacement, hex conversion and bounded text fields.
#include <gtest/gtest.h>

#include <cstring>

#include "Storage/storage_manager.h"
#include "Storage/storage_text.h"

namespace {

// Each wildcard, bracket, parenthesis, ampersand and slash is prefixed with '/', and a quote
// becomes /''. The escape turns into "/" only when something was escaped and stays "?" otherwise.
TEST(EscapeSqliteTest, EscapesLikeWildcardsAndQuotesWithSlash) {
  struct Case {
    const char* text;
    const char* escaped;
    const char* escape_after;  // starting from "?"
  };
  const Case cases[] = {
      {"100%_done", "100/%/_done", "/"},
      {"abc123", "abc123", "?"},
      {"a/b", "a//b", "/"},
      {"it's", "it/''s", "/"},
      {"[x](y)&z", "/[x/]/(y/)/&z", "/"},
      {"//%", "/////%", "/"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    std::string escape = "?";
    storage::EscapeSqlite(text, escape);
    EXPECT_EQ(text, c.escaped) << c.text;
    EXPECT_EQ(escape, c.escape_after) << c.text;
  }
}

// Replacing X with XX ends after one pass. An empty replacement deletes, and an empty pattern
// leaves the text as it was.
TEST(ReplaceTest, ReplacesEveryOccurrenceWithoutRescanningInsertedText) {
  std::string text = "aXbXc";
  storage::Replace(text, "X", "XX");
  EXPECT_EQ(text, "aXXbXXc");
  EXPECT_EQ(StorageManager::ReplaceSqlString("A $E$ B $E$", "$E$", ""), "A  B ");
  std::string unchanged = "abc";
  storage::Replace(unchanged, "", "z");
  EXPECT_EQ(unchanged, "abc");
}

// Hex digits of either case are accepted, and the byte count is returned. Empty text, odd length
// or a non-hex digit gives 0.
TEST(HexTest, ConvertsBothWaysAndRejectsBadText) {
  unsigned char buffer[4] = {};
  EXPECT_EQ(storage::HexStringToByte("0a1B", buffer, sizeof buffer), 2u);
  EXPECT_EQ(buffer[0], 0x0A);
  EXPECT_EQ(buffer[1], 0x1B);
  for (const char* bad : {"", "abc", "0g", "zz00"}) {
    EXPECT_EQ(storage::HexStringToByte(bad, buffer, sizeof buffer), 0u) << bad;
  }
  // Five pairs do not fit the four-byte buffer, so nothing counts as converted.
  EXPECT_EQ(storage::HexStringToByte("0011223344", buffer, sizeof buffer), 0u);  // more pairs than room
  const unsigned char bytes[] = {0x00, 0x0F, 0xA0, 0xFF};
  // Output is upper case, and a null source gives an empty string.
  EXPECT_EQ(storage::ByteToHexString(bytes, 4), "000FA0FF");
  EXPECT_EQ(storage::ByteToHexString(nullptr, 4), "");
}

// A size of 4 holds three bytes of text. Copying stops at the first NUL, and null clears the
// field.
TEST(BoundedTextTest, KeepsAtMostSizeMinusOneBytesUpToTheFirstNul) {
  BoundedText<4> field;
  field.Assign("abcdef");
  EXPECT_EQ(field.str(), "abc");
  field.Assign(std::string("a\0b", 3));
  EXPECT_EQ(field.str(), "a");
  field.Assign(nullptr);
  EXPECT_TRUE(field.empty());
}

// A five-byte buffer receives four characters and a terminator. A null source leaves an empty
// string, and a null destination is ignored.
TEST(CopyMemoryStringTest, ZeroFillsAndCopiesAtMostCapacityMinusOne) {
  char buffer[5];
  std::memset(buffer, 'x', sizeof buffer);
  storage::CopyMemoryString(buffer, sizeof buffer, "abcdefg");
  EXPECT_STREQ(buffer, "abcd");
  storage::CopyMemoryString(buffer, sizeof buffer, nullptr);
  EXPECT_STREQ(buffer, "");
  storage::CopyMemoryString(nullptr, 5, "abc");  // nothing to do, no crash
}

}  // namespace
