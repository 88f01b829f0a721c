// url_object: scheme classification, parsing and rebuilding.
#include "url/url_object.h"

#include <algorithm>

#include "host_text/host_text.h"
#include "text/format_utility.h"

namespace {

// Classifies scheme text by comparing it, ASCII case-insensitively, against a fixed table that
// includes "://". It maps each scheme to its default port and splits URL text into the url_object
// fields. Parsing works on string views of the caller's text. It sets the schema first, then the
// decoded user information, the host, and an explicit port or the default port derived from that
// schema, then the path. to_string reverses this. It re-escapes the user information and leaves
// out the port when it equals the scheme's default.
struct SchemaEntry {
  const wchar_t* text;
  SCHEMA_TYPE type;
};

// Compared in this order; the first equal text wins.
constexpr SchemaEntry kSchemas[] = {
    {L"http://", SCHEMA_HTTP},   {L"ftp://", SCHEMA_FTP},     {L"mms://", SCHEMA_MMS},
    {L"rtsp://", SCHEMA_RTSP},   {L"https://", SCHEMA_HTTPS}, {L"ftps://", SCHEMA_FTPS},
    {L"mmst://", SCHEMA_MMST},   {L"rtspt://", SCHEMA_RTSPT}, {L"peer://", SCHEMA_PEER},
};

// Only A to Z are folded. Any other character, including non-ASCII letters, is compared unchanged.
wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? c + (L'a' - L'A') : c; }

bool EqualsAsciiNoCase(const std::wstring& text, const wchar_t* lower_literal) {
  std::size_t i = 0;
  for (; lower_literal[i] != L'\0'; ++i) {
    if (i >= text.size() || AsciiLower(text[i]) != lower_literal[i]) return false;
  }
  return i == text.size();
}

}  // namespace

SCHEMA_TYPE url_object::schema_type_for(const std::wstring& schema_text) {
  for (const SchemaEntry& entry : kSchemas) {
    if (EqualsAsciiNoCase(schema_text, entry.text)) return entry.type;
  }
  return SCHEMA_UNKNOWN;
}

std::uint32_t url_object::default_port_for(SCHEMA_TYPE type) {
  switch (type) {
    case SCHEMA_FTP: return 21;
    case SCHEMA_MMS: return 1755;
    case SCHEMA_HTTPS: return 443;
    case SCHEMA_MMST: return 1755;
    case SCHEMA_PEER: return 3077;
    case SCHEMA_RTSP: return 554;
    case SCHEMA_RTSPT: return 554;
    case SCHEMA_FTPS: return 21;
    // HTTP and SCHEMA_UNKNOWN both land here and get 80.
    default: return 80;
  }
}

void url_object::trim_pre_space(std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  // Text made only of spaces and tabs becomes empty.
  text.erase(0, first == std::string::npos ? text.size() : first);
}

void url_object::trim_pre_space(std::wstring& text) {
  const auto first = text.find_first_not_of(L" \t");
  text.erase(0, first == std::wstring::npos ? text.size() : first);
}

bool url_object::parse_url(const std::wstring& url, unsigned int code_page, url_object& out) {
  return parse_url(url.data(), url.size(), code_page, out);
}

// Works on positions inside the caller's text and assigns each part straight
// into `out`, so a reused object parses without allocating.
bool url_object::parse_url(const wchar_t* url, std::size_t size, unsigned int code_page,
                           url_object& out) {
  // The null URL has empty strings and port 0.
  if (size == 0) {
    out = null_url();
    return true;
  }
  const std::wstring_view all(url, size);
  // For all-blank text, npos is clamped to `size`, so `s` is empty and the search for "://" fails.
  const std::size_t begin = std::min(all.find_first_not_of(L" \t"), size);
  const std::wstring_view s = all.substr(begin);

  const std::size_t separator = s.find(L"://");
  // A separator at 0 means an empty scheme, as in "://host". The stored schema keeps its "://".
  if (separator == std::wstring_view::npos || separator == 0) return false;
  out.schema.assign(s.data(), separator + 3);
  const std::size_t authority_start = separator + 3;

  std::size_t authority_end = s.find(L'/', authority_start);
  if (authority_end == authority_start) return false;
  if (authority_end == std::wstring_view::npos) authority_end = s.size();
  const std::wstring_view authority = s.substr(authority_start, authority_end - authority_start);

  std::wstring_view host_part = authority;
  // The last "@" splits, so in "a@b:c@host" the user information is "a@b:c", giving user "a@b" and
  // password "c".
  const std::size_t at = authority.rfind(L'@');
  if (at == std::wstring_view::npos) {
    out.user.clear();
    out.password.clear();
  } else {
    const std::wstring_view user_info = authority.substr(0, at);
    const std::size_t colon = user_info.find(L':');
    const std::wstring_view user = user_info.substr(0, colon);
    const std::wstring_view password =
        colon == std::wstring_view::npos ? std::wstring_view() : user_info.substr(colon + 1);
    out.user = decode_ex(std::wstring(user), code_page);
    out.password = decode_ex(std::wstring(password), code_page);
    host_part = authority.substr(at + 1);
  }

  const std::size_t port_colon = host_part.find(L':');
  if (port_colon == std::wstring_view::npos) {
    out.host.assign(host_part.data(), host_part.size());
    // default_port reads the schema assigned above, so the schema must be set first.
    out.port = out.default_port();
  } else {
    const std::wstring_view port_text = host_part.substr(port_colon + 1);
    for (const wchar_t c : port_text) {
      if (!is_digit(c)) return false;
    }
    out.port = read_port(port_text);
    out.host.assign(host_part.data(), port_colon);
  }

  if (authority_end == s.size()) {
    // A URL without a path gets "/".
    out.path.assign(1, L'/');
  } else {
    const std::size_t fragment = s.find(L'#', authority_end);
    const std::size_t path_end = fragment == std::wstring_view::npos ? s.size() : fragment;
    out.path.assign(s.data() + authority_end, path_end - authority_end);
  }
  return true;
}

// The port text (digits only, possibly none) read as "%u" reads it.  Up to
// nine digits cannot overflow and are summed directly; longer text takes
// the scanning path so that overflow behaves exactly as "%u" does.
std::uint32_t url_object::read_port(std::wstring_view digits) {
  // Nine digits reach at most 999,999,999, below the 32-bit limit of 4,294,967,295.
  if (digits.size() <= 9) {
    std::uint32_t value = 0;
    // "8080" gives ((8·10+0)·10+8)·10+0 = 8080.
    for (const wchar_t c : digits) value = value * 10 + static_cast<std::uint32_t>(c - L'0');
    return value;
  }
  return qv::text::format_utility_t<char>::str_to_uint32(wstring_2_string(std::wstring(digits)).c_str());
}

std::wstring url_object::to_string() const {
  if (port == 0) return std::wstring();
  std::wstring text = schema;
  // Either part alone still writes both and the separator, so user "u" with no password gives
  // "u:@".
  if (!user.empty() || !password.empty()) {
    text += encode_ex(user);
    text += L':';
    text += encode_ex(password);
    text += L'@';
  }
  text += host;
  if (port != default_port()) {
    text += L':';
    text += qv::text::format_utility_t<wchar_t>::to_string(port);
  }
  text += path;
  return text;
}
