#!/usr/bin/env bash
# URL toolkit throughput beside Node's WHATWG URL parser, in one run:
# builds url_toolkit_benchmark, writes the deterministic corpus of 100,000
# URLs, times parse_url_u and parse_filename_u (Google Benchmark, median of
# the repetitions) and `new URL` on Node (median of the repetitions), and
# prints the medians and the ratios.
#
#   benchmarks/url/run.sh [repetitions=7]
#
# Build directory: build (override with VELTRO_BUILD_DIR).  Node: the
# machine's node (override with VELTRO_BENCH_NODE, e.g. the Node 8 host).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
repetitions=${1:-7}
build=${VELTRO_BUILD_DIR:-build}
node_bin=${VELTRO_BENCH_NODE:-node}

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j2 --target url_toolkit_benchmark >/dev/null

out="$build/benchmarks-url"
mkdir -p "$out"
"$node_bin" benchmarks/url/make_corpus.js "$out/corpus.txt" 100000

"$build/bin/url_toolkit_benchmark" --corpus="$out/corpus.txt" \
  --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$out/toolkit.json" 2>"$out/toolkit.stderr"
"$node_bin" benchmarks/url/node_url_benchmark.js "$out/corpus.txt" "$repetitions" >"$out/node.json"

"$node_bin" benchmarks/url/report.js "$out/toolkit.json" "$out/node.json"
