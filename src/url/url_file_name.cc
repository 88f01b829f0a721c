// url_object: the local file name proposed for a download URL, and the
// code-page detection it consults.
#include <algorithm>

#include "host_text/host_text.h"
#include "url/url_object.h"

namespace {

constexpr wchar_t kDefaultName[] = L"index.html";
constexpr unsigned int kNoCodePage = 0xFFFFFFFFu;

// Characters a file name may not hold.  NUL is among them: a decoded "%00"
// left inside a name would let the name end early for whoever opens the file
// ("setup.exe%00.txt" would show a .txt name yet create setup.exe).
inline bool IsIllegalInFileName(wchar_t c) {
  switch (c) {
    case L'\\': case L'/': case L':': case L'*': case L'?': case L'"':
    case L'<': case L'>': case L'|': case L'\t': case L'\r': case L'\n': case L'\0':
      return true;
    default:
      return false;
  }
}

bool HasNonAscii(const std::wstring& text) {
  return std::any_of(text.begin(), text.end(),
                     [](wchar_t c) { return static_cast<std::uint32_t>(c) > 0x7F; });
}

bool HasNonAscii(const std::string& bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
}

// Percent-decodes an all-ASCII name in place and reads the bytes in the
// chosen code page; text with other characters counts as decoded already.
// The host's conversions pass ASCII through unchanged, so a result that is
// still ASCII skips them.
void DecodeName(std::wstring& name, unsigned int code_page) {
  if (HasNonAscii(name) || name.find(L'%') == std::wstring::npos) return;
  // Each escape becomes the character of its byte value (U+0000 to U+00FF).
  std::wstring decoded = url_object::decode_ex(name);
  if (!HasNonAscii(decoded)) {
    name.swap(decoded);
    return;
  }
  const std::string bytes(decoded.begin(), decoded.end());
  unsigned int chosen = (code_page == 0 || code_page == kNoCodePage) ? 0 : code_page;
  if (chosen == 0) chosen = url_object::get_generally_codepage(bytes, 0);
  name = string_to_wstring_with_code_page(bytes, static_cast<std::int32_t>(chosen));
}

}  // namespace

std::wstring url_object::file_name_for(const std::wstring& url, unsigned int code_page) {
  return file_name_for(std::wstring(url), code_page);
}

std::wstring url_object::file_name_for(std::wstring&& url, unsigned int code_page) {
  std::wstring s = std::move(url);
  DecodeName(s, code_page);

  const std::size_t last_kept = s.find_last_not_of(L" \t");
  s.erase(last_kept == std::wstring::npos ? 0 : last_kept + 1);

  const std::size_t last_query = s.rfind(L'?');
  const bool has_query = last_query != std::wstring::npos;
  if (has_query) s.erase(last_query + 1);

  // The name is cut out of s in place.
  std::wstring& name = s;
  const std::size_t separator = get_file_pos(s);
  if (separator != std::wstring::npos) {
    // In "a/b&c?" style text the name stops at the first "&" after the
    // separator.
    if (has_query) s.erase(std::min(s.find(L'&', separator + 1), s.size()));
    s.erase(0, separator + 1);
  }
  if (name.empty()) return kDefaultName;

  std::size_t first_legal = 0;
  while (first_legal < name.size() && IsIllegalInFileName(name[first_legal])) ++first_legal;
  name.erase(0, first_legal);
  for (wchar_t& c : name) {
    if (IsIllegalInFileName(c)) c = L'_';
  }
  if (name.empty()) return kDefaultName;
  return name;
}

std::wstring::size_type url_object::get_file_pos(const std::wstring& text) {
  std::size_t query = text.find(L'?');
  if (query != std::wstring::npos && text.find(L"url=") != std::wstring::npos) {
    query = std::wstring::npos;
  }
  return last_path_separator(text, query);
}

std::size_t url_object::last_path_separator(std::wstring_view text, std::size_t at_or_before) {
  // A plain loop: find_last_of calls wmemchr once per character.
  std::size_t i = at_or_before == std::wstring_view::npos ? text.size() : std::min(at_or_before + 1, text.size());
  while (i > 0) {
    --i;
    if (text[i] == L'/' || text[i] == L'\\') return i;
  }
  return std::wstring_view::npos;
}

unsigned int url_object::get_code_page(const std::string&) { return 0; }

unsigned int url_object::get_generally_codepage(const std::string&, unsigned int) { return 0; }

void url_object::detect_codepage(const std::string& text, unsigned int* code_page) {
  if (code_page == nullptr) return;
  std::string copy = text;
  if (!HasNonAscii(copy)) copy = decode(copy);
  *code_page = get_generally_codepage(copy, 0);
}

std::wstring make_upper(const std::wstring& text) {
  std::wstring upper = text;
  for (wchar_t& c : upper) {
    if (c >= L'a' && c <= L'z') c -= L'a' - L'A';
  }
  return upper;
}
