// url_object: the URL model of the URL toolkit.  Splits a wide-string URL
// into scheme, user, password, host, port and path, classifies the scheme,
// percent-decodes and percent-encodes text, rebuilds URL text, and derives
// the file name a download is saved under.
//
// A url_object is a plain value used by one thread at a time; the static
// functions keep no state and may be called from any thread.  Text is wide,
// one code point per wchar_t.  Nothing here throws for bad input: parsing
// answers false, malformed escapes are copied literally.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum SCHEMA_TYPE : std::int32_t {
  SCHEMA_HTTP = 0,
  SCHEMA_FTP = 1,
  SCHEMA_MMS = 2,
  SCHEMA_HTTPS = 3,
  SCHEMA_MMST = 4,
  SCHEMA_PEER = 5,
  SCHEMA_RTSP = 6,
  SCHEMA_RTSPT = 7,
  SCHEMA_FTPS = 8,
  SCHEMA_UNKNOWN = 10,
};

class url_object {
 public:
  std::wstring schema;    // as written, "://" included, e.g. L"HTTP://"
  std::wstring user;      // percent-decoded; empty when none
  std::wstring password;  // percent-decoded; empty when none
  std::wstring host;      // as written, not decoded
  std::uint32_t port = 0; // 0 marks an object that holds no URL
  std::wstring path;      // from the first "/" after the host up to "#"

  // ---- schemes ----
  // Case-insensitive comparison of the whole text with "http://", "ftp://",
  // and so on; the "://" is part of the scheme text.
  static SCHEMA_TYPE schema_type_for(const std::wstring& schema_text);
  SCHEMA_TYPE schema_type() const { return schema_type_for(schema); }
  static std::uint32_t default_port_for(SCHEMA_TYPE type);
  std::uint32_t default_port() const { return default_port_for(schema_type()); }

  // ---- parsing and rebuilding ----
  static url_object null_url() { return url_object(); }
  static void trim_pre_space(std::string& text);
  static void trim_pre_space(std::wstring& text);
  // Splits `url` into `out`.  An empty URL gives the null URL and true.  On
  // false, fields set before the failing step keep their new values.
  // `code_page` decodes percent-escaped user information.
  static bool parse_url(const std::wstring& url, unsigned int code_page, url_object& out);
  static bool parse_url(const wchar_t* url, std::size_t size, unsigned int code_page,
                        url_object& out);
  // The URL text; empty when port is 0.  The default port is left out, the
  // user information is escaped again.
  std::wstring to_string() const;

  // ---- character classes (ASCII only; nothing above U+007F qualifies) ----
  static bool is_alpha(char c);
  static bool is_alpha(wchar_t c);
  static bool is_digit(char c);
  static bool is_digit(wchar_t c);
  // Control characters, DEL, space and " ` # % < > [ \ ] ^ { | } ~.
  static bool need_escape(char c);
  static bool need_escape(wchar_t c);
  // $ & + , / : ; = ? @
  static bool is_reserved(char c);
  static bool is_reserved(wchar_t c);

  // ---- percent decoding and encoding ----
  // Every "%" with two hex digits becomes its byte; other "%" stay.
  static std::string decode(const std::string& text);
  static std::string decode_ex(const std::string& text);
  // As above, but an escape of a reserved character stays escaped.
  static std::wstring decode(const std::wstring& text);
  // Every escape becomes the character U+0000 to U+00FF of its value.
  static std::wstring decode_ex(const std::wstring& text);
  // Text holding a character above U+007F is returned as it is; otherwise
  // the escapes are decoded to bytes and the bytes read in `code_page`.
  static std::wstring decode_ex(const std::wstring& text, unsigned int code_page);
  // Escapes what needs escaping or is reserved; existing escapes and
  // characters above U+007F are kept.
  static std::wstring encode_ex(const std::wstring& text);

  // ---- file names ----
  // The local file name proposed for a URL or a last path segment: decoded
  // in `code_page` (0 and 0xFFFFFFFF name none), cut at query separators,
  // cleaned of characters a file name may not hold; "index.html" when
  // nothing is left.
  static std::wstring file_name_for(const std::wstring& url, unsigned int code_page);
  static std::wstring file_name_for(std::wstring&& url, unsigned int code_page);
  // Position of the "\" or "/" that precedes the file name, or npos.
  static std::wstring::size_type get_file_pos(const std::wstring& text);
  // Position of the last "\" or "/" at or before `at_or_before` (anywhere
  // for npos), or npos.
  static std::size_t last_path_separator(std::wstring_view text, std::size_t at_or_before);
  // Code-page detection: no particular code page (0) for every input.
  static unsigned int get_code_page(const std::string& text);
  static unsigned int get_generally_codepage(const std::string& text, unsigned int hint);
  static void detect_codepage(const std::string& text, unsigned int* code_page);

 private:
  static std::uint32_t read_port(std::wstring_view digits);
};

// Copy of `text` with ASCII a to z turned into A to Z.
std::wstring make_upper(const std::wstring& text);
