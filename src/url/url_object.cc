// url_object: scheme classification, parsing and rebuilding.
#include "url/url_object.h"

#include "host_text/host_text.h"
#include "text/format_utility.h"

namespace {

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
    default: return 80;
  }
}

void url_object::trim_pre_space(std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  text.erase(0, first == std::string::npos ? text.size() : first);
}

void url_object::trim_pre_space(std::wstring& text) {
  const auto first = text.find_first_not_of(L" \t");
  text.erase(0, first == std::wstring::npos ? text.size() : first);
}

bool url_object::parse_url(const std::wstring& url, unsigned int code_page, url_object& out) {
  if (url.empty()) {
    out = null_url();
    return true;
  }
  std::wstring s = url;
  trim_pre_space(s);

  const std::size_t separator = s.find(L"://");
  if (separator == std::wstring::npos || separator == 0) return false;
  out.schema = s.substr(0, separator + 3);
  const std::size_t authority_start = separator + 3;

  std::size_t authority_end = s.find(L'/', authority_start);
  if (authority_end == authority_start) return false;
  if (authority_end == std::wstring::npos) authority_end = s.size();
  const std::wstring authority = s.substr(authority_start, authority_end - authority_start);

  std::wstring host_part = authority;
  const std::size_t at = authority.rfind(L'@');
  if (at == std::wstring::npos) {
    out.user.clear();
    out.password.clear();
  } else {
    const std::wstring user_info = authority.substr(0, at);
    const std::size_t colon = user_info.find(L':');
    std::wstring user = user_info.substr(0, colon);
    std::wstring password = colon == std::wstring::npos ? std::wstring() : user_info.substr(colon + 1);
    out.user = decode_ex(user, code_page);
    out.password = decode_ex(password, code_page);
    host_part = authority.substr(at + 1);
  }

  const std::size_t port_colon = host_part.find(L':');
  if (port_colon == std::wstring::npos) {
    out.host = host_part;
    out.port = out.default_port();
  } else {
    const std::wstring port_text = host_part.substr(port_colon + 1);
    for (const wchar_t c : port_text) {
      if (!is_digit(c)) return false;
    }
    out.port = qv::text::format_utility_t<char>::str_to_uint32(wstring_2_string(port_text).c_str());
    out.host = host_part.substr(0, port_colon);
  }

  if (authority_end == s.size()) {
    out.path = L"/";
  } else {
    const std::size_t fragment = s.find(L'#', authority_end);
    out.path = s.substr(authority_end, fragment == std::wstring::npos ? std::wstring::npos
                                                                      : fragment - authority_end);
  }
  return true;
}

std::wstring url_object::to_string() const {
  if (port == 0) return std::wstring();
  std::wstring text = schema;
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
