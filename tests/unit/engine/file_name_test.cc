// The file-name sanitiser: every name stays one harmless path component.
#include <gtest/gtest.h>

#include "link_names.h"

using namespace veltro_engine;

namespace {

// Separators, control characters (C0, DEL and C1) and bidirectional format marks each become one
// '_', and '.' and '..' become empty. Each byte of invalid UTF-8 becomes '_', so the overlong pair
// C0 AF gives two. Valid multi-byte text such as the euro sign is kept.
TEST(SafeFileNameTest, Table) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"report.pdf", "report.pdf"},
      {"../../etc/passwd", ".._.._etc_passwd"},
      {"/absolute", "_absolute"},
      {".", ""},
      {"..", ""},
      {std::string("nul\0byte", 8), "nul_byte"},
      {"tab\tand\nline", "tab_and_line"},
      {"del\x7f", "del_"},
      {"c1\xC2\x85x", "c1_x"},                        // U+0085
      {"invoice\xE2\x80\xAE" "fdp.exe", "invoice_fdp.exe"},  // U+202E
      {"a\xE2\x81\xA6" "b", "a_b"},                   // U+2066
      {"mark\xE2\x80\x8F", "mark_"},                  // U+200F
      {"bad\xFFutf8", "bad_utf8"},
      {"overlong\xC0\xAF", "overlong__"},
      {"\xE2\x82\xAC rates.txt", "\xE2\x82\xAC rates.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(SafeFileName(c.in), c.out) << c.in;
}

TEST(SafeFileNameTest, LongNamesAreShortenedKeepingTheExtension) {
  const std::string stem(300, 'a');
  std::string name = SafeFileName(stem + ".iso");
  // The 304-byte name is cut to kMaxFileNameBytes by shortening the stem, not the extension.
  EXPECT_EQ(name.size(), kMaxFileNameBytes);
  EXPECT_EQ(name.substr(name.size() - 4), ".iso");
  // Multi-byte characters are never split.
  std::string euros;
  for (int i = 0; i < 100; ++i) euros += "\xE2\x82\xAC";
  name = SafeFileName(euros + ".txt");
  EXPECT_LE(name.size(), kMaxFileNameBytes);
  // Each euro sign is three bytes, so a stem cut only between characters has a length divisible by
  // three.
  EXPECT_EQ((name.size() - 4) % 3, 0u);
  EXPECT_EQ(name.substr(name.size() - 4), ".txt");
  // The partial file and its record's temporary name still fit.
  EXPECT_LE(name.size() + std::string(".vdpart.state.XXXXXX").size(), 255u);
}

}  // namespace
