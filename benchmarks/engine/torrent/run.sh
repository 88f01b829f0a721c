#!/usr/bin/env bash
# A torrent download through Veltro from a script beside aria2c's BitTorrent
# download of the same torrent from the same seeder, in the same run: a v1
# torrent of one 512 MiB file announced to an HTTP tracker on 127.0.0.1
# (tests/unit/engine/fixture_tracker.js), seeded by libtorrent on 127.0.0.1
# (tests/unit/engine/fixture_seeder.py, Debian's python3-libtorrent) with
# DHT, local discovery, UPnP and NAT-PMP off.  Two seeder modes: TCP only,
# and TCP + uTP.  Alternating rounds per tool and mode, each from a fresh
# swarm (the tracker forgets every peer and the seeder announces again);
# every copy is compared with the source.  Prints each tool's median
# seconds and MiB/s and the ratio of median throughputs (Veltro / aria2c;
# 1.0 means equal, above 1 Veltro is faster).
#
#   benchmarks/engine/torrent/run.sh [--rounds N] [--json FILE] [--mib M]
#
# Defaults: 5 rounds (or $ROUNDS), 512 MiB (or $VELTRO_BENCH_MIB).  --json
# writes the figures as JSON.  VELTRO_BENCH_NODE names the Node.js that runs
# the Veltro side (default: node on PATH), VELTRO_BUILD_DIR the build folder
# (default build/; built by tools/setup.sh when missing).
#
# Times: Veltro from initDownloadSdk to the complete status seen by
# queryTaskInfo (veltro-torrent.js: engine start, task creation, tracker
# announce, connection, download, pieces checked); aria2c the wall time of
# its whole process.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
rounds="${ROUNDS:-5}"
mib="${VELTRO_BENCH_MIB:-512}"
json=""
while (($#)); do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --json) json=$(realpath -m "$2"); shift 2 ;;
    --mib) mib=$2; shift 2 ;;
    *) echo "usage: $0 [--rounds N] [--json FILE] [--mib M]" >&2; exit 2 ;;
  esac
done

"$root/tools/install-apt-packages.sh" "$here/apt-packages.txt"
python=/usr/bin/python3   # Debian's, which has python3-libtorrent
seeder="$root/tests/unit/engine/fixture_seeder.py"
node_host="${VELTRO_BENCH_NODE:-node}"
build_dir=$(realpath -m "${VELTRO_BUILD_DIR:-$root/build}")
if [[ ! -d "$build_dir" ]]; then
  echo "torrent benchmark: no $build_dir, building the project (tools/setup.sh)"
  VELTRO_BUILD_DIR="$build_dir" "$root/tools/setup.sh"
fi
# Figures of a stale engine would mislead: bring the add-on of the host and
# the engine up to date.
abi=$("$node_host" -p 'process.versions.modules')
cmake --build "$build_dir" -j2 --target "VeltroKernel_abi$abi" qv_veltro_sdk qv_veltro_engine_impl >/dev/null
export VELTRO_BUILD_DIR="$build_dir"

work="$(mktemp -d /tmp/veltro-torrent-bench-XXXXXX)"
main_shell=$BASHPID
pids=()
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
"$python" "$seeder" make "$work/seed/content.bin" "$work/content.torrent" \
  "http://127.0.0.1:$tracker_port/announce"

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

run_veltro() {
  local dir=$1
  "$node_host" "$here/veltro-torrent.js" "$work/content.torrent" "$dir" > "$work/veltro.log" 2>&1 ||
    { tail -5 "$work/veltro.log" >&2; exit 1; }
  tail -1 "$work/veltro.log"
}

run_aria2c() {
  local dir=$1 begin end
  begin=$(date +%s.%N)
  aria2c --dir="$dir" --seed-time=0 --enable-dht=false --enable-dht6=false --bt-enable-lpd=false \
    --enable-peer-exchange=false --listen-port=16881-16999 --console-log-level=error \
    --summary-interval=0 --download-result=hide --quiet=true "$work/content.torrent" >/dev/null
  end=$(date +%s.%N)
  awk -v b="$begin" -v e="$end" 'BEGIN { printf "%.3f\n", e - b }'
}

echo "torrent of $mib MiB from one libtorrent seeder on 127.0.0.1, $rounds rounds each (medians);" \
  "Veltro from $("$node_host" --version)"
modes_json=()
for mode in tcp utp; do
  start_server 4 "seeder-$mode" "$python" "$seeder" seed "$work/content.torrent" "$work/seed" "$mode"
  veltro_times=()
  aria2c_times=()
  for ((i = 0; i < rounds; i++)); do
    rm -rf "$work/veltro" "$work/aria2c"
    mkdir -p "$work/veltro" "$work/aria2c"
    fresh_swarm
    veltro_times+=("$(run_veltro "$work/veltro")")
    cmp -s "$work/seed/content.bin" "$work/veltro/content.bin" || { echo "Veltro's copy differs" >&2; exit 1; }
    fresh_swarm
    aria2c_times+=("$(run_aria2c "$work/aria2c")")
    cmp -s "$work/seed/content.bin" "$work/aria2c/content.bin" || { echo "aria2c's copy differs" >&2; exit 1; }
  done
  exec 4>&-
  rm -f "$work/seeder-$mode.in" "$work/seeder-$mode.out"
  v="$(median "${veltro_times[@]}")"
  a="$(median "${aria2c_times[@]}")"
  label=$([ "$mode" = tcp ] && echo "seeder TCP only" || echo "seeder TCP + uTP")
  awk -v v="$v" -v a="$a" -v m="$mib" -v l="$label" -v vt="${veltro_times[*]}" -v at="${aria2c_times[*]}" 'BEGIN {
    printf "%s\n", l
    printf "  Veltro: %.3f s  %.0f MiB/s   (rounds: %s)\n", v, m / v, vt
    printf "  aria2c: %.3f s  %.0f MiB/s   (rounds: %s)\n", a, m / a, at
    printf "  throughput ratio Veltro/aria2c: %.2f (target 1.0)\n", a / v
  }'
  join() { local IFS=,; echo "$*"; }
  modes_json+=("{\"mode\":\"$mode\",\"veltro\":{\"samples\":[$(join "${veltro_times[@]}")],\"medianSeconds\":$v},\"aria2c\":{\"samples\":[$(join "${aria2c_times[@]}")],\"medianSeconds\":$a},\"ratio\":$(awk -v v="$v" -v a="$a" 'BEGIN { printf "%.3f", a / v }')}")
done
if [[ -n "$json" ]]; then
  (IFS=,; echo "{\"mib\":$mib,\"rounds\":$rounds,\"node\":\"$("$node_host" --version)\",\"target\":1.0,\"modes\":[${modes_json[*]}]}") > "$json"
fi
