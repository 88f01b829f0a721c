// The masks keep everything but the secret, so a masked line still says
// what happened.
#include "Common/secret_mask.h"

#include <gtest/gtest.h>

namespace {

TEST(SecretMask, UrlPasswordIsMaskedAndTheRestKept) {
  struct Case {
    const char* url;
    const char* masked;
  } cases[] = {
      {"http://user:pass@host/file?x=1", "http://user:***@host/file?x=1"},
      {"ftp://user:p:a:s:s@127.0.0.1:2121/dir/", "ftp://user:***@127.0.0.1:2121/dir/"},
      {"http://user:pa@ss@host:8080", "http://user:***@host:8080"},
      {"https://user:@host/", "https://user:***@host/"},
      {"http://user@host:8080/a", "http://user@host:8080/a"},
      {"http://host:8080/a@b:c", "http://host:8080/a@b:c"},
      {"http://host/?u=a:b@c", "http://host/?u=a:b@c"},
      {"user:pass@host/x", "user:***@host/x"},
      {"magnet:?xt=urn:btih:0123", "magnet:?xt=urn:btih:0123"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(veltro::MaskUrlPassword(c.url), c.masked) << c.url;
}

TEST(SecretMask, CookieValuesAreMaskedAndTheirNamesKept) {
  struct Case {
    const char* cookies;
    const char* masked;
  } cases[] = {
      {"session=abc123", "session=***"},
      {"a=1; b=2;c=3", "a=***; b=***;c=***"},
      {"token=x=y==", "token=***"},
      {"lonevalue", "***"},
      {"a=1; ", "a=***; "},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(veltro::MaskCookieValues(c.cookies), c.masked) << c.cookies;
}

TEST(SecretMask, CredentialHeadersAreMaskedWhateverTheirCase) {
  EXPECT_EQ(veltro::MaskHeaderValue("Authorization", "Bearer abc"), "***");
  EXPECT_EQ(veltro::MaskHeaderValue("proxy-authorization", "Basic abc"), "***");
  EXPECT_EQ(veltro::MaskHeaderValue("COOKIE", "a=1"), "***");
  EXPECT_EQ(veltro::MaskHeaderValue("X-Request-Id", "42"), "42");
  EXPECT_EQ(veltro::MaskHeaderValue("Authorization-Hint", "visible"), "visible");
  EXPECT_EQ(veltro::MaskSecret("hunter2"), "***");
  EXPECT_EQ(veltro::MaskSecret(""), "");
}

}  // namespace
