// url_object: character classes and percent decoding and encoding.
#include "url/url_object.h"

#include <gtest/gtest.h>

TEST(UrlEscaping, CharacterClasses) {
  for (char c : std::string("\x01\x1F\x7F \"`#%<>[\\]^{|}~")) EXPECT_TRUE(url_object::need_escape(c)) << int(c);
  for (char c : std::string("aZ09-._!*'()$&+,/:;=?@")) EXPECT_FALSE(url_object::need_escape(c)) << c;
  EXPECT_TRUE(url_object::need_escape('\0'));
  for (char c : std::string("$&+,/:;=?@")) EXPECT_TRUE(url_object::is_reserved(c)) << c;
  for (char c : std::string("a%#-")) EXPECT_FALSE(url_object::is_reserved(c)) << c;
  EXPECT_FALSE(url_object::need_escape(static_cast<wchar_t>(0x00E9)));
  EXPECT_FALSE(url_object::is_reserved(static_cast<wchar_t>(0x012F)));  // low byte is '/'
  EXPECT_FALSE(url_object::need_escape(static_cast<wchar_t>(-1)));
  EXPECT_TRUE(url_object::is_alpha(L'q'));
  EXPECT_FALSE(url_object::is_alpha(static_cast<wchar_t>(0x00E9)));
  EXPECT_TRUE(url_object::is_digit('7'));
}

TEST(UrlEscaping, Decoding) {
  const struct {
    const wchar_t* text;
    const wchar_t* wide_decode;     // reserved characters stay escaped
    const wchar_t* wide_decode_ex;  // every escape decoded
  } cases[] = {
      {L"a%2Fb%20c", L"a%2Fb c", L"a/b c"},
      {L"100%", L"100%", L"100%"},
      {L"%zz", L"%zz", L"%zz"},
      {L"%4", L"%4", L"%4"},
      {L"%%41", L"%A", L"%A"},
      {L"%e4%B8%ad", L"\x00E4\x00B8\x00AD", L"\x00E4\x00B8\x00AD"},
      {L"%3a%40%3F", L"%3a%40%3F", L":@?"},
      {L"%00x", std::wstring(L"\0x", 2).c_str(), nullptr},
  };
  for (const auto& c : cases) {
    const std::wstring text = c.text;
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    if (c.wide_decode_ex == nullptr) {
      EXPECT_EQ(url_object::decode_ex(text), std::wstring(L"\0x", 2));
      continue;
    }
    EXPECT_EQ(url_object::decode(text), c.wide_decode);
    EXPECT_EQ(url_object::decode_ex(text), c.wide_decode_ex);
  }
  EXPECT_EQ(url_object::decode(std::string("a%2Fb%E4%zz")), "a/b\xE4%zz");
  EXPECT_EQ(url_object::decode_ex(std::string("%41%")), "A%");
}

TEST(UrlEscaping, DecodingWithACodePage) {
  EXPECT_EQ(url_object::decode_ex(L"%E4%B8%AD%20x", 0), L"\x4E2D x");
  EXPECT_EQ(url_object::decode_ex(L"%D6%D0", 936), L"\x4E2D");
  EXPECT_EQ(url_object::decode_ex(L"\x4E2D%20", 0), L"\x4E2D%20");
}

TEST(UrlEscaping, EncodeEx) {
  const struct {
    const wchar_t* text;
    const wchar_t* encoded;
  } cases[] = {
      {L"a b/c%41%", L"a%20b%2Fc%41%25"},
      {L"p@ss:w", L"p%40ss%3Aw"},
      {L"\x4E2D~", L"\x4E2D%7E"},
      {L"%4g", L"%254g"},
      {L"\t\"#", L"%09%22%23"},
      {L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(url_object::encode_ex(c.text), c.encoded);
  }
}
