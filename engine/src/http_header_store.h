// Extra HTTP request headers added from script for a task
// (AQVDL_AddHttpHeaderField).  The kernel names the task by its own task id;
// the engine numbers its tasks 1, 2, 3 in creation order as the kernel does,
// so the headers of kernel task n go to engine task n.  Headers may arrive
// before or after the task exists; they are read when a transfer starts.
// Written on the loop thread, read on the engine thread: one mutex.
#pragma once

#include <cstdint>
#include <mutex>
#include <map>
#include <string>
#include <vector>

namespace veltro_engine {

class HttpHeaderStore {
 public:
  static HttpHeaderStore& GetInstance();

  // False when the name or value could break the request (empty name, a
  // colon or a line break in the name, a line break in the value).  A later
  // field of the same name replaces the earlier one.
  bool Add(uint64_t task, const std::string& name, const std::string& value);
  // "Name: value" lines for libcurl.
  std::vector<std::string> LinesFor(uint64_t task) const;
  void Forget(uint64_t task);

 private:
  mutable std::mutex m_mutex;
  std::map<uint64_t, std::vector<std::pair<std::string, std::string>>> m_fields;
};

}  // namespace veltro_engine
