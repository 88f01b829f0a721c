#!/usr/bin/env bash
# Whole-download throughput of the engine beside the curl tool, in the same
# run, against one local node server on 127.0.0.1: a 512 MiB file (set
# VELTRO_BENCH_MIB to change it), ROUNDS alternating downloads each (default
# 5).  Prints each tool's median seconds and MiB/s and the ratio of median
# throughputs (engine / curl; 1.0 means equal).
#   benchmarks/engine/run.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
mib="${VELTRO_BENCH_MIB:-512}"
rounds="${ROUNDS:-5}"
cmake --build "$build" --target engine_download_bench -j2 >/dev/null
bench="$build/bin/engine_download_bench"

work="$(mktemp -d /tmp/veltro-engine-bench-XXXXXX)"
server_pid=""
cleanup() {
  exec 3>&- 2>/dev/null || true
  [ -n "$server_pid" ] && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

head -c "$((mib * 1024 * 1024))" /dev/urandom > "$work/source.bin"
mkfifo "$work/in" "$work/port"
node "$root/benchmarks/engine/file_server.js" "$work/source.bin" < "$work/in" > "$work/port" &
server_pid=$!
exec 3>"$work/in"
read -r port < "$work/port"
url="http://127.0.0.1:$port/file"

engine_times=()
curl_times=()
for ((i = 0; i < rounds; i++)); do
  rm -f "$work/engine.bin" "$work/curl.bin"
  engine_times+=("$("$bench" "$url" "$work" engine.bin)")
  cmp -s "$work/source.bin" "$work/engine.bin" || { echo "engine copy differs" >&2; exit 1; }
  curl_times+=("$(curl -s -o "$work/curl.bin" -w '%{time_total}' "$url")")
  cmp -s "$work/source.bin" "$work/curl.bin" || { echo "curl copy differs" >&2; exit 1; }
done

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
engine_median="$(median "${engine_times[@]}")"
curl_median="$(median "${curl_times[@]}")"
awk -v e="$engine_median" -v c="$curl_median" -v m="$mib" -v r="$rounds" 'BEGIN {
  printf "download of %d MiB from 127.0.0.1, %d rounds each (medians)\n", m, r
  printf "engine: %.3f s  %.0f MiB/s\n", e, m / e
  printf "curl:   %.3f s  %.0f MiB/s\n", c, m / c
  printf "throughput ratio engine/curl: %.2f\n", c / e
}'
