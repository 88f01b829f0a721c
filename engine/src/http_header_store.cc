/*
 * Keeps extra request headers per kernel task id in one map under a single mutex. Add validates a
 * field and stores or replaces it, LinesFor formats copies for libcurl, and Forget drops a task's
 * entry.
 */
#include "http_header_store.h"

#include <strings.h>

namespace veltro_engine {

HttpHeaderStore& HttpHeaderStore::GetInstance() {
  // Allocated once and never deleted, so the reference stays valid during static destruction.
  static HttpHeaderStore* store = new HttpHeaderStore();
  return *store;
}

bool HttpHeaderStore::Add(int64_t kernelTaskId, const std::string& name, const std::string& value) {
  // The explicit length 6 keeps the embedded NUL in the set of forbidden characters; a plain
  // literal would stop at it.
  if (name.empty() || name.find_first_of(std::string(":\r\n \t\0", 6)) != std::string::npos) return false;
  if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) return false;
  veltro::MutexLock lock(m_mutex);
  // operator[] creates an empty list for an unknown id, so headers can be stored before their task
  // exists.
  auto& fields = m_fields[kernelTaskId];
  for (auto& field : fields) {
    // Names compare without case: adding "accept" after "Accept" replaces the value but keeps the
    // first spelling.
    if (strcasecmp(field.first.c_str(), name.c_str()) == 0) {
      field.second = value;
      return true;
    }
  }
  fields.emplace_back(name, value);
  return true;
}

std::vector<std::string> HttpHeaderStore::LinesFor(int64_t kernelTaskId) const {
  std::vector<std::string> lines;
  veltro::MutexLock lock(m_mutex);
  auto found = m_fields.find(kernelTaskId);
  if (found == m_fields.end()) return lines;
  for (const auto& field : found->second) {
    // libcurl sends "Name;" as a header with an empty value.
    lines.push_back(field.second.empty() ? field.first + ";" : field.first + ": " + field.second);
  }
  return lines;
}

void HttpHeaderStore::Forget(int64_t kernelTaskId) {
  veltro::MutexLock lock(m_mutex);
  m_fields.erase(kernelTaskId);
}

}  // namespace veltro_engine
