// Number formatting and scanning of qv::text for narrow and wide text.
#include "text/format_utility.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <strings.h>

namespace qv {
namespace text {
namespace {

// Narrow results are formatted into a buffer that holds any value of the
// types above (the longest is a double's "%lf" text, about 320 characters).
constexpr std::size_t kNarrowBuffer = 512;

template <typename... Args>
std::string FormatNarrow(const char* format, Args... args) {
  // snprintf writes at most 511 characters plus the terminator, so a longer result is cut rather
  // than overflowing the buffer.
  char buffer[kNarrowBuffer] = {};
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// Wide results use a bounded buffer of `size` characters, terminator
// included.  When a value does not fit (a double of huge magnitude), the
// narrow text of the same value is widened instead, so no digits are lost.
template <std::size_t size, typename... Args>
std::wstring FormatWide(const wchar_t* wide_format, const char* narrow_format, Args... args) {
  wchar_t buffer[size] = {};
  // swprintf returns a negative value when the text does not fit. For example, 1e20 with "%lf"
  // gives 28 characters and fits in 128, but 1e200 needs over 200 and takes the narrow path.
  if (std::swprintf(buffer, size, wide_format, args...) >= 0) return buffer;
  const std::string narrow = FormatNarrow(narrow_format, args...);
  // The formatted text contains only digits, signs and a point, so copying it element by element
  // into wchar_t is exact.
  return std::wstring(narrow.begin(), narrow.end());
}

template <typename Value>
Value Scan(const char* text, const char* format) {
  Value value{};
  // A null text or a failed match gives zero. A partial match counts, so "42abc" gives 42 and
  // "abc" gives 0.
  if (text == nullptr || std::sscanf(text, format, &value) != 1) return Value{};
  return value;
}

template <typename Value>
Value Scan(const wchar_t* text, const wchar_t* format) {
  Value value{};
  if (text == nullptr || std::swscanf(text, format, &value) != 1) return Value{};
  return value;
}

// These are case-insensitive comparisons of whole strings; a leading space or any extra character
// makes them unequal.
bool EqualsNoCase(const char* left, const char* right) { return strcasecmp(left, right) == 0; }
bool EqualsNoCase(const wchar_t* left, const wchar_t* right) { return wcscasecmp(left, right) == 0; }

// Each operation has a narrow and a wide form; the generic members below pick
// one by overloading on the character type.
std::string ToText(char, unsigned int v) { return FormatNarrow("%u", v); }
std::string ToText(char, int v) { return FormatNarrow("%d", v); }
// The value is widened to unsigned long long so that "%llu" matches it whether long is 32 or 64
// bits.
std::string ToText(char, unsigned long v) { return FormatNarrow("%llu", static_cast<unsigned long long>(v)); }
std::string ToText(char, long v) { return FormatNarrow("%lld", static_cast<long long>(v)); }
std::string ToText(char, float v) { return FormatNarrow("%f", static_cast<double>(v)); }
std::string ToText(char, double v) { return FormatNarrow("%lf", v); }

std::wstring ToText(wchar_t, unsigned int v) { return FormatWide<16>(L"%u", "%u", v); }
std::wstring ToText(wchar_t, int v) { return FormatWide<16>(L"%d", "%d", v); }
std::wstring ToText(wchar_t, unsigned long v) {
  return FormatWide<32>(L"%llu", "%llu", static_cast<unsigned long long>(v));
}
std::wstring ToText(wchar_t, long v) { return FormatWide<32>(L"%lld", "%lld", static_cast<long long>(v)); }
std::wstring ToText(wchar_t, float v) { return FormatWide<64>(L"%f", "%f", static_cast<double>(v)); }
std::wstring ToText(wchar_t, double v) { return FormatWide<128>(L"%lf", "%lf", v); }

unsigned int ScanUint32(const char* t) { return Scan<unsigned int>(t, "%u"); }
unsigned int ScanUint32(const wchar_t* t) { return Scan<unsigned int>(t, L"%u"); }
// strtol reads leading digits and stops at the first other character: "12ab" gives 12, and "" or
// "x" gives 0.
int ScanSint32(const char* t) { return t == nullptr ? 0 : static_cast<int>(std::strtol(t, nullptr, 10)); }
// "%i" honours C prefixes, so "0x10" gives 16 and "010" gives 8, unlike the narrow form, which is
// always decimal.
int ScanSint32(const wchar_t* t) { return Scan<int>(t, L"%i"); }
unsigned long long ScanUint64(const char* t) { return Scan<unsigned long long>(t, "%llu"); }
unsigned long long ScanUint64(const wchar_t* t) { return Scan<unsigned long long>(t, L"%llu"); }
long long ScanSint64(const char* t) { return t == nullptr ? 0 : std::strtoll(t, nullptr, 10); }
long long ScanSint64(const wchar_t* t) { return static_cast<long long>(ScanUint64(t)); }
float ScanFloat32(const char* t) { return Scan<float>(t, "%f"); }
float ScanFloat32(const wchar_t* t) { return Scan<float>(t, L"%f"); }
double ScanFloat64(const char* t) { return Scan<double>(t, "%lf"); }
double ScanFloat64(const wchar_t* t) { return Scan<double>(t, L"%lf"); }

}  // namespace

// T() is a zero character used only to pick the narrow or wide overload at compile time.
template <typename T> std::basic_string<T> format_utility_t<T>::to_string(unsigned int v) { return ToText(T(), v); }
template <typename T> std::basic_string<T> format_utility_t<T>::to_string(int v) { return ToText(T(), v); }
template <typename T> std::basic_string<T> format_utility_t<T>::to_string(unsigned long v) { return ToText(T(), v); }
template <typename T> std::basic_string<T> format_utility_t<T>::to_string(long v) { return ToText(T(), v); }
template <typename T> std::basic_string<T> format_utility_t<T>::to_string(float v) { return ToText(T(), v); }
template <typename T> std::basic_string<T> format_utility_t<T>::to_string(double v) { return ToText(T(), v); }

template <typename T> unsigned int format_utility_t<T>::str_to_uint32(const T* t) { return ScanUint32(t); }
template <typename T> int format_utility_t<T>::str_to_sint32(const T* t) { return ScanSint32(t); }
template <typename T> unsigned long long format_utility_t<T>::str_to_uint64(const T* t) { return ScanUint64(t); }
template <typename T> long long format_utility_t<T>::str_to_sint64(const T* t) { return ScanSint64(t); }
template <typename T> float format_utility_t<T>::str_to_float32(const T* t) { return ScanFloat32(t); }
template <typename T> double format_utility_t<T>::str_to_float64(const T* t) { return ScanFloat64(t); }

template <typename T>
bool format_utility_t<T>::str_to_bool(const T* text) {
  // Only "true", in any letter case, or exactly "1" counts: "TRUE" gives true, while "yes", " 1"
  // and a null pointer give false.
  static const T kTrue[] = {'t', 'r', 'u', 'e', 0};
  static const T kOne[] = {'1', 0};
  return text != nullptr && (EqualsNoCase(text, kTrue) || EqualsNoCase(text, kOne));
}

template <typename T>
std::basic_string<T> format_utility_t<T>::kilo_format(double bytes) {
  struct Unit {
    double size;
    const char* format;
  };
  // The thresholds run from the largest to the smallest, so the first one the value strictly
  // exceeds picks the unit.
  static const Unit kUnits[] = {
      {1099511627776.0, "%0.2lfTB"},
      {1073741824.0, "%0.2lfGB"},
      {1048576.0, "%0.2lfMB"},
      {1024.0, "%0.2lfKB"},
  };
  std::string text;
  for (const Unit& unit : kUnits) {
    // The comparison is strict: 1536 gives "1.50KB", but exactly 1024 is not above the KB
    // threshold and falls through to "1024B".
    if (bytes > unit.size) {
      text = FormatNarrow(unit.format, bytes / unit.size);
      break;
    }
  }
  // Negative values and NaN fail both this test and every threshold, so they come back as an empty
  // string.
  if (text.empty() && bytes >= 0) text = FormatNarrow("%.0lfB", bytes);
  // The label is ASCII, so widening element by element is exact.
  return std::basic_string<T>(text.begin(), text.end());
}

// Only the char and wchar_t forms exist, because the member definitions live in this file and are
// instantiated here.
template class format_utility_t<char>;
template class format_utility_t<wchar_t>;

}  // namespace text
}  // namespace qv
