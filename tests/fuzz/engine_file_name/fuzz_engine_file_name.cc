// The engine's file-name sanitiser on any bytes (names from tasks, URLs and
// servers): the result is a harmless single path component, and
// sanitising it again changes nothing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "check_file_name.h"
#include "link_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name = veltro_engine::SafeFileName(std::string(reinterpret_cast<const char*>(data), size));
  CheckFileName(name);
  if (!name.empty() && veltro_engine::SafeFileName(name) != name) std::abort();
  return 0;
}
