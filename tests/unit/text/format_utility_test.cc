// qv::text::format_utility_t: numbers to text and back, size labels.
#include "text/format_utility.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using Narrow = qv::text::format_utility_t<char>;
using Wide = qv::text::format_utility_t<wchar_t>;

TEST(FormatUtility, ToString) {
  // Floating values come out with six fixed decimals, as the expected strings here and for 0.25
  // show.
  EXPECT_EQ(Narrow::to_string(1.5f), "1.500000");
  EXPECT_EQ(Narrow::to_string(-42), "-42");
  EXPECT_EQ(Narrow::to_string(4294967295u), "4294967295");
  // The minimum long long is written as -max - 1 because 9223372036854775808 does not fit a signed
  // literal.
  EXPECT_EQ(Narrow::to_string(-9223372036854775807L - 1), "-9223372036854775808");
  EXPECT_EQ(Wide::to_string(18446744073709551615UL), L"18446744073709551615");
  EXPECT_EQ(Wide::to_string(-42), L"-42");
  EXPECT_EQ(Wide::to_string(0.25), L"0.250000");
}

// The wide formatter's 128-character buffer cannot hold DBL_MAX; the digits
// must still all be there.
TEST(FormatUtility, WideDoubleTooLongForTheBufferKeepsAllDigits) {
  const std::wstring text = Wide::to_string(DBL_MAX);
  // DBL_MAX in fixed notation has 309 integer digits, a point and six decimals: 309 + 1 + 6 = 316.
  EXPECT_EQ(text.size(), 316u);
  EXPECT_EQ(text.substr(0, 6), L"179769");
}

TEST(FormatUtility, TextToNumbers) {
  // Leading spaces are skipped and reading stops at the first non-digit; text with no digits
  // yields 0.
  EXPECT_EQ(Narrow::str_to_uint32(" 42abc"), 42u);
  EXPECT_EQ(Narrow::str_to_uint32("abc"), 0u);
  // The narrow and wide signed parsers differ. The narrow one reads only decimal, so "0x10" stops
  // at the x and "010" is ten. The wide one takes the base from the prefix, giving 16 and 8.
  EXPECT_EQ(Narrow::str_to_sint32("0x10"), 0);
  EXPECT_EQ(Narrow::str_to_sint32("010"), 10);
  EXPECT_EQ(Wide::str_to_sint32(L"0x10"), 16);
  EXPECT_EQ(Wide::str_to_sint32(L"010"), 8);
  EXPECT_EQ(Narrow::str_to_sint64("-9000000000"), -9000000000LL);
  EXPECT_EQ(Wide::str_to_sint64(L"-5"), -5);
  EXPECT_EQ(Wide::str_to_uint64(L"18446744073709551615"), 18446744073709551615ULL);
  EXPECT_FLOAT_EQ(Narrow::str_to_float32("2.5"), 2.5f);
  EXPECT_DOUBLE_EQ(Wide::str_to_float64(L"-0.125"), -0.125);
  EXPECT_EQ(Narrow::str_to_uint32(nullptr), 0u);
}

TEST(FormatUtility, StrToBool) {
  // True means "true" in any letter case, or exactly "1"; a trailing space, "yes" or "2" reads as
  // false.
  for (const char* text : {"TRUE", "True", "true", "1"}) EXPECT_TRUE(Narrow::str_to_bool(text)) << text;
  for (const char* text : {"yes", "0", "", "true "}) EXPECT_FALSE(Narrow::str_to_bool(text)) << text;
  EXPECT_TRUE(Wide::str_to_bool(L"tRuE"));
  EXPECT_FALSE(Wide::str_to_bool(L"2"));
}

TEST(FormatUtility, KiloFormat) {
  const struct {
    double bytes;
    const char* label;
  } cases[] = {
      {0, "0B"},
      {1024, "1024B"},
      {1025, "1.00KB"},
      {1536, "1.50KB"},
      {1048577, "1.00MB"},
      {1073741824, "1024.00MB"},
      {1099511627776.0 * 3, "3.00TB"},
      {-1, ""},
      {NAN, ""},
  };
  // Each unit is kept until the value is strictly above 1024 of it. So 1024 bytes stay "1024B",
  // 1025 becomes "1.00KB", and 2^30 bytes stay "1024.00MB". Negative and NaN input give an empty
  // label.
  for (const auto& c : cases) {
    EXPECT_EQ(Narrow::kilo_format(c.bytes), c.label) << c.bytes;
    const std::string label = c.label;
    // The labels are ASCII, so widening them byte by byte gives the text the wide formatter is
    // expected to return.
    EXPECT_EQ(Wide::kilo_format(c.bytes), std::wstring(label.begin(), label.end())) << c.bytes;
  }
}
