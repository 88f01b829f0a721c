// File names derived from URLs: parse_filename_u and url_object::file_name_for.
#include <gtest/gtest.h>

#include "url/url_object.h"
#include "veltro/url_toolkit.h"

namespace {

std::wstring FileNameOf(const std::wstring& url, std::uint32_t code_page = 0) {
  wchar_t buffer[512];
  size_t capacity = 512;
  const int64_t status = parse_filename_u(buffer, &capacity, url.data(), url.size(), code_page);
  EXPECT_EQ(status, 0);
  return status == 0 ? std::wstring(buffer, capacity) : L"<error>";
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace

TEST(ParseFilename, Table) {
  const struct {
    const wchar_t* url;
    const wchar_t* name;
  } cases[] = {
      {L"http://h/dir/file.zip?x=1", L"file.zip"},
      {L"http://h/dir/", L"index.html"},
      {L"http://h", L"h"},
      {L"http://h/a%20b.zip", L"a b.zip"},
      {L"http://h/a%2Fb.zip", L"b.zip"},
      {L"http://h/a%5Cb.zip", L"b.zip"},
      {L"http://h/x%3Ay.txt", L"x_y.txt"},
      {L"http://h/%22%22name", L"name"},
      {L"http://h/file%3F.zip", L"file_"},
      {L"http://h/%3F%3F", L"index.html"},
      {L"http://h/\x00E9%20.zip", L"\x00E9%20.zip"},
      {L"http://h/file.zip  ", L"file.zip"},
      {L"http://h/%E4%B8%AD%E6%96%87.txt", L"\x4E2D\x6587.txt"},
      {L"http://h/a%7Cb%2A.zip%0D%09", L"a_b_.zip_"},  // the tab is trailing blank
      // A decoded NUL must not survive into the name: it would cut the name
      // short for whoever creates the file.
      {L"http://h/setup.exe%00.txt", L"setup.exe_.txt"},
      {L"http://h/%00%00a", L"a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.url));
    EXPECT_EQ(FileNameOf(c.url), c.name);
  }
}

TEST(ParseFilename, CodePageOfTheCaller) {
  EXPECT_EQ(FileNameOf(L"http://h/%D6%D0.txt", 936), L"\x4E2D.txt");
  // 0 and all bits set name no code page: UTF-8.
  EXPECT_EQ(FileNameOf(L"http://h/%E4%B8%AD", 0xFFFFFFFFu), L"\x4E2D");
}

TEST(FileNameFor, QuerySeparators) {
  const struct {
    const wchar_t* text;
    const wchar_t* name;
  } cases[] = {
      {L"a?b&c", L"a_"},
      {L"get?url=x/y.zip?", L"y.zip_"},
      {L"dl/get?x=1&y=2/z", L"get_"},
      {L"a/b&c?d", L"b"},
      {L"", L"index.html"},
      {L"  \t", L"index.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    EXPECT_EQ(url_object::file_name_for(c.text, 0), c.name);
  }
}

TEST(FileNameFor, FilePosition) {
  EXPECT_EQ(url_object::get_file_pos(L"a/b/c"), 3u);
  EXPECT_EQ(url_object::get_file_pos(L"a/b?c/d"), 1u);
  EXPECT_EQ(url_object::get_file_pos(L"a/b?url=c/d"), 9u);
  EXPECT_EQ(url_object::get_file_pos(L"a\\b"), 1u);
  EXPECT_EQ(url_object::get_file_pos(L"abc"), std::wstring::npos);
}

TEST(ParseFilename, BufferAndPointers) {
  const std::wstring url = L"http://h/file.zip";
  wchar_t buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), L'#');
  size_t capacity = 7;  // one less than "file.zip"
  EXPECT_EQ(parse_filename_u(buffer, &capacity, url.data(), url.size(), 0), -4);
  EXPECT_EQ(capacity, 7u);
  EXPECT_EQ(buffer[0], L'#');
  capacity = 8;
  EXPECT_EQ(parse_filename_u(buffer, &capacity, url.data(), url.size(), 0), 0);
  EXPECT_EQ(std::wstring(buffer, capacity), L"file.zip");

  EXPECT_EQ(parse_filename_u(nullptr, &capacity, url.data(), url.size(), 0), -11);
  EXPECT_EQ(parse_filename_u(buffer, nullptr, url.data(), url.size(), 0), -11);
  EXPECT_EQ(parse_filename_u(buffer, &capacity, nullptr, 3, 0), -11);
}

TEST(CodePageDetection, AlwaysNone) {
  unsigned int code_page = 77;
  url_object::detect_codepage("%D6%D0", &code_page);
  EXPECT_EQ(code_page, 0u);
  code_page = 77;
  url_object::detect_codepage("\xD6\xD0", &code_page);
  EXPECT_EQ(code_page, 0u);
  EXPECT_EQ(url_object::get_code_page("x"), 0u);
  EXPECT_EQ(make_upper(L"abz\x00E9-Q"), L"ABZ\x00E9-Q");
}
