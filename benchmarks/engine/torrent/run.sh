#!/usr/bin/env bash
# A torrent download through the engine beside aria2c's BitTorrent download
# of the same torrent from the same seeder, in the same run: a v1 torrent of
# one 512 MiB file (VELTRO_BENCH_MIB changes it) announced to an HTTP tracker
# on 127.0.0.1, seeded by libtorrent on 127.0.0.1 (torrent_seeder.cc) with
# DHT, local discovery, UPnP and NAT-PMP off.  Two seeder modes: TCP only,
# and TCP + uTP.  ROUNDS (default 5) alternating downloads per tool and
# mode; every copy is compared with the source.  Prints each tool's median
# seconds and MiB/s and the ratio of median throughputs (engine / aria2c;
# 1.0 means equal, above 1 the engine is faster).
#
# Times: the engine from its program's start (engine start, task creation,
# tracker announce, connection) until the task reports complete
# (torrent_download_bench.cc); aria2c the wall time of its whole process.
#   benchmarks/engine/torrent/run.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
build="${1:-$root/build}"
mib="${VELTRO_BENCH_MIB:-512}"
rounds="${ROUNDS:-5}"

if ! command -v aria2c >/dev/null; then
  echo "installing aria2 (Debian package) for the reference downloads" >&2
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y aria2 >/dev/null; else sudo apt-get install -y aria2 >/dev/null; fi
fi
cmake --build "$build" --target torrent_seeder torrent_download_bench -j2 >/dev/null
seeder="$build/bin/torrent_seeder"
engine="$build/bin/torrent_download_bench"

work="$(mktemp -d /tmp/veltro-torrent-bench-XXXXXX)"
pids=()
main_shell=$BASHPID
cleanup() {
  [ "$BASHPID" = "$main_shell" ] || return 0
  for fd in 3 4; do eval "exec $fd>&-" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Starts `$@` with its standard input on a fifo held open as descriptor
# $fd; sets `port` to the first line it prints.  Closing the descriptor
# ends it.
start_server() {
  local fd=$1 name=$2
  shift 2
  mkfifo "$work/$name.in" "$work/$name.out"
  "$@" < "$work/$name.in" > "$work/$name.out" &
  pids+=($!)
  eval "exec $fd>\"$work/$name.in\""
  read -r port < "$work/$name.out"
}

mkdir -p "$work/seed"
head -c "$((mib * 1024 * 1024))" /dev/urandom > "$work/seed/content.bin"
start_server 3 tracker node "$root/tests/unit/engine/fixture_tracker.js"
tracker_port=$port
tracker="http://127.0.0.1:$port/announce"
"$seeder" make "$work/seed/content.bin" "$work/content.torrent" "$tracker" >/dev/null

# Every download starts from a tracker that knows the seeder alone: a peer
# list with stale entries of earlier rounds would measure the clients'
# handling of dead peers instead.
announces() { curl -s "http://127.0.0.1:$tracker_port/stats" | tr -dc '0-9:' | awk -F: '{print $NF}'; }
fresh_swarm() {
  local before
  curl -s "http://127.0.0.1:$tracker_port/reset" >/dev/null
  before=$(announces)
  echo >&4
  for ((t = 0; t < 200; t++)); do
    [ "$(announces)" != "$before" ] && return
    sleep 0.05
  done
  echo "the seeder did not announce" >&2
  exit 1
}

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

run_aria2c() {
  local dir=$1 begin end
  begin=$(date +%s.%N)
  aria2c --dir="$dir" --seed-time=0 --enable-dht=false --enable-dht6=false --bt-enable-lpd=false \
    --enable-peer-exchange=false --listen-port=16881-16999 --console-log-level=error \
    --summary-interval=0 --download-result=hide --quiet=true "$work/content.torrent" >/dev/null
  end=$(date +%s.%N)
  awk -v b="$begin" -v e="$end" 'BEGIN { printf "%.3f\n", e - b }'
}

echo "torrent of $mib MiB from one libtorrent seeder on 127.0.0.1, $rounds rounds each (medians)"
for mode in tcp utp; do
  start_server 4 "seeder-$mode" "$seeder" seed "$work/content.torrent" "$work/seed" "$mode"
  engine_times=()
  aria2c_times=()
  for ((i = 0; i < rounds; i++)); do
    rm -rf "$work/engine" "$work/aria2c"
    mkdir -p "$work/engine" "$work/aria2c"
    fresh_swarm
    engine_times+=("$("$engine" "$work/content.torrent" "$work/engine")")
    cmp -s "$work/seed/content.bin" "$work/engine/content.bin" || { echo "engine copy differs" >&2; exit 1; }
    fresh_swarm
    aria2c_times+=("$(run_aria2c "$work/aria2c")")
    cmp -s "$work/seed/content.bin" "$work/aria2c/content.bin" || { echo "aria2c copy differs" >&2; exit 1; }
  done
  exec 4>&-
  rm -f "$work/seeder-$mode.in" "$work/seeder-$mode.out"
  e="$(median "${engine_times[@]}")"
  a="$(median "${aria2c_times[@]}")"
  label=$([ "$mode" = tcp ] && echo "seeder TCP only" || echo "seeder TCP + uTP")
  awk -v e="$e" -v a="$a" -v m="$mib" -v l="$label" -v et="${engine_times[*]}" -v at="${aria2c_times[*]}" 'BEGIN {
    printf "%s\n", l
    printf "  engine: %.3f s  %.0f MiB/s   (rounds: %s)\n", e, m / e, et
    printf "  aria2c: %.3f s  %.0f MiB/s   (rounds: %s)\n", a, m / a, at
    printf "  throughput ratio engine/aria2c: %.2f\n", a / e
  }'
done
