#include "torrent_settings.h"

#include <libtorrent/address.hpp>
#include <libtorrent/alert.hpp>
#include <libtorrent/ip_filter.hpp>
#include <libtorrent/session.hpp>

#include <cstdint>

namespace lt = libtorrent;

namespace veltro_engine {

namespace {
// libtorrent hands out rate-limit quota once per tick, and a limited
// connection was seen to read in lumps every 20 ticks.  At its default
// 500 ms (and still at 50 ms) a limited loopback download came in lumps of
// a second's worth or more with stalls between them; at 25 ms, lumps of
// half a second's worth, which the engine's download limit, shared with URL
// transfers, could only even out late; at 10 ms, a fifth of a second's
// worth.  The short tick costs CPU, so it is used only while a limit is set.
constexpr int kLimitedTickMilliseconds = 10;
// Without a limit the tick is 100 ms rather than libtorrent's 500: a new
// tick interval applies only from the tick already scheduled, so a limit set
// while the session runs unlimited took hold up to half a second late, and
// its first tick then handed out half a second of quota at once.
constexpr int kUnlimitedTickMilliseconds = 100;
}  // namespace

lt::settings_pack TorrentSessionSettings(const EngineSettings& settings) {
  lt::settings_pack pack;
  pack.set_int(lt::settings_pack::alert_mask,
               lt::alert_category::error | lt::alert_category::status | lt::alert_category::storage);
  pack.set_str(lt::settings_pack::listen_interfaces, settings.listenInterfaces);
  pack.set_str(lt::settings_pack::user_agent, "Veltro/1.0");
  pack.set_bool(lt::settings_pack::enable_dht, settings.enableDht);
  pack.set_bool(lt::settings_pack::enable_lsd, settings.enableLocalDiscovery);
  pack.set_bool(lt::settings_pack::enable_upnp, settings.enableUpnp);
  pack.set_bool(lt::settings_pack::enable_natpmp, settings.enableNatPmp);
  pack.set_bool(lt::settings_pack::allow_multiple_connections_per_ip,
                settings.allowSeveralPeersPerAddress);
  pack.set_int(lt::settings_pack::min_reconnect_time, settings.peerRetrySeconds);
  if (!settings.enableDht) pack.set_str(lt::settings_pack::dht_bootstrap_nodes, "");
  // Outgoing peer connections use TCP; incoming uTP and TCP are both
  // accepted.  libtorrent's uTP runs every peer through one UDP socket whose
  // receive buffer the system caps (net.core.rmem_max, 208 KiB on a stock
  // Debian): from a fast peer (loopback, the local network) the buffer
  // overflows, and LEDBAT takes each loss as congestion, so a loopback
  // seeder delivered 512 MiB in over 40 s by uTP against under 2 s by TCP.
  // A peer that only speaks TCP also costs a uTP attempt its 3-second
  // connect timeout first.
  pack.set_bool(lt::settings_pack::enable_outgoing_utp, false);
  // The limits count the bytes read from and written to the sockets, as the
  // engine's shared download limit charges them (net.recv_bytes).
  // libtorrent would also take its estimate of the last second's TCP/IP
  // headers out of the limits once a second (40 bytes for every 1460 moved,
  // so more after a fast unlimited moment), which kept a torrent 3% below
  // its share of the shared limit.
  pack.set_bool(lt::settings_pack::rate_limit_ip_overhead, false);
  pack.set_int(lt::settings_pack::tick_interval, kUnlimitedTickMilliseconds);
  return pack;
}

lt::settings_pack RateLimitSettings(int download, int upload) {
  lt::settings_pack pack;
  pack.set_int(lt::settings_pack::download_rate_limit, download);
  pack.set_int(lt::settings_pack::upload_rate_limit, upload);
  const bool limited = download > 0 || upload > 0;
  pack.set_int(lt::settings_pack::tick_interval, limited ? kLimitedTickMilliseconds : kUnlimitedTickMilliseconds);
  return pack;
}

void PutEveryPeerUnderTheSessionLimits(lt::session& session) {
  const auto bit = [](lt::peer_class_t peerClass) {
    return std::uint32_t{1} << static_cast<std::uint32_t>(peerClass);
  };
  const std::uint32_t global = bit(lt::session::global_peer_class_id);
  const std::uint32_t localAndGlobal = global | bit(lt::session::local_peer_class_id);
  struct Range {
    const char* first;
    const char* last;
    std::uint32_t classes;
  };
  // libtorrent's own ranges for the local class; later rules override
  // earlier ones where they overlap.
  static const Range kRanges[] = {
      {"0.0.0.0", "255.255.255.255", global},
      {"10.0.0.0", "10.255.255.255", localAndGlobal},
      {"172.16.0.0", "172.31.255.255", localAndGlobal},
      {"192.168.0.0", "192.168.255.255", localAndGlobal},
      {"169.254.0.0", "169.254.255.255", localAndGlobal},
      {"127.0.0.0", "127.255.255.255", localAndGlobal},
      {"::", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", global},
      {"fe80::", "febf:ffff:ffff:ffff:ffff:ffff:ffff:ffff", localAndGlobal},
      {"::1", "::1", localAndGlobal},
  };
  lt::ip_filter filter;
  for (const Range& range : kRanges) {
    filter.add_rule(lt::make_address(range.first), lt::make_address(range.last), range.classes);
  }
  session.set_peer_class_filter(filter);
}

}  // namespace veltro_engine
