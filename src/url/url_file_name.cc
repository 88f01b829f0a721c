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
bool IsIllegalInFileName(wchar_t c) {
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

// Percent-decodes an all-ASCII name and reads the bytes in the chosen code
// page; text with other characters counts as decoded already.
std::wstring DecodeName(const std::wstring& url, unsigned int code_page) {
  if (HasNonAscii(url)) return url;
  const std::string bytes = url_object::decode(wstring_2_string(url));
  unsigned int chosen = (code_page == 0 || code_page == kNoCodePage) ? 0 : code_page;
  if (chosen == 0 && HasNonAscii(bytes)) chosen = url_object::get_generally_codepage(bytes, 0);
  return string_to_wstring_with_code_page(bytes, static_cast<std::int32_t>(chosen));
}

}  // namespace

std::wstring url_object::file_name_for(const std::wstring& url, unsigned int code_page) {
  std::wstring s = DecodeName(url, code_page);

  const std::size_t last_kept = s.find_last_not_of(L" \t");
  s.erase(last_kept == std::wstring::npos ? 0 : last_kept + 1);

  const std::size_t last_query = s.rfind(L'?');
  const bool has_query = last_query != std::wstring::npos;
  if (has_query) s.erase(last_query + 1);

  const std::size_t separator = get_file_pos(s);
  std::wstring name;
  if (separator == std::wstring::npos) {
    name = s;
  } else {
    // In "a/b?x=1&y=2" style text the name stops at the first "&".
    const std::size_t value_end = has_query ? s.find(L'&', separator + 1) : std::wstring::npos;
    name = s.substr(separator + 1, value_end == std::wstring::npos
                                       ? std::wstring::npos
                                       : value_end - separator - 1);
  }
  if (name.empty()) return kDefaultName;

  const auto first_legal = std::find_if_not(name.begin(), name.end(), IsIllegalInFileName);
  name.erase(name.begin(), first_legal);
  std::replace_if(name.begin(), name.end(), IsIllegalInFileName, L'_');
  if (name.empty()) return kDefaultName;
  return name;
}

std::wstring::size_type url_object::get_file_pos(const std::wstring& text) {
  std::size_t query = text.find(L'?');
  if (text.find(L"url=") != std::wstring::npos) query = std::wstring::npos;
  return text.find_last_of(L"\\/", query);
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
