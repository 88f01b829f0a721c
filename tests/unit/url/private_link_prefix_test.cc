// The one test for "is this a private link": the scheme, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "url/private_link.h"

namespace {

TEST(PrivateLinkPrefix, OnlyTheExactSchemeAtTheStartCounts) {
  const struct {
    std::string text;
    bool expected;
  } cases[] = {
      {"veltro://QUFodHRwOi8vYS9iWlo=", true},
      {"veltro://", true},  // the prefix alone still routes to the decoder, which refuses it
      {"VELTRO://QUFodHRwOi8vYS9iWlo=", false},
      {"veltro:/x", false},
      {"veltro", false},
      {" veltro://x", false},
      {"http://veltro://", false},
      {"", false},
      {std::string("veltro:/\0/", 10), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(veltro_url_t<char>::is_private_link(c.text), c.expected) << c.text;
    EXPECT_EQ(veltro_url_t<char>::is_private_link(c.text.data(), c.text.size()), c.expected) << c.text;
  }
}

}  // namespace
