/*
 * Keeps a short window of session byte-counter samples. Each rate is the counter difference
 * between the newest and the oldest kept sample, divided by their time apart.
 */
#include "torrent_rates.h"

namespace veltro_engine {

namespace {
constexpr auto kWindow = std::chrono::seconds(1);
constexpr auto kShortestSpan = std::chrono::milliseconds(50);
}  // namespace

void SessionRateMeter::AddSample(Clock::time_point when, int64_t receivedBytes, int64_t sentBytes) {
  m_samples.push_back(Sample{when, receivedBytes, sentBytes});
  while (m_samples.size() > 2 && when - m_samples[1].when >= kWindow) m_samples.pop_front();
  const Sample& first = m_samples.front();
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(when - first.when);
  if (span < kShortestSpan) return;
  const double seconds = static_cast<double>(span.count()) / 1e6;
  m_downloadRate = static_cast<int64_t>(static_cast<double>(receivedBytes - first.received) / seconds);
  m_uploadRate = static_cast<int64_t>(static_cast<double>(sentBytes - first.sent) / seconds);
}

}  // namespace veltro_engine
