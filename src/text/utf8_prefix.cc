#include "text/utf8_prefix.h"

namespace qv {
namespace text {

std::size_t utf8_prefix_length(const char* text, std::size_t length, std::size_t limit) {
  if (length <= limit) return length;
  std::size_t cut = limit;
  // text[cut] is the first byte left out; while it continues a character,
  // that character started before the cut and must go too.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

}  // namespace text
}  // namespace qv
