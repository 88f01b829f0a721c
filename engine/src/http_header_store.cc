#include "http_header_store.h"

#include <strings.h>

namespace veltro_engine {

HttpHeaderStore& HttpHeaderStore::GetInstance() {
  static HttpHeaderStore* store = new HttpHeaderStore();
  return *store;
}

bool HttpHeaderStore::Add(uint64_t task, const std::string& name, const std::string& value) {
  if (name.empty() || name.find_first_of(":\r\n \t") != std::string::npos) return false;
  if (value.find_first_of("\r\n") != std::string::npos) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  auto& fields = m_fields[task];
  for (auto& field : fields) {
    if (strcasecmp(field.first.c_str(), name.c_str()) == 0) {
      field.second = value;
      return true;
    }
  }
  fields.emplace_back(name, value);
  return true;
}

std::vector<std::string> HttpHeaderStore::LinesFor(uint64_t task) const {
  std::vector<std::string> lines;
  std::lock_guard<std::mutex> lock(m_mutex);
  auto found = m_fields.find(task);
  if (found == m_fields.end()) return lines;
  for (const auto& field : found->second) {
    // libcurl sends "Name;" as a header with an empty value.
    lines.push_back(field.second.empty() ? field.first + ";" : field.first + ": " + field.second);
  }
  return lines;
}

void HttpHeaderStore::Forget(uint64_t task) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_fields.erase(task);
}

}  // namespace veltro_engine
