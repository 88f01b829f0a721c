// Magnet links: bt_magnet_url_parser and parse_magnet_url_u.
#include "url/bt_magnet_url_parser.h"

#include <gtest/gtest.h>

#include "url/binary_codecs.h"
#include "veltro/url_toolkit.h"

namespace {

// Forty hex digits that spell kHash, in mixed case so that both digit cases are read.
const std::wstring kHex = L"0123456789abcdef0123456789ABCDEF01234567";
const std::string kHash("\x01\x23\x45\x67\x89\xAB\xCD\xEF\x01\x23\x45\x67\x89\xAB\xCD\xEF\x01\x23\x45\x67", 20);

// 20 bytes are 160 bits, which is exactly 32 Base32 characters with no padding.
std::wstring Base32OfHash() {
  const std::string text = encode_base32(reinterpret_cast<const unsigned char*>(kHash.data()), 20);
  return std::wstring(text.begin(), text.end());
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// Status and hash from the exported function.
std::pair<int64_t, std::string> ParseExported(const std::wstring& link) {
  // The hash is zeroed first, so a failing parse is expected to leave all 20 bytes at zero rather
  // than a partial hash.
  unsigned char hash[20] = {};
  const int64_t status = parse_magnet_url_u(link.data(), link.size(), hash);
  return {status, std::string(reinterpret_cast<char*>(hash), 20)};
}

}  // namespace

TEST(MagnetLink, InfoHashForms) {
  const std::string zero(20, '\0');
  // Only lower-case "magnet:" and "urn:btih:" are accepted, followed by 40 hex or 32 Base32
  // digits. A key may carry a .1 suffix, and empty parameters are skipped. An exact topic of
  // another kind fails the whole link, even when a good one follows.
  const struct {
    std::wstring link;
    int64_t status;
    std::string hash;
  } cases[] = {
      {L"magnet:?xt=urn:btih:" + kHex, 0, kHash},
      {L"magnet:?xt=urn:btih:" + Lower(kHex), 0, kHash},
      {L"magnet:?xt=urn:btih:" + Base32OfHash(), 0, kHash},
      // Base32 in lower case is the same hash, not a zero one.
      {L"magnet:?xt=urn:btih:" + Lower(Base32OfHash()), 0, kHash},
      {L"magnet:?xt.1=urn:btih:" + kHex + L"&dn=x", 0, kHash},
      {L"magnet:?dn=x&&xt=urn:btih:" + kHex + L"&", 0, kHash},
      {L"magnet:?xt=urn:btih:ABC", -1, zero},
      {L"MAGNET:?xt=urn:btih:" + kHex, -1, zero},
      {L"magnet:?dn=a&tr=b", -1, zero},
      {L"magnet:?xt=urn:sha1:ABC&xt=urn:btih:" + kHex, -1, zero},
      {L"magnet:?xt=URN:BTIH:" + kHex, -1, zero},
      {L"magnet:?", -1, zero},
      {L"", -1, zero},
      // A digit outside the alphabet does not leave a partly read hash.
      {L"magnet:?xt=urn:btih:0123456789G" + kHex.substr(11), -1, zero},
      {L"magnet:?xt=urn:btih:" + Base32OfHash().substr(0, 31) + L"1", -1, zero},
      {L"magnet:?xt=urn:btih:" + kHex.substr(0, 39) + L"\x00E9", -1, zero},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.link.begin(), c.link.end()));
    const auto result = ParseExported(c.link);
    EXPECT_EQ(result.first, c.status);
    EXPECT_EQ(result.second, c.hash);
  }
}

TEST(MagnetLink, LaterExactTopicReplacesTheHash) {
  const std::wstring other(40, L'F');
  const auto result = ParseExported(L"magnet:?xt=urn:btih:" + kHex + L"&xt=urn:btih:" + other);
  EXPECT_EQ(result.first, 0);
  // The second topic wins: forty F digits decode to twenty 0xFF bytes.
  EXPECT_EQ(result.second, std::string(20, '\xFF'));
}

TEST(MagnetLink, DisplayNameAndTrackers) {
  // Values are percent-decoded once, so %253A becomes %3A and %2520 becomes a space. The later
  // dn.2 replaces the first name, and x=y is ignored.
  bt_magnet_url_parser parser(L"magnet:?xt=urn:btih:" + kHex +
                              L"&dn=%41%42&tr=udp%253A%252F%252Fh&tr.1=a%2520b&dn.2=%E4%B8%AD&x=y");
  ASSERT_TRUE(parser.parse_magnet_url());
  EXPECT_TRUE(parser.hash_found);
  // The decoded bytes E4 B8 AD become three wide characters with the same values, not one UTF-8
  // character.
  EXPECT_EQ(parser.display_name, L"\x00E4\x00B8\x00AD");
  EXPECT_EQ(parser.trackers, (std::vector<std::wstring>{L"udp%3A%2F%2Fh", L"a b"}));
}

TEST(MagnetLink, NullArguments) {
  unsigned char hash[20];
  // A null link gives -1, the same as a bad one, but a null hash buffer gives -11.
  EXPECT_EQ(parse_magnet_url_u(nullptr, 5, hash), -1);
  EXPECT_EQ(parse_magnet_url_u(L"magnet:?", 8, nullptr), -11);
}

// The pieces replace the stale output. Leading and inner empties are kept but a trailing one is
// not, and empty text yields no pieces.
TEST(MagnetLink, DivideString) {
  const struct {
    const wchar_t* text;
    std::vector<std::wstring> pieces;
  } cases[] = {
      {L"a&b", {L"a", L"b"}},
      {L"&a&&b&", {L"", L"a", L"", L"b"}},
      {L"", {}},
      {L"&", {L""}},
  };
  for (const auto& c : cases) {
    std::vector<std::wstring> out{L"stale"};
    bt_magnet_url_parser::divide_string(c.text, L'&', out);
    EXPECT_EQ(out, c.pieces);
  }
}
