// ed2k links: ed2k_file_link and parse_ed2k_url_u.
#include "url/ed2k_file_link.h"

#include <gtest/gtest.h>

#include <cstring>

#include "veltro/url_toolkit.h"

namespace {

const std::wstring kHash = L"000102030405060708090A0B0C0D0E0F";
const std::wstring kHash2 = L"FFEEDDCCBBAA99887766554433221100";
const std::wstring kRoot = L"AAAQEAYEAUDAOCAJBIFQYDIOB4IBCEQT";  // bytes 0..19 in Base32

ed2k_hash HashOf(int first) {
  ed2k_hash hash;
  for (int i = 0; i < 16; ++i) hash.bytes[i] = static_cast<unsigned char>(first + i);
  return hash;
}

std::wstring Link(const std::wstring& name, const std::wstring& size, const std::wstring& hash,
                  const std::wstring& rest = L"/") {
  return L"ed2k://|file|" + name + L"|" + size + L"|" + hash + L"|" + rest;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace

TEST(Ed2kLink, MainFields) {
  const struct {
    std::wstring link;
    bool ok;
    const wchar_t* name;
    std::uint64_t size;
  } cases[] = {
      {Link(L"a.txt", L"100", kHash), true, L"a.txt", 100},
      {L"ED2K://|FILE|a.txt|100|" + kHash + L"|/", true, L"a.txt", 100},
      {L"ed2k://%7Cfile%7Cx%7C5%7C" + kHash + L"%7C/", true, L"x", 5},
      {L"ed2k://%7cfile%7cx%7c5%7c" + kHash + L"%7c/", false, nullptr, 0},
      {L"ed2k://||file||a||7||" + kHash + L"||/", true, L"a", 7},
      {Link(L"a", L"0", kHash), false, nullptr, 0},
      {Link(L"a", L"1125899906842625", kHash), false, nullptr, 0},
      {Link(L"a", L"1125899906842624", kHash), true, L"a", 1125899906842624ull},
      {Link(L"a", L"5000000000", kHash), true, L"a", 5000000000ull},
      {Link(L"a", L"-1", kHash), false, nullptr, 0},
      {Link(L"a", L"100", kHash.substr(1)), false, nullptr, 0},
      {Link(L"a", L"100", kHash + L"0"), false, nullptr, 0},
      // A malformed file hash fails like a malformed part or root hash.
      {Link(L"a", L"100", kHash.substr(0, 10) + L"G" + kHash.substr(11)), false, nullptr, 0},
      // So does any other character that is not a hexadecimal digit.
      {Link(L"a", L"100", kHash.substr(0, 10) + L":" + kHash.substr(11)), false, nullptr, 0},
      {Link(L"a", L"100", kHash.substr(0, 31) + L"@"), false, nullptr, 0},
      {Link(L"a", L"100", L"?" + kHash.substr(1)), false, nullptr, 0},
      {Link(L"a", L"100", kHash, L"p=" + kHash.substr(0, 20) + L";" + kHash.substr(21) + L"|/"), false, nullptr, 0},
      {L"ed2k://|file|a|100|", false, nullptr, 0},
      {L"http://|file|a|100|" + kHash + L"|/", false, nullptr, 0},
      {L"ed2k://|server|a|100|" + kHash + L"|/", false, nullptr, 0},
      // Names: escaped UTF-8 is decoded, characters a file name may not hold
      // become "_", escapes next to other non-ASCII text stay.
      {Link(L"%E4%B8%AD.txt", L"1", kHash), true, L"\x4E2D.txt", 1},
      {Link(L"a%3Fb", L"1", kHash), true, L"a_b", 1},
      {Link(L"\x00E9%20b", L"1", kHash), true, L"\x00E9%20b", 1},
      {Link(L"..%2F..%2Fetc%2Fx", L"1", kHash), true, L".._.._etc_x", 1},
      {Link(L"a:b*c", L"1", kHash), true, L"a_b_c", 1},
      {Link(L"a%00b", L"1", kHash), true, L"a", 1},
      {Link(L"%FF%FE", L"1", kHash), true, L"%FF%FE", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.link));
    ed2k_file_link link(L"nil", 0, ed2k_hash());
    ASSERT_EQ(link.create_from_ed2k_url(c.link), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(link.get_file_name(), c.name);
    EXPECT_EQ(link.get_file_size(), c.size);
    EXPECT_EQ(link.get_file_hash(), HashOf(0));
  }
}

TEST(Ed2kLink, OptionalFields) {
  ed2k_file_link link(L"nil", 0, ed2k_hash());
  ASSERT_TRUE(link.create_from_ed2k_url(
      Link(L"a", L"9", kHash, L"h=" + kRoot + L"|p=" + kHash + L":" + kHash2 +
                                   L"|s=http://m/x?p=1|/|sources,1.2.3.4:4662,5.6.7.8:0x10,h:070|/")));
  ed2k_root_hash root;
  for (int i = 0; i < 20; ++i) root.bytes[i] = static_cast<unsigned char>(i);
  EXPECT_EQ(link.get_root_hash(), root);
  ASSERT_EQ(link.get_part_hash().size(), 2u);
  EXPECT_EQ(link.get_part_hash()[0], HashOf(0));
  EXPECT_EQ(link.get_part_hash()[1].bytes[0], 0xFF);
  // "p=" inside the mirror URL's query does not make it part hashes.
  EXPECT_EQ(link.get_http_url(), L"http://m/x?p=1");
  const std::vector<ed2k_file_link::source> sources{{"1.2.3.4", 4662}, {"5.6.7.8", 16}, {"h", 56}};
  EXPECT_EQ(link.get_source_list(), sources);
}

TEST(Ed2kLink, RejectedOptionalFields) {
  for (const std::wstring& rest : {L"h=" + kRoot.substr(1) + L"|/", std::wstring(L"p=|/"),
                                  L"p=" + kHash + L":" + kHash.substr(2) + L"|/",
                                  std::wstring(L"/|sources,abc|/")}) {
    SCOPED_TRACE(Narrow(rest));
    ed2k_file_link link(L"nil", 0, ed2k_hash());
    EXPECT_FALSE(link.create_from_ed2k_url(Link(L"a", L"9", kHash, rest)));
  }
  ed2k_file_link link(L"nil", 0, ed2k_hash());
  EXPECT_TRUE(link.create_from_ed2k_url(Link(L"a", L"9", kHash, L"sources|x=1|/")));
  EXPECT_TRUE(link.get_source_list().empty());
}

TEST(Ed2kLink, Rebuild) {
  ed2k_file_link link(L"a b", 5, ed2k_hash());
  std::string narrow;
  EXPECT_TRUE(link.get_ed2k_url(narrow, 0));
  EXPECT_EQ(narrow, "ed2k://|file|a b|5|" + std::string(32, '0') + "|/");
  link.add_source("h", 80);
  link.get_ed2k_url(narrow, ED2K_URL_SOURCES);
  EXPECT_EQ(narrow.substr(narrow.size() - 17), "|/|sources,h:80|/");

  ed2k_file_link parsed(L"nil", 0, ed2k_hash());
  const std::wstring full = Link(L"\x4E2D", L"9", kHash, L"h=" + kRoot + L"|p=" + kHash + L":" + kHash2 +
                                                             L"|s=http://m/|/|sources,h:80|/");
  ASSERT_TRUE(parsed.create_from_ed2k_url(full));
  std::wstring wide;
  parsed.get_ed2k_url(wide, ED2K_URL_ROOT_HASH | ED2K_URL_PART_HASHES | ED2K_URL_HTTP_URL | ED2K_URL_SOURCES);
  EXPECT_EQ(wide, full);
  parsed.get_ed2k_url(narrow, ED2K_URL_HTTP_URL);
  EXPECT_EQ(narrow, "ed2k://|file|\xE4\xB8\xAD|9|" + Narrow(kHash) + "|s=http://m/|/");
}

TEST(Ed2kLink, SecondParseAppendsToTheLists) {
  ed2k_file_link link(L"nil", 0, ed2k_hash());
  const std::wstring text = Link(L"a", L"9", kHash, L"p=" + kHash + L"|/");
  ASSERT_TRUE(link.create_from_ed2k_url(text));
  ASSERT_TRUE(link.create_from_ed2k_url(text));
  EXPECT_EQ(link.get_part_hash().size(), 2u);
}

TEST(Ed2kExport, FillsTheRecord) {
  const std::wstring long_name(2000, L'n');
  const std::wstring text = Link(long_name, L"5000000000", kHash);
  ed2k_url_info info;
  std::memset(&info, 0x55, sizeof info);
  ASSERT_EQ(parse_ed2k_url_u(text.data(), text.size(), &info), 0);
  EXPECT_EQ(info.file_size, 5000000000.0);
  EXPECT_EQ(std::wstring(info.file_name, 1024), long_name.substr(0, 1024));
  const unsigned char* raw = reinterpret_cast<const unsigned char*>(&info);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(raw[4104 + i], i);

  const std::wstring short_text = Link(L"ab", L"1", kHash);
  ASSERT_EQ(parse_ed2k_url_u(short_text.data(), short_text.size(), &info), 0);
  EXPECT_EQ(std::wstring(info.file_name), L"ab");
  EXPECT_EQ(info.file_name[1023], L'\0');
}

TEST(Ed2kExport, FailuresLeaveTheRecordAlone) {
  ed2k_url_info info;
  std::memset(&info, 0x55, sizeof info);
  const std::wstring bad = Link(L"a", L"0", kHash);
  EXPECT_EQ(parse_ed2k_url_u(bad.data(), bad.size(), &info), -1);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&info)[0], 0x55);
  EXPECT_EQ(parse_ed2k_url_u(nullptr, 3, &info), -11);
  EXPECT_EQ(parse_ed2k_url_u(bad.data(), bad.size(), nullptr), -11);
}

TEST(Ed2kHelpers, Table) {
  std::string narrow = "aXbXX";
  string_replace(narrow, "X", "XX");
  EXPECT_EQ(narrow, "aXXbXXXX");
  std::wstring wide = L"%7C%7C";
  string_replace(wide, L"%7C", L"|");
  EXPECT_EQ(wide, L"||");
  EXPECT_TRUE(is_all_ansi_char(L""));
  EXPECT_TRUE(is_all_ansi_char(L"abc\x7F"));
  EXPECT_FALSE(is_all_ansi_char(L"ab\x0080"));
  EXPECT_EQ(char2hex(0xAB), "AB");
  EXPECT_EQ(utf8_2_hexstr("a\xE4\xB8\xAD b"), "a%E4%B8%AD b");
}
