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
  m_otherSeen = otherTotal;
  m_otherSeenAt = now;
  m_otherRate = 0;
  m_otherCharged = static_cast<double>(otherTotal);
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

double RateLimiter::OtherCharge(Clock::time_point now, double seconds, int64_t otherTotal) {
  if (otherTotal < m_otherSeen) {
    // A torrent left the session and took its count along.
    m_otherCharged -= static_cast<double>(m_otherSeen - otherTotal);
    m_otherSeen = otherTotal;
    m_otherSeenAt = now;
  } else if (otherTotal > m_otherSeen) {
    // The count steps about once a second: a rate over less than that
    // would be a step, not a rate.
    const double span = std::max(1.0, std::chrono::duration<double>(now - m_otherSeenAt).count());
    m_otherRate = std::min(static_cast<double>(m_limit), static_cast<double>(otherTotal - m_otherSeen) / span);
    m_otherSeen = otherTotal;
    m_otherSeenAt = now;
  } else if (now - m_otherSeenAt > std::chrono::seconds(2)) {
    m_otherRate = 0;  // the session has gone quiet
  }
  double charge = m_otherRate * seconds;
  const double gap = static_cast<double>(m_otherSeen) - (m_otherCharged + charge);
  charge += gap * std::min(1.0, seconds);
  m_otherCharged += charge;
  return charge;
}

void RateLimiter::Refill(Clock::time_point now, int64_t otherTotal) {
  if (!Limited()) return;
  const double seconds = std::chrono::duration<double>(now - m_last).count();
  m_last = now;
  const double capacity = std::max(static_cast<double>(m_limit) / 10, static_cast<double>(kSmallestBuffer));
  const double other = OtherCharge(now, seconds, otherTotal);
  m_tokens = std::min(capacity, m_tokens + seconds * static_cast<double>(m_limit) - other);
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
