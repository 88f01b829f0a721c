// qv::text::string_utility_t: splitting and case-insensitive search.
#include "text/string_utility.h"

#include <gtest/gtest.h>

using qv::text::string_utility_t;

TEST(SplitString, Table) {
  struct Case {
    const char* text;
    const char* delimiter;
    bool keep_empty;
    std::vector<std::string> pieces;
  };
  // With keep_empty false, every empty piece is dropped. With true, leading and inner empties stay
  // but a trailing one does not, so "a,,b," gives three pieces and "," gives one empty piece.
  // Delimiters match left to right without overlap, which leaves ":b" from "a:::b".
  const Case cases[] = {
      {"a,,b,", ",", false, {"a", "b"}},
      {"a,,b,", ",", true, {"a", "", "b"}},
      {",a", ",", true, {"", "a"}},
      {",a", ",", false, {"a"}},
      {"a::b", "::", false, {"a", "b"}},
      {"a:::b", "::", false, {"a", ":b"}},
      {"abc", ",", false, {"abc"}},
      {",", ",", true, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + c.delimiter);
    // The stale entry must be gone: a split that finds pieces replaces the output, and its return
    // equals the piece count.
    std::vector<std::string> out{"stale"};
    EXPECT_EQ(string_utility_t<char>::split_string(c.text, c.delimiter, out, c.keep_empty),
              c.pieces.size());
    EXPECT_EQ(out, c.pieces);
  }
}

// Empty text, or a null or empty delimiter, returns 0 before the output is touched.
TEST(SplitString, NothingToSplitLeavesTheOutputAlone) {
  std::vector<std::string> out{"kept"};
  EXPECT_EQ(string_utility_t<char>::split_string("", ",", out, true), 0u);
  EXPECT_EQ(string_utility_t<char>::split_string("a,b", nullptr, out, true), 0u);
  EXPECT_EQ(string_utility_t<char>::split_string("a,b", "", out, true), 0u);
  EXPECT_EQ(out, std::vector<std::string>{"kept"});
}

TEST(FindNocase, PointsIntoTheHaystack) {
  const wchar_t* haystack = L"Hello World";
  EXPECT_EQ(string_utility_t<wchar_t>::find_nocase(haystack, L"WORLD"), haystack + 6);
  EXPECT_EQ(string_utility_t<wchar_t>::find_nocase(haystack, L"hello world!"), nullptr);
  // Unlike strstr, an empty needle finds nothing.
  EXPECT_EQ(string_utility_t<wchar_t>::find_nocase(haystack, L""), nullptr);
  EXPECT_EQ(string_utility_t<wchar_t>::find_nocase(nullptr, L"a"), nullptr);
  // Only the single-byte range folds.
  EXPECT_EQ(string_utility_t<wchar_t>::find_nocase(L"\x0414", L"\x0434"), nullptr);
}

// Only the sign of the result matters, and the count argument has no effect: "abcX" and "ABCY"
// still differ after three equal characters.
TEST(CompareNocase, ThreeWayAndTheCountIsIgnored) {
  EXPECT_EQ(string_utility_t<char>::compare_nocase("ABC", "abc"), 0);
  EXPECT_LT(string_utility_t<char>::compare_nocase("abc", "ABD"), 0);
  EXPECT_GT(string_utility_t<wchar_t>::compare_nocase(L"b", L"A"), 0);
  EXPECT_NE(string_utility_t<char>::compare_nocase("abcX", "ABCY", 3), 0);
  EXPECT_EQ(string_utility_t<wchar_t>::compare_nocase(L"Straße", L"STRAßE", 1), 0);
}
