// The response parsers on tables of well-formed and hostile values.
#include "http_response_fields.h"

#include <gtest/gtest.h>

using namespace veltro_engine;

namespace {

// A valid line is "HTTP/" in either case with a version, one space and exactly three digits.
// Anything else gives 0, including two or four digits, a double space, a missing version or
// another protocol.
TEST(HttpResponseFieldsTest, StatusLines) {
  const struct {
    const char* line;
    int status;
  } cases[] = {
      {"HTTP/1.1 206 Partial Content\r\n", 206}, {"HTTP/2 200", 200}, {"http/1.0 404 Not Found", 404},
      {"HTTP/1.1 99 Odd", 0},    {"HTTP/1.1 2000 x", 0},  {"HTTP/1.1  200", 0}, {"HTTP/ 200", 0},
      {"ICY 200 OK", 0},         {"HTTP/1.1 20", 0},      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseStatusLine(c.line), c.status) << c.line;
}

TEST(HttpResponseFieldsTest, ContentRanges) {
  const struct {
    const char* value;
    bool ok;
    int64_t first, last, total;
  } cases[] = {
      {"bytes 0-99/100", true, 0, 99, 100},
      {"bytes 100-199/*", true, 100, 199, -1},
      {"bytes */5000", true, -1, -1, 5000},
      {"  bytes 5-5/6 ", true, 5, 5, 6},
      {"bytes 5-4/10", false, 0, 0, 0},                      // first after last
      {"bytes 0-100/100", false, 0, 0, 0},                   // last past the end
      {"bytes -5-10/20", false, 0, 0, 0},                    // negative
      {"bytes +5-10/20", false, 0, 0, 0},
      {"bytes 0-99999999999999999999/1", false, 0, 0, 0},    // overflow
      {"bytes 0-9/10 trailing", false, 0, 0, 0},
      {"bytes */*", false, 0, 0, 0},
      {"items 0-9/10", false, 0, 0, 0},
      {"bytes0-9/10", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    ContentRange range;
    EXPECT_EQ(ParseContentRange(c.value, &range), c.ok) << c.value;
    // Fields are compared only when parsing succeeds.
    if (!c.ok) continue;
    EXPECT_EQ(range.first, c.first) << c.value;
    EXPECT_EQ(range.last, c.last) << c.value;
    EXPECT_EQ(range.total, c.total) << c.value;
  }
}

// filename* wins when its charset is UTF-8 or ISO-8859-1 and its escapes decode; ISO-8859-1 byte
// A3 is re-encoded as UTF-8 C2 A3. Otherwise the plain filename is used. Backslash escapes are
// undone, only the part after the last '/' or '\' is kept, and an unterminated quote gives empty
// text.
TEST(HttpResponseFieldsTest, ContentDispositionNames) {
  const struct {
    const char* value;
    const char* name;
  } cases[] = {
      {"attachment; filename=\"report.pdf\"", "report.pdf"},
      {"attachment; filename=plain.txt", "plain.txt"},
      {"attachment; filename=\"a \\\"quoted\\\" name\"", "a \"quoted\" name"},
      {"attachment; filename=\"fallback.txt\"; filename*=UTF-8''%E2%82%AC%20rates.txt", "\xE2\x82\xAC rates.txt"},
      {"attachment; filename*=iso-8859-1'en'%A3%20rates.txt", "\xC2\xA3 rates.txt"},
      {"attachment; filename*=KOI8-R''x.txt; filename=\"kept.txt\"", "kept.txt"},  // unknown charset
      {"attachment; filename*=UTF-8''bad%zzname; filename=\"kept.txt\"", "kept.txt"},
      {"attachment; filename=\"../../etc/passwd\"", "passwd"},
      {"attachment; filename=\"C:\\\\Windows\\\\evil.dll\"", "evil.dll"},
      {"attachment; filename=\"unterminated", ""},
      {"inline", ""},
      {"attachment; name=\"field\"", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileNameFromContentDisposition(c.value), c.name) << c.value;
}

TEST(HttpResponseFieldsTest, HeaderLines) {
  std::string name, value;
  // The value is trimmed of blanks and the CRLF. A line needs a colon and a non-empty name.
  ASSERT_TRUE(SplitHeaderLine("ETag:  \"abc\" \r\n", &name, &value));
  EXPECT_EQ(name, "ETag");
  EXPECT_EQ(value, "\"abc\"");
  EXPECT_FALSE(SplitHeaderLine("no colon here", &name, &value));
  EXPECT_FALSE(SplitHeaderLine(": empty name", &name, &value));
}

}  // namespace
