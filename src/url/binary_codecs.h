// Byte-to-text codecs of the URL toolkit: Base16, Base32 (RFC 4648, no
// padding), Base64 (RFC 4648, "=" padding) and a byte-wise percent encoding.
// Magnet links carry info hashes in Base16 or Base32, ed2k links their
// hashes in Base16 and Base32, private links their URL in Base64.
//
// Stateless; callable from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The Base32 alphabet, values 0 to 31 in order.
extern const char DefaultBase32Map[33];

// Two upper-case hexadecimal digits per byte.
std::string encode_base16(const unsigned char* bytes, std::size_t count);
// Reads digit pairs (0-9, A-F, a-f) into `out`, which is resized to count / 2
// bytes but not cleared first.  Returns false at the first character that is
// not a hexadecimal digit, leaving what was written before it.  A final
// unpaired digit is checked but adds nothing.
bool decode_base16(const char* text, std::size_t count, std::string& out);

// ceil(8n / 5) characters, no padding.
std::string encode_base32(const unsigned char* bytes, std::size_t count);
// Either case; any other character, "=" included, returns false.  `out`
// receives floor(5n / 8) bytes.
bool decode_base32(const char* text, std::size_t count, std::string& out);

// ASCII letters are copied, every other byte becomes "%XY"; one NUL
// character ends the text and counts in its length.
std::string encode_url(const unsigned char* bytes, std::size_t count);
// "%XY" (either case) becomes its byte, everything else is copied.  Always
// true.
bool decode_url(const char* text, std::size_t count, std::string& out);

// Status codes of the Base64 functions.
constexpr std::int64_t kBase64Ok = 0;
constexpr std::int64_t kBase64BufferTooSmall = -16;
constexpr std::int64_t kBase64InvalidCharacter = -18;

// Base64 of `src` into `dst` followed by a NUL.  `*dst_size` holds the
// capacity on entry and the text length (without the NUL) on success, or the
// size needed when the buffer is too small (a null `dst` just asks for it).
std::int64_t encode_base64(char* dst, std::size_t* dst_size, const unsigned char* src,
                           std::size_t src_size);
// Decodes Base64 text; CR LF pairs and lone LFs are skipped, at most two
// "=" may end the text.  `*dst_size` as above (the size needed counts the
// padding).  Text with nothing to decode returns 0 and leaves *dst_size.
std::int64_t decode_base64(unsigned char* dst, std::size_t* dst_size, const char* src,
                           std::size_t src_size);
// Convenience form for text held in a string; false for invalid text.
bool decode_base64(const std::string& text, std::string& out);
