// url_object: scheme classification, parsing and rebuilding.
#include "url/url_object.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
  const wchar_t* url;
  const wchar_t* schema;
  const wchar_t* user;
  const wchar_t* password;
  const wchar_t* host;
  std::uint32_t port;
  const wchar_t* path;
  const wchar_t* rebuilt;
};

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace

TEST(UrlObjectParse, Table) {
  const ParseCase cases[] = {
      {L" \t http://h/a", L"http://", L"", L"", L"h", 80, L"/a", L"http://h/a"},
      {L"http://h", L"http://", L"", L"", L"h", 80, L"/", L"http://h/"},
      {L"HTTP://H:80/x", L"HTTP://", L"", L"", L"H", 80, L"/x", L"HTTP://H/x"},
      {L"ftps://h:990/f", L"ftps://", L"", L"", L"h", 990, L"/f", L"ftps://h:990/f"},
      {L"http://a@b@h/p", L"http://", L"a@b", L"", L"h", 80, L"/p", L"http://a%40b:@h/p"},
      {L"ftp://us%65r:p%40ss%3Aw@h/", L"ftp://", L"user", L"p@ss:w", L"h", 21, L"/",
       L"ftp://user:p%40ss%3Aw@h/"},
      {L"http://u:@h/", L"http://", L"u", L"", L"h", 80, L"/", L"http://u:@h/"},
      {L"http://h:/p", L"http://", L"", L"", L"h", 0, L"/p", L""},
      {L"http://h?x=1", L"http://", L"", L"", L"h?x=1", 80, L"/", L"http://h?x=1/"},
      {L"http://h/a?b=1#frag", L"http://", L"", L"", L"h", 80, L"/a?b=1", L"http://h/a?b=1"},
      {L"peer://h:3077/", L"peer://", L"", L"", L"h", 3077, L"/", L"peer://h/"},
      {L"x-custom://h/p", L"x-custom://", L"", L"", L"h", 80, L"/p", L"x-custom://h/p"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(Narrow(c.url));
    url_object url;
    ASSERT_TRUE(url_object::parse_url(c.url, 0, url));
    EXPECT_EQ(url.schema, c.schema);
    EXPECT_EQ(url.user, c.user);
    EXPECT_EQ(url.password, c.password);
    EXPECT_EQ(url.host, c.host);
    EXPECT_EQ(url.port, c.port);
    EXPECT_EQ(url.path, c.path);
    EXPECT_EQ(url.to_string(), c.rebuilt);
  }
}

TEST(UrlObjectParse, Rejects) {
  for (const wchar_t* text : {L"http://h:8x/", L"http:///p", L"://h/", L"h/p", L"http://h:-1/",
                             // The first colon of the host part starts the port.
                             L"https://[::1]/"}) {
    SCOPED_TRACE(Narrow(text));
    url_object url = url_object::null_url();
    EXPECT_FALSE(url_object::parse_url(text, 0, url));
  }
}

TEST(UrlObjectParse, EmptyUrlIsTheNullUrl) {
  url_object url;
  url.host = L"old";
  url.port = 8;
  ASSERT_TRUE(url_object::parse_url(L"", 0, url));
  EXPECT_EQ(url.host, L"");
  EXPECT_EQ(url.port, 0u);
  EXPECT_EQ(url.to_string(), L"");
}

TEST(UrlObjectParse, UserInformationIsDecodedInTheCodePage) {
  url_object url;
  ASSERT_TRUE(url_object::parse_url(L"ftp://%D6%D0:%E4%B8%AD@h/", 936, url));
  EXPECT_EQ(url.user, L"\x4E2D");
  ASSERT_TRUE(url_object::parse_url(L"ftp://%D6%D0:%E4%B8%AD@h/", 0, url));
  EXPECT_EQ(url.password, L"\x4E2D");
  // Text with a character above U+007F counts as decoded already.
  ASSERT_TRUE(url_object::parse_url(L"ftp://\x00E9%41@h/", 0, url));
  EXPECT_EQ(url.user, L"\x00E9%41");
}

TEST(UrlObjectSchema, TypesAndDefaultPorts) {
  const struct {
    const wchar_t* text;
    SCHEMA_TYPE type;
    std::uint32_t port;
  } cases[] = {
      {L"http://", SCHEMA_HTTP, 80},      {L"FTP://", SCHEMA_FTP, 21},
      {L"mms://", SCHEMA_MMS, 1755},      {L"Https://", SCHEMA_HTTPS, 443},
      {L"mmst://", SCHEMA_MMST, 1755},    {L"peer://", SCHEMA_PEER, 3077},
      {L"rtsp://", SCHEMA_RTSP, 554},     {L"rtspt://", SCHEMA_RTSPT, 554},
      {L"ftps://", SCHEMA_FTPS, 21},      {L"http", SCHEMA_UNKNOWN, 80},
      {L"http:/", SCHEMA_UNKNOWN, 80},    {L"gopher://", SCHEMA_UNKNOWN, 80},
      {L"http://x", SCHEMA_UNKNOWN, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    EXPECT_EQ(url_object::schema_type_for(c.text), c.type);
    EXPECT_EQ(url_object::default_port_for(c.type), c.port);
  }
  EXPECT_EQ(url_object::default_port_for(static_cast<SCHEMA_TYPE>(9)), 80u);
}

TEST(UrlObject, TrimPreSpace) {
  std::string narrow = " \t a b ";
  url_object::trim_pre_space(narrow);
  EXPECT_EQ(narrow, "a b ");
  std::wstring wide = L" \t\t ";
  url_object::trim_pre_space(wide);
  EXPECT_EQ(wide, L"");
}
