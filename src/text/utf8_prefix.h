// qv::text::utf8_prefix_length: where to cut UTF-8 text so that it fits a
// byte budget without ending inside a character.  The one such cut shared
// by the kernel's script-string conversions and the engine's fixed-size
// output fields.  Pure function; any thread.
#pragma once

#include <cstddef>

namespace qv {
namespace text {

// The length of the longest prefix of `text` (`length` bytes of UTF-8) that
// holds at most `limit` bytes and does not end inside a character: `length`
// itself when it fits, otherwise `limit` stepped back to the start of the
// character that straddles it (that character is dropped whole).  Bytes
// that are not UTF-8 continuation bytes count as characters of their own.
std::size_t utf8_prefix_length(const char* text, std::size_t length, std::size_t limit);

}  // namespace text
}  // namespace qv
