// The engine's one download limit: a token bucket shared by every URL
// transfer and the torrent session.  The engine thread refills it at each
// turn of its loop with the limit times the time passed, less what the
// torrent session received since the last turn (its count, posted every
// 100 ms, moves with every block libtorrent reads).  The bucket may owe at
// most half a second of the limit: what the session receives in the moment
// before its own limit takes hold (hundreds of MiB a second from a fast
// peer) is not carried into the seconds after.  A URL connection takes tokens for
// every block it is handed and pauses (CURL_WRITEFUNC_PAUSE) while the
// bucket is empty, and the refill resumes paused connections in turn.  The
// bucket holds at most a tenth of a second of the limit, so the sum of all
// transfers stays close to the limit over any second.
// Engine thread only.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace veltro_engine {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // Bytes per second; 0 or less for none.  Applies from the next block on.
  // `otherTotal` is the torrent session's received-byte count now.
  void SetLimit(int64_t bytesPerSecond, Clock::time_point now, int64_t otherTotal);
  int64_t limit() const { return m_limit; }
  bool Limited() const { return m_limit > 0; }

  // A connection is about to hand `bytes` on: true when it may (the tokens
  // are taken; the bucket may go below zero by this block), false when it
  // must pause; `easy` is then resumed by a later Refill.
  bool Take(CURL* easy, size_t bytes);
  // Adds the tokens of the time since the last refill, less what the
  // torrent session received meanwhile (`otherTotal`: its received-byte
  // count now), and resumes paused connections while tokens are left.
  void Refill(Clock::time_point now, int64_t otherTotal);
  // Connections come and go (a paused one is never resumed after Closed).
  void Opened() { ++m_connections; }
  void Closed(CURL* easy);
  // The receive buffer a new connection should use: small blocks under a
  // limit keep the sum smooth, and many connections share 64 MiB.
  long BufferSizeForNewConnection() const;

 private:
  int64_t m_limit = -1;
  double m_tokens = 0;
  Clock::time_point m_last;
  // The torrent session's count as last charged.
  int64_t m_otherCharged = 0;
  std::vector<CURL*> m_paused;
  long m_connections = 0;
};

}  // namespace veltro_engine
