// Text helpers of the task database: LIKE escaping, in-place replacement,
// hexadecimal conversion of hashes, and bounded text fields.  Pure
// functions; any thread.
#pragma once

#include <cstddef>
#include <string>

namespace storage {

// Prepares a user's search text for a LIKE pattern whose escape character is
// "/": doubles "/" first, then puts "/" before ' [ ] % & _ ( ) (a quote
// becomes "/''").  Sets `escape` to "/" when anything changed (compared
// without regard to ASCII case); otherwise leaves it as it was.
void EscapeSqlite(std::string& text, std::string& escape);

// Replaces every occurrence of `from` in `text`, scanning on after each
// inserted `to`.  An empty `from` changes nothing.
void Replace(std::string& text, const std::string& from, const std::string& to);

// Two upper-case hex digits per byte, high nibble first; "" for null.
std::string ByteToHexString(const unsigned char* bytes, size_t length);

// Decodes pairs of hex digits (either case) into `buffer` and returns the
// byte count; 0 for an empty text, an odd length, more pairs than
// `capacity`, or any other character.
size_t HexStringToByte(const std::string& hex, unsigned char* buffer, size_t capacity);

// The bytes of a hex text as a string (empty under the rules above).
std::string HexStringToBytes(const std::string& hex);

// Zero-fills `destination`, then copies at most `capacity - 1` bytes of
// `source` up to its NUL, writing a diagnostic line with both texts.  Null
// `source` leaves it empty; null `destination` or zero `capacity` does
// nothing.
void CopyMemoryString(char* destination, size_t capacity, const char* source);

// UTF-16 code units as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string& units);

}  // namespace storage

// A text field that holds at most N - 1 bytes, like a NUL-terminated array
// of N bytes, but takes only the room its text needs.  Longer input is cut
// at N - 1 bytes (or at its first NUL, whichever comes first).
template <size_t N>
class BoundedText {
 public:
  static constexpr size_t kCapacity = N;

  void Assign(const char* text, size_t length) {
    if (text == nullptr) {
      text_.clear();
      return;
    }
    size_t limit = length < N - 1 ? length : N - 1;
    size_t end = 0;
    while (end < limit && text[end] != '\0') ++end;
    text_.assign(text, end);
  }
  void Assign(const char* text) { Assign(text, text == nullptr ? 0 : std::char_traits<char>::length(text)); }
  void Assign(const std::string& text) { Assign(text.data(), text.size()); }
  // Takes the text over without copying it (then cuts it the same way).
  void Assign(std::string&& text) {
    size_t end = text.find('\0');
    if (end == std::string::npos) end = text.size();
    text.resize(end < N - 1 ? end : N - 1);
    text_ = std::move(text);
  }

  // Hands the text over, leaving the field empty.
  std::string Release() { return std::move(text_); }

  const std::string& str() const { return text_; }
  const char* c_str() const { return text_.c_str(); }
  size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }

 private:
  std::string text_;
};
