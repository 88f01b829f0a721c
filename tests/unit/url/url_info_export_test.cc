// parse_url_u, url_info_to_str_u and is_support_schema through their records.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "veltro/url_toolkit.h"

namespace {

std::wstring Part(const wchar_t* field, uint64_t length) { return std::wstring(field, length); }

class UrlInfoExport : public ::testing::Test {
 protected:
  void SetUp() override { std::memset(info.get(), 0x55, sizeof(url_info)); }

  int64_t Parse(const std::wstring& url, uint32_t code_page = 0) {
    return parse_url_u(url.data(), url.size(), code_page, info.get());
  }

  std::unique_ptr<url_info> info{new url_info};
};

}  // namespace

TEST_F(UrlInfoExport, FillsEveryField) {
  ASSERT_EQ(Parse(L"ftp://us%65r:p%40ss@host.example:2121/d/f.bin?q=1#x", 936), 0);
  EXPECT_EQ(Part(info->schema, info->schema_length), L"ftp://");
  EXPECT_EQ(Part(info->user, info->user_length), L"user");
  EXPECT_EQ(Part(info->password, info->password_length), L"p@ss");
  EXPECT_EQ(Part(info->host, info->host_length), L"host.example");
  EXPECT_EQ(info->port, 2121u);
  EXPECT_EQ(Part(info->path, info->path_length), L"/d/f.bin?q=1");
  EXPECT_EQ(info->code_page, 936u);
}

TEST_F(UrlInfoExport, Statuses) {
  EXPECT_EQ(Parse(L"gopher://h/"), -1);
  EXPECT_EQ(Parse(L"http://h:8x/"), -9);
  EXPECT_EQ(Parse(L"no scheme"), -9);
  EXPECT_EQ(parse_url_u(nullptr, 3, 0, info.get()), -11);
  EXPECT_EQ(parse_url_u(L"http://h/", 9, 0, nullptr), -11);
  // The empty URL parses as the null URL, whose scheme is unknown.
  EXPECT_EQ(Parse(L""), -1);
}

TEST_F(UrlInfoExport, PartTooLongForItsField) {
  EXPECT_EQ(Parse(L"http://" + std::wstring(256, L'h') + L"/"), 0);
  EXPECT_EQ(info->host_length, 256u);

  std::memset(info.get(), 0, sizeof(url_info));
  EXPECT_EQ(Parse(L"http://" + std::wstring(257, L'h') + L"/p"), -4);
  // The parts before the host are written, the host and what follows not.
  EXPECT_EQ(info->schema_length, 7u);
  EXPECT_EQ(info->host_length, 0u);
  EXPECT_EQ(info->port, 0u);

  EXPECT_EQ(Parse(L"http://h/" + std::wstring(2047, L'p')), 0);
  EXPECT_EQ(info->path_length, 2048u);
  EXPECT_EQ(Parse(L"http://h/" + std::wstring(2048, L'p')), -4);
  EXPECT_EQ(Parse(L"http://" + std::wstring(257, L'u') + L"@h/"), -4);
}

TEST_F(UrlInfoExport, RebuildsTheUrl) {
  ASSERT_EQ(Parse(L"HTTPS://u:p%40@H:443/x?y#z"), 0);
  wchar_t text[64];
  std::fill(std::begin(text), std::end(text), L'#');
  const std::wstring expected = L"HTTPS://u:p%40@H/x?y";

  size_t capacity = expected.size() - 1;
  EXPECT_EQ(url_info_to_str_u(text, &capacity, info.get()), -4);
  EXPECT_EQ(capacity, expected.size() - 1);
  EXPECT_EQ(text[0], L'#');

  capacity = expected.size();
  ASSERT_EQ(url_info_to_str_u(text, &capacity, info.get()), 0);
  EXPECT_EQ(std::wstring(text, capacity), expected);
  EXPECT_EQ(text[capacity], L'#');  // no terminator is written
}

TEST_F(UrlInfoExport, RebuildRejectsBadRecords) {
  ASSERT_EQ(Parse(L"http://h/"), 0);
  wchar_t text[64];
  size_t capacity = 64;
  EXPECT_EQ(url_info_to_str_u(nullptr, &capacity, info.get()), -11);
  EXPECT_EQ(url_info_to_str_u(text, nullptr, info.get()), -11);
  EXPECT_EQ(url_info_to_str_u(text, &capacity, nullptr), -11);
  info->host_length = 257;
  EXPECT_EQ(url_info_to_str_u(text, &capacity, info.get()), -4);
  info->host_length = 1;
  info->path_length = 1u << 20;
  EXPECT_EQ(url_info_to_str_u(text, &capacity, info.get()), -4);
  // Port 0 marks a record without a URL: its text is empty.
  info->path_length = 1;
  info->port = 0;
  capacity = 64;
  EXPECT_EQ(url_info_to_str_u(text, &capacity, info.get()), 0);
  EXPECT_EQ(capacity, 0u);
}

TEST(IsSupportSchema, Table) {
  const struct {
    const char* schema;
    uint32_t supported;
  } cases[] = {
      {"http://", 1}, {"HTTPS://", 1}, {"ftp://", 1},   {"ftps://", 1}, {"mms://", 1},  {"mmst://", 1},
      {"rtsp://", 1}, {"rtspt://", 1}, {"peer://", 0},  {"http", 0},    {"gopher://", 0}, {"", 0},
  };
  for (const auto& c : cases) {
    uint32_t flag = 7;
    EXPECT_EQ(is_support_schema(c.schema, std::strlen(c.schema), &flag), 0) << c.schema;
    EXPECT_EQ(flag, c.supported) << c.schema;
  }
  uint32_t flag = 7;
  EXPECT_EQ(is_support_schema(nullptr, 4, &flag), -11);
  EXPECT_EQ(is_support_schema("http://", 7, nullptr), -11);
  EXPECT_EQ(flag, 7u);
}
