/*
 * Runs the tuner as a phase machine driven by Update. Each Update call closes a window once
 * kWindow has passed and turns its byte delta into a rate. Unless the window is marked as skipped,
 * it then judges the current count against the last good count's rate. Start and Hold both reset
 * the window, and Start also resets the phase and the counts.
 */
#include "connection_tuner.h"

#include <algorithm>

namespace veltro_engine {

namespace {
// A window that moved less than this says nothing about connections.
constexpr uint64_t kMeaningfulBytes = 256u << 10;
// A halved count stays if it keeps at least 90% of the last good rate; a doubled count stays only
// if it gains at least 20%.
constexpr double kFewerKeeps = 0.9;
constexpr double kMoreGains = 1.2;
}  // namespace

void ConnectionTuner::Start(unsigned limit, Clock::time_point now, uint64_t bytes) {
  m_limit = std::max(1u, limit);
  m_target = m_limit;
  m_goodCount = m_limit;
  m_goodRate = 0;
  // With one connection there is nothing to try, so the tuner starts settled.
  m_phase = m_limit > 1 ? Phase::kMeasuring : Phase::kSettled;
  m_skipWindow = true;
  m_settledAt = now;
  NextWindow(now, bytes);
}

void ConnectionTuner::NextWindow(Clock::time_point now, uint64_t bytes) {
  m_windowStart = now;
  m_windowBytes = bytes;
}

void ConnectionTuner::Hold(Clock::time_point now, uint64_t bytes) { NextWindow(now, bytes); }

unsigned ConnectionTuner::Update(Clock::time_point now, uint64_t bytes) {
  if (now - m_windowStart < kWindow) return m_target;
  // A byte count that went backwards counts as zero bytes for the window.
  const uint64_t moved = bytes > m_windowBytes ? bytes - m_windowBytes : 0;
  const double rate = moved / std::chrono::duration<double>(now - m_windowStart).count();
  const bool meaningful = moved >= kMeaningfulBytes;
  NextWindow(now, bytes);
  if (m_skipWindow) {
    m_skipWindow = false;
    return m_target;
  }
  switch (m_phase) {
    case Phase::kMeasuring:
      if (!meaningful) break;
      m_goodCount = m_target;
      m_goodRate = rate;
      // Halves and rounds up, so the count never reaches zero: 8 goes to 4, 2, 1, and 5 goes to 3.
      m_target = (m_target + 1) / 2;
      m_phase = Phase::kTryingFewer;
      break;
    case Phase::kTryingFewer:
    case Phase::kTryingMore: {
      // Fewer connections stay when the rate holds, more when it rises;
      // the trial goes on in the same direction, or ends at the last good
      // count.
      const bool fewer = m_phase == Phase::kTryingFewer;
      if (meaningful && rate >= (fewer ? kFewerKeeps : kMoreGains) * m_goodRate) {
        m_goodCount = m_target;
        m_goodRate = fewer ? std::max(rate, m_goodRate) : rate;
        const unsigned next = fewer ? (m_target + 1) / 2 : std::min(m_limit, m_target * 2);
        // The trial ends once the next step no longer changes the count, which is at 1 going down
        // or at m_limit going up.
        if (next != m_target) {
          m_target = next;
          m_skipWindow = !fewer;  // new connections start before a verdict
          break;
        }
      } else {
        // A drop, or a window too small to judge, returns to the previous good count and settles.
        m_target = m_goodCount;
      }
      m_phase = Phase::kSettled;
      m_settledAt = now;
      break;
    }
    case Phase::kSettled:
      // Example: settled at 2 of 8, the first meaningful window at least 5 seconds later sets the
      // target to 4 and skips the window in which the new connections open.
      if (m_target < m_limit && meaningful && now - m_settledAt >= kRetryGrowth) {
        m_goodCount = m_target;
        m_goodRate = rate;
        m_target = std::min(m_limit, m_target * 2);
        m_phase = Phase::kTryingMore;
        m_skipWindow = true;
      }
      break;
  }
  return m_target;
}

}  // namespace veltro_engine
