// The Base64 encoder and the per-thread last error that the host supplies.
#include "host_text/host_text.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each thread gets its own copy, starting at 0, so a code set on one thread is never seen by
// get_last_error on another.
thread_local std::uint32_t t_last_error = 0;

}  // namespace

namespace qv {
namespace crypto {
namespace base64 {

void encode(const std::string& input, std::string& output) {
  output.clear();
  // Four characters per started three-byte group: 5 input bytes reserve (5 + 2) / 3 * 4 = 8.
  output.reserve((input.size() + 2) / 3 * 4);
  const auto byte = [&input](std::size_t i) { return static_cast<unsigned char>(input[i]); };
  std::size_t i = 0;
  for (; i + 3 <= input.size(); i += 3) {
    const std::uint32_t group = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    output.push_back(kAlphabet[(group >> 18) & 0x3F]);
    output.push_back(kAlphabet[(group >> 12) & 0x3F]);
    output.push_back(kAlphabet[(group >> 6) & 0x3F]);
    output.push_back(kAlphabet[group & 0x3F]);
  }
  const std::size_t rest = input.size() - i;
  if (rest == 0) return;
  // One or two leftover bytes are padded with zero bits; a single byte 0x4D gives group 0x4D0000,
  // which encodes as 'T', 'Q' and two '='.
  const std::uint32_t group = (byte(i) << 16) | (rest == 2 ? byte(i + 1) << 8 : 0);
  output.push_back(kAlphabet[(group >> 18) & 0x3F]);
  output.push_back(kAlphabet[(group >> 12) & 0x3F]);
  output.push_back(rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
  output.push_back('=');
}

}  // namespace base64
}  // namespace crypto

void set_last_error(std::uint32_t code) { t_last_error = code; }

std::uint32_t get_last_error() { return t_last_error; }

}  // namespace qv
