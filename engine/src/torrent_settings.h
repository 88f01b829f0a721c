// The libtorrent settings of the engine's torrent session, and the peer
// classes that put every peer (local network and loopback included) under
// the session's rate limits.  Called on the engine thread when the session
// is made.
#pragma once

#include <libtorrent/fwd.hpp>
#include <libtorrent/settings_pack.hpp>

#include "engine_settings.h"

namespace veltro_engine {

// The session's settings: networking and discovery from `settings`, the
// rest chosen for throughput (see the comments in torrent_settings.cc and
// engine/README.md).
libtorrent::settings_pack TorrentSessionSettings(const EngineSettings& settings);

// The session limits in bytes per second (0: none), with the settings that
// keep a limited download smooth (see torrent_settings.cc).
libtorrent::settings_pack RateLimitSettings(int download, int upload);

// libtorrent leaves peers on local networks and loopback out of the global
// peer class, so the session's rate limits do not apply to them; this adds
// the global class to those ranges as well (they keep the local class).
void PutEveryPeerUnderTheSessionLimits(libtorrent::session& session);

}  // namespace veltro_engine
