// Base16, Base32, Base64 and percent codecs, and the private link codec.
#include "url/binary_codecs.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host_text/host_text.h"
#include "url/private_link.h"
#include "veltro/url_toolkit.h"

namespace {

// The pointer is valid only while the string lives. Callers pass temporaries, which last until the
// end of the full expression that uses them.
const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

TEST(Base16, EncodeAndDecode) {
  // Encoding writes upper-case hex digits.
  EXPECT_EQ(encode_base16(Bytes(std::string("\x00\xAB", 2)), 2), "00AB");
  EXPECT_EQ(encode_base16(nullptr, 0), "");

  // Either case decodes. An odd last digit is checked but dropped, so "ABC" yields one byte. A
  // failing decode still leaves out sized at one byte per pair.
  const struct {
    const char* text;
    bool ok;
    std::string bytes;
  } cases[] = {
      {"00ab", true, std::string("\x00\xAB", 2)},
      {"ABC", true, "\xAB"},
      {"", true, ""},
      {"0G", false, std::string("\x00", 1)},
      {"g0", false, std::string("\x00", 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out;
    EXPECT_EQ(decode_base16(c.text, std::strlen(c.text), out), c.ok);
    EXPECT_EQ(out, c.bytes);
  }
}

// Only 0-9, A-F and a-f are digits: the seven characters between "9" and
// "A" in ASCII, the letters past F, and bytes whose upper case might be a
// digit in some locale all fail, wherever they stand.
TEST(Base16, EveryOtherCharacterFailsTheDecode) {
  // Every byte value except the 22 digits is tried at each of four positions: 234 × 4 = 936
  // decodes, all expected to fail.
  const std::string digits = "0123456789ABCDEFabcdef";
  for (int c = 0; c < 256; ++c) {
    if (digits.find(static_cast<char>(c)) != std::string::npos) continue;
    for (std::size_t position = 0; position < 4; ++position) {
      std::string text = "A1b2";
      text[position] = static_cast<char>(c);
      std::string out;
      EXPECT_FALSE(decode_base16(text.data(), text.size(), out)) << "byte " << c << " at " << position;
    }
  }
  std::string out;
  EXPECT_FALSE(decode_base16("AB@", 3, out)) << "an unpaired last digit is checked too";
}

TEST(Base16, DecodeResizesWithoutClearing) {
  // out is resized to half of the four characters without being cleared. The first pair, which
  // holds '?', still wrote 0xA0, and the second, which holds G, left the old 'y' in place.
  std::string out = "xyz";
  EXPECT_FALSE(decode_base16("A?G0", 4, out));
  EXPECT_EQ(out, "\xA0y");
}

// Encoding adds no padding: one byte is 8 bits, which fills two 5-bit characters, so "f" is "MY".
TEST(Base32, EncodeAndDecode) {
  const struct {
    std::string bytes;
    const char* text;
  } cases[] = {
      {"f", "MY"}, {"fo", "MZXQ"}, {"foo", "MZXW6"}, {"fooba", "MZXW6YTB"}, {"foobar", "MZXW6YTBOI"}, {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(encode_base32(Bytes(c.bytes), c.bytes.size()), c.text);
    std::string out = "stale";
    EXPECT_TRUE(decode_base32(c.text, std::strlen(c.text), out));
    EXPECT_EQ(out, c.bytes);
  }
  std::string out;
  // Decoding accepts lower case but rejects '=' padding, and rejects '1' because it is outside the
  // alphabet.
  EXPECT_TRUE(decode_base32("my", 2, out));
  EXPECT_EQ(out, "f");
  EXPECT_FALSE(decode_base32("MY======", 8, out));
  EXPECT_FALSE(decode_base32("M1", 2, out));
  EXPECT_EQ(std::string(DefaultBase32Map), "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");
}

TEST(PercentCodec, EncodeUrlAndDecodeUrl) {
  // Space and '.' both become upper-case escapes. The returned string also counts a trailing NUL,
  // so even empty input gives a length of one.
  EXPECT_EQ(encode_url(Bytes("a b"), 3), std::string("a%20b\0", 6));
  EXPECT_EQ(encode_url(Bytes("a.b"), 3), std::string("a%2Eb\0", 6));
  EXPECT_EQ(encode_url(nullptr, 0), std::string(1, '\0'));

  std::string out;
  // Escapes that are cut short or are not hex are copied through unchanged, and the call still
  // succeeds; lower-case hex decodes.
  EXPECT_TRUE(decode_url("%41%4", 5, out));
  EXPECT_EQ(out, "A%4");
  EXPECT_TRUE(decode_url("%e4%zz%", 7, out));
  EXPECT_EQ(out, "\xE4%zz%");
}

TEST(Base64Export, EncodeBufferSizes) {
  char text[8];
  uint32_t size = 4;
  // A buffer that is too small returns -16 and sets size to the need, terminator included: one
  // byte encodes to four characters plus a NUL, so 5.
  EXPECT_EQ(base64_encode(text, &size, Bytes("A"), 1), -16);
  EXPECT_EQ(size, 5u);
  size = 5;
  ASSERT_EQ(base64_encode(text, &size, Bytes("A"), 1), 0);
  // On success, size is the text length without the terminator.
  EXPECT_EQ(size, 4u);
  EXPECT_STREQ(text, "QQ==");

  size = 8;
  // Empty input, null input and a null size pointer all fail with -16.
  EXPECT_EQ(base64_encode(text, &size, Bytes("A"), 0), -16);
  EXPECT_EQ(base64_encode(text, &size, nullptr, 1), -16);
  EXPECT_EQ(base64_encode(text, nullptr, Bytes("A"), 1), -16);
  size = 100;  // a null buffer only asks for the size
  // Four bytes make two groups, which is eight characters plus a NUL, so the need is 9, and the
  // call still returns -16.
  EXPECT_EQ(base64_encode(nullptr, &size, Bytes("abcd"), 4), -16);
  EXPECT_EQ(size, 9u);
}

TEST(Base64Export, DecodeTable) {
  // CRLF and a lone LF are skipped, but a lone CR fails. Text after the padding, an extra '=', a
  // character outside the alphabet or a non-ASCII byte each give -18. "QUJDRA" decodes its
  // complete first group to ABC and drops RA.
  const struct {
    std::string text;
    int64_t status;
    std::string bytes;
  } cases[] = {
      {"QQ==", 0, "A"},
      {"QUI=", 0, "AB"},
      {"QU\r\nJD", 0, "ABC"},
      {"QU\nJD\n", 0, "ABC"},
      {"QQ==QQ==", -18, ""},
      {"QQ===", -18, ""},
      {"QU\rJD", -18, ""},
      {"Q!==", -18, ""},
      {"QQ\xC3\xA9", -18, ""},
      {"QUJDRA", 0, "ABC"},  // an incomplete last group adds nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    unsigned char out[16] = {};
    uint32_t size = sizeof out;
    EXPECT_EQ(base64_decode(out, &size, c.text.data(), static_cast<uint32_t>(c.text.size())), c.status);
    // A failing decode makes no promise about out, so bytes are compared only on success.
    if (c.status == 0) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size), c.bytes);
    }
  }
}

TEST(Base64Export, DecodeBufferSizesAndEmptyInput) {
  unsigned char out[4] = {};
  uint32_t size = 2;
  // A two-byte buffer is refused with -16, because four characters need 4 × 3 / 4 = 3 bytes.
  EXPECT_EQ(base64_decode(out, &size, "QQ==", 4), -16);
  EXPECT_EQ(size, 3u);  // the need counts the padding
  size = 3;
  EXPECT_EQ(base64_decode(out, &size, "QQ==", 4), 0);
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(out[0], 'A');

  size = 4;
  EXPECT_EQ(base64_decode(out, &size, "\r\n\n", 3), 0);
  EXPECT_EQ(size, 4u);  // nothing counted: the size is left alone
  // Null text or a zero length fails with -18, where the encoder fails with -16.
  EXPECT_EQ(base64_decode(out, &size, nullptr, 4), -18);
  EXPECT_EQ(base64_decode(out, &size, "QQ==", 0), -18);
}

// The link is the scheme prefix followed by the Base64 of the URL framed by AA and ZZ; the wide
// encoder yields the same characters, widened.
TEST(PrivateLink, EncodeWrapsTheUrl) {
  std::string expected;
  qv::crypto::base64::encode("AAhttp://a/bZZ", expected);
  EXPECT_EQ(veltro_url_t<char>::encode("http://a/b"), "veltro://" + expected);
  EXPECT_EQ(veltro_url_t<wchar_t>::encode("http://a/b"),
            std::wstring(L"veltro://") + std::wstring(expected.begin(), expected.end()));

  qv::set_last_error(0);
  EXPECT_EQ(veltro_url_t<char>::encode(""), "");
  // Empty or null narrow input sets the error code shown here. The wide encoder returns empty for
  // empty input and leaves the last error at 0.
  EXPECT_EQ(qv::get_last_error(), 20100001u);
  qv::set_last_error(0);
  EXPECT_EQ(veltro_url_t<char>::encode(nullptr), "");
  EXPECT_EQ(qv::get_last_error(), 20100001u);
  qv::set_last_error(0);
  EXPECT_EQ(veltro_url_t<wchar_t>::encode(""), L"");
  EXPECT_EQ(qv::get_last_error(), 0u);
}

TEST(PrivateLink, DecodeInvertsEncode) {
  // Non-ASCII bytes and query characters survive the round trip at both character widths.
  for (const char* url : {"http://a/b", "ftp://u:p@h:21/\xE4\xB8\xAD.zip?x=1&y=2", "x"}) {
    SCOPED_TRACE(url);
    const std::string link = veltro_url_t<char>::encode(url);
    EXPECT_EQ(veltro_url_t<char>::decode(link.c_str()), url);
    const std::wstring wide_link = veltro_url_t<wchar_t>::encode(url);
    EXPECT_EQ(veltro_url_t<wchar_t>::decode(wide_link.c_str()), url);
  }
  std::string upper_scheme = veltro_url_t<char>::encode("http://a/");
  // The scheme is matched in any letter case.
  upper_scheme.replace(0, 6, "VELTRO");
  EXPECT_EQ(veltro_url_t<char>::decode(upper_scheme.c_str()), "http://a/");
}

TEST(PrivateLink, AnythingElseDecodesToEmpty) {
  std::string no_markers;
  qv::crypto::base64::encode("http://a/b", no_markers);
  std::string only_markers;
  qv::crypto::base64::encode("AAZZ", only_markers);
  // Each of these decodes to empty: no text, the bare prefix, a plain URL, a body without the
  // AA/ZZ frame, a frame with nothing inside, invalid Base64 and a misspelled scheme.
  for (const std::string& link : {std::string(""), std::string("veltro://"), std::string("http://a/b"),
                                 "veltro://" + no_markers, "veltro://" + only_markers,
                                 std::string("veltro://!!!!"), std::string("veltr://QUFhWlo=")}) {
    SCOPED_TRACE(link);
    EXPECT_EQ(veltro_url_t<char>::decode(link.c_str()), "");
  }
  EXPECT_EQ(veltro_url_t<char>::decode(nullptr), "");
  EXPECT_EQ(veltro_url_t<wchar_t>::decode(nullptr), "");
}
