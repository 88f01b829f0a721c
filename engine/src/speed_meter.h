// Download speed of one task over the last half second or more, sampled by
// the engine thread at each turn of its loop.  Engine thread only.
#pragma once

#include <chrono>
#include <cstdint>

namespace veltro_engine {

class SpeedMeter {
 public:
  using Clock = std::chrono::steady_clock;

  void Sample(uint64_t totalBytes, Clock::time_point now) {
    if (!m_started) {
      m_started = true;
      m_lastBytes = totalBytes;
      m_lastTime = now;
      return;
    }
    const auto elapsed = std::chrono::duration<double>(now - m_lastTime).count();
    if (elapsed < 0.5) return;
    const uint64_t gained = totalBytes >= m_lastBytes ? totalBytes - m_lastBytes : 0;
    m_bytesPerSecond = static_cast<uint64_t>(static_cast<double>(gained) / elapsed);
    m_lastBytes = totalBytes;
    m_lastTime = now;
  }
  void Reset() { *this = SpeedMeter(); }
  uint64_t bytesPerSecond() const { return m_bytesPerSecond; }

 private:
  bool m_started = false;
  uint64_t m_lastBytes = 0;
  Clock::time_point m_lastTime;
  uint64_t m_bytesPerSecond = 0;
};

}  // namespace veltro_engine
