/* A plain C program written against the public toolkit header: parses a URL,
 * a file name, a magnet link and an ed2k link and checks the results.
 * Prints one line per check and exits non-zero when one fails. */
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "veltro/url_toolkit.h"

static int failures = 0;

static void check(int ok, const char* what) {
  printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  if (!ok) ++failures;
}

static int wide_equals(const wchar_t* text, uint64_t length, const wchar_t* expected) {
  return length == wcslen(expected) && wmemcmp(text, expected, (size_t)length) == 0;
}

static void parse_a_url(void) {
  static url_info info;
  static const wchar_t url[] = L"  HTTP://user:p%40ss@example.com:8080/dir/file.zip?x=1#top";
  wchar_t text[256];
  size_t capacity = 256;

  check(parse_url_u(url, wcslen(url), 0, &info) == VELTRO_URL_OK, "parse_url_u succeeds");
  check(wide_equals(info.schema, info.schema_length, L"HTTP://"), "scheme kept as written");
  check(wide_equals(info.user, info.user_length, L"user"), "user");
  check(wide_equals(info.password, info.password_length, L"p@ss"), "password unescaped");
  check(wide_equals(info.host, info.host_length, L"example.com"), "host");
  check(info.port == 8080, "port");
  check(wide_equals(info.path, info.path_length, L"/dir/file.zip?x=1"), "path without fragment");

  check(url_info_to_str_u(text, &capacity, &info) == VELTRO_URL_OK &&
            wide_equals(text, capacity, L"HTTP://user:p%40ss@example.com:8080/dir/file.zip?x=1"),
        "url_info_to_str_u rebuilds the URL");
  check(parse_url_u(L"gopher://h/", 11, 0, &info) == VELTRO_URL_UNKNOWN_SCHEMA,
        "unsupported scheme gives -1");
}

static void parse_a_file_name(void) {
  static const wchar_t url[] = L"http://h/dir/a%20b%3Ac.zip?x=1";
  wchar_t name[64];
  size_t capacity = 64;
  uint32_t supported = 2;

  check(parse_filename_u(name, &capacity, url, wcslen(url), 0) == VELTRO_URL_OK &&
            wide_equals(name, capacity, L"a b_c.zip"),
        "parse_filename_u decodes and cleans the name");
  check(is_support_schema("ftp://", 6, &supported) == VELTRO_URL_OK && supported == 1,
        "ftp:// is supported");
}

static void parse_a_magnet_link(void) {
  static const wchar_t link[] =
      L"magnet:?xt=urn:btih:0123456789abcdef0123456789ABCDEF01234567&dn=file&tr=udp%3A%2F%2Ft";
  static const unsigned char expected[20] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD,
                                             0xEF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB,
                                             0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67};
  unsigned char hash[20];

  check(parse_magnet_url_u(link, wcslen(link), hash) == VELTRO_URL_OK &&
            memcmp(hash, expected, sizeof hash) == 0,
        "parse_magnet_url_u reads the hexadecimal info hash");
  check(parse_magnet_url_u(L"MAGNET:?xt=x", 12, hash) == VELTRO_URL_NOT_PARSED,
        "magnet prefix is case-sensitive");
}

static void parse_an_ed2k_link(void) {
  static const wchar_t link[] = L"ed2k://|file|%E4%B8%AD.txt|5000000000|000102030405060708090A0B0C0D0E0F|/";
  static ed2k_url_info info;
  int i;
  int hash_ok = 1;

  check(parse_ed2k_url_u(link, wcslen(link), &info) == VELTRO_URL_OK, "parse_ed2k_url_u succeeds");
  check(info.file_size == 5000000000.0, "size read in full");
  check(info.file_name[0] == 0x4E2D && wcscmp(info.file_name + 1, L".txt") == 0,
        "name decoded from UTF-8");
  for (i = 0; i < 16; ++i) hash_ok = hash_ok && info.file_hash[i] == i;
  check(hash_ok, "file hash");
}

int main(void) {
  parse_a_url();
  parse_a_file_name();
  parse_a_magnet_link();
  parse_an_ed2k_link();
  printf("%s\n", failures == 0 ? "all checks passed" : "some checks failed");
  return failures == 0 ? 0 : 1;
}
