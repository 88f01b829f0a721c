#!/usr/bin/env bash
# The torrent session's network switches, seen from outside the process: in
# a network namespace of its own (loopback plus a veth link that is the
# default route), the probe runs a torrent task twice.
#   1. Everything off and listen_interfaces=127.0.0.1:0: not one packet
#      leaves, and every socket of the process is bound to 127.0.0.1.
#   2. Everything off but listening on every address: still no packet.
#   3. Control, with local discovery, UPnP and NAT-PMP on (DHT stays off: its
#      bootstrap would look up outside host names): packets must leave by the
#      veth link, or this test could not have seen any.  It runs second, so
#      the kernel's own follow-up packets for it (multicast reports) cannot
#      be counted against the first run.
# Exits 77 (skipped, with a message) where network namespaces cannot be made.
#   torrent_network_isolation_test.sh <torrent_network_probe>
set -uo pipefail
probe=$1
if ! unshare -rn true 2>/dev/null; then
  echo "skipped: this machine does not allow an unprivileged network namespace (unshare -rn)"
  exit 77
fi
exec unshare -rn bash -s "$probe" <<'INSIDE'
set -uo pipefail
probe=$1
fail() { echo "FAILED: $*"; exit 1; }
ip link set lo up || fail "loopback"
ip link add v0 type veth peer name v1 || { echo "skipped: no veth links here"; exit 77; }
# No IPv6 on the link: its address configuration would send packets of its own.
echo 1 > /proc/sys/net/ipv6/conf/v0/disable_ipv6 2>/dev/null
echo 1 > /proc/sys/net/ipv6/conf/v1/disable_ipv6 2>/dev/null
ip addr add 10.213.0.1/24 dev v0 && ip link set v0 up && ip link set v1 up || fail "veth link"
ip route add default via 10.213.0.2 || fail "default route"
# Packets sent by v0 (/proc/net/dev is this namespace's; sysfs is not).
sent() { awk '/^ *v0:/ { sub(/^[^:]*:/, ""); print $10 }' /proc/net/dev; }
sleep 0.5

before=$(sent)
out=$("$probe" "listen_interfaces=127.0.0.1:0;dht=0;lsd=0;upnp=0;natpmp=0" 3) || fail "isolated run"
isolated=$(( $(sent) - before ))
sockets=$(grep -E '^(tcp|udp) ' <<<"$out")
echo "everything off, listening on 127.0.0.1: $isolated packets sent; sockets:"
echo "$sockets"
(( isolated == 0 )) || fail "$isolated packets left the process"
[[ -n "$sockets" ]] || fail "the probe saw no socket at all"
while read -r proto local remote; do
  [[ $local == 127.0.0.1:* ]] || fail "$proto socket bound to $local"
  [[ $remote == 0.0.0.0:0 || $remote == 127.0.0.1:* ]] || fail "$proto socket talking to $remote"
done <<<"$sockets"

# The switches alone, listening everywhere: still nothing leaves.
before=$(sent)
"$probe" "listen_interfaces=0.0.0.0:0;dht=0;lsd=0;upnp=0;natpmp=0" 3 > /dev/null || fail "switches-off run"
quiet=$(( $(sent) - before ))
echo "everything off, listening on every address: $quiet packets sent"
(( quiet == 0 )) || fail "$quiet packets left with every discovery switch off"

before=$(sent)
"$probe" "listen_interfaces=0.0.0.0:0;dht=0;lsd=1;upnp=1;natpmp=1" 3 > /dev/null || fail "control run"
control=$(( $(sent) - before ))
echo "control (local discovery, UPnP, NAT-PMP on): $control packets sent"
(( control > 0 )) || fail "the control run sent nothing, so this test cannot see packets"

echo "passed"
INSIDE
