#include "rate_limiter.h"

#include <algorithm>

namespace veltro_engine {

namespace {
constexpr long kUnlimitedBuffer = 512 * 1024;
constexpr long kSmallestBuffer = 16 * 1024;
// What the receive buffers of all connections together may take.
constexpr long kAllBuffers = 64L * 1024 * 1024;
}

void RateLimiter::SetLimit(int64_t bytesPerSecond, Clock::time_point now, int64_t otherTotal) {
  m_limit = bytesPerSecond > 0 ? bytesPerSecond : -1;
  m_tokens = 0;
  m_last = now;
  m_otherCharged = otherTotal;
  if (!Limited()) {
    // Everyone paused goes on at once.
    std::vector<CURL*> paused;
    paused.swap(m_paused);
    for (CURL* easy : paused) curl_easy_pause(easy, CURLPAUSE_CONT);
  }
}

bool RateLimiter::Take(CURL* easy, size_t bytes) {
  if (!Limited()) return true;
  if (m_tokens <= 0) {
    if (std::find(m_paused.begin(), m_paused.end(), easy) == m_paused.end()) m_paused.push_back(easy);
    return false;
  }
  m_tokens -= static_cast<double>(bytes);
  return true;
}

void RateLimiter::Refill(Clock::time_point now, int64_t otherTotal) {
  if (!Limited()) return;
  const double seconds = std::chrono::duration<double>(now - m_last).count();
  m_last = now;
  const double capacity = std::max(static_cast<double>(m_limit) / 10, static_cast<double>(kSmallestBuffer));
  // Half a second of the limit: the most the torrent session may owe.
  const double debt = static_cast<double>(m_limit) / 2;
  // The session's count does not drop while it lives; should it, there is
  // nothing to charge until it moves again.
  const double other = static_cast<double>(std::max<int64_t>(0, otherTotal - m_otherCharged));
  m_otherCharged = otherTotal;
  m_tokens = std::max(-debt, std::min(capacity, m_tokens + seconds * static_cast<double>(m_limit) - other));
  // Resume in turn: the first one resumed is moved to the back, so no
  // connection is always served first.
  std::vector<CURL*> paused;
  paused.swap(m_paused);
  size_t resumed = 0;
  while (resumed < paused.size() && m_tokens > 0) {
    curl_easy_pause(paused[resumed], CURLPAUSE_CONT);
    ++resumed;
  }
  // Those still waiting keep their place ahead of the ones that paused again
  // while being resumed.
  std::vector<CURL*> waiting(paused.begin() + static_cast<long>(resumed), paused.end());
  for (CURL* easy : m_paused) {
    if (std::find(waiting.begin(), waiting.end(), easy) == waiting.end()) waiting.push_back(easy);
  }
  m_paused.swap(waiting);
}

void RateLimiter::Closed(CURL* easy) {
  --m_connections;
  m_paused.erase(std::remove(m_paused.begin(), m_paused.end(), easy), m_paused.end());
}

long RateLimiter::BufferSizeForNewConnection() const {
  long size = std::min(kUnlimitedBuffer, kAllBuffers / (m_connections + 1));
  if (Limited()) size = std::min(size, static_cast<long>(m_limit / 64));
  return std::max(kSmallestBuffer, size);
}

}  // namespace veltro_engine
