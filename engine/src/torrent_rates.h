// How fast the torrent session moves bytes now, from libtorrent's session
// counters (payload and protocol bytes, "net.recv_bytes" and
// "net.sent_bytes"): the session posts its counters on request, AddSample
// takes each set, and the rates are the change over the last second.
// Engine thread only; the rates are plain values.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

namespace veltro_engine {

class SessionRateMeter {
 public:
  using Clock = std::chrono::steady_clock;

  void AddSample(Clock::time_point when, int64_t receivedBytes, int64_t sentBytes);
  // Bytes per second over the samples of the last second (0 until two
  // samples 50 ms apart exist).
  int64_t DownloadRate() const { return m_downloadRate; }
  int64_t UploadRate() const { return m_uploadRate; }
  // The received-bytes counter of the newest sample (0 before any).
  int64_t TotalReceived() const { return m_samples.empty() ? 0 : m_samples.back().received; }

 private:
  struct Sample {
    Clock::time_point when;
    int64_t received;
    int64_t sent;
  };
  std::deque<Sample> m_samples;  // oldest first, spanning about a second
  int64_t m_downloadRate = 0;
  int64_t m_uploadRate = 0;
};

}  // namespace veltro_engine
