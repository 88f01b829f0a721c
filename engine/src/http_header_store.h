// Extra HTTP request headers added from script (AQVDL_AddHttpHeaderField),
// kept under the kernel's task id.  The kernel names the engine task that
// carries each id (QVSetTaskKernelId) right after creating it; every request
// of that task takes the headers stored for its id at the moment the
// request starts.  Headers may arrive before or after the task exists.
// Written on the loop thread, read on the engine thread: one mutex guards
// the map.  The lines handed out are copies.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Common/thread_annotations.h"

namespace veltro_engine {

class HttpHeaderStore {
 public:
  static HttpHeaderStore& GetInstance();

  // False when the name or value could break the request (empty name, a
  // colon, white space or a line break in the name, a line break or NUL in
  // the value).  A later field of the same name replaces the earlier one.
  bool Add(int64_t kernelTaskId, const std::string& name, const std::string& value) EXCLUDES(m_mutex);
  // "Name: value" lines for libcurl.
  std::vector<std::string> LinesFor(int64_t kernelTaskId) const EXCLUDES(m_mutex);
  void Forget(int64_t kernelTaskId) EXCLUDES(m_mutex);

 private:
  mutable veltro::Mutex m_mutex;
  std::map<int64_t, std::vector<std::pair<std::string, std::string>>> m_fields GUARDED_BY(m_mutex);
};

}  // namespace veltro_engine
