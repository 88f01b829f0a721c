// The download state record on any bytes (a planted or damaged file beside
// a partial file): what is accepted has its ranges inside the total, and
// writing it out and reading it back gives the same record.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "download_state.h"

using namespace veltro_engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DownloadState state;
  if (!ParseDownloadState(std::string(reinterpret_cast<const char*>(data), size), &state)) return 0;
  if (state.url.empty()) std::abort();
  if (!state.done.ranges().empty()) {
    if (state.total < 0 || state.done.ranges().rbegin()->second > static_cast<uint64_t>(state.total)) std::abort();
  }
  DownloadState again;
  if (!ParseDownloadState(FormatDownloadState(state), &again)) std::abort();
  if (again.url != state.url || again.total != state.total || again.done.ToText() != state.done.ToText()) {
    std::abort();
  }
  return 0;
}
