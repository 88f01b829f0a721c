#!/usr/bin/env bash
# Builds the URL toolkit's libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time.
#
#   tools/run-fuzzers.sh [seconds]      default 30 seconds per target
#
# Build directory: build-fuzz (override with VELTRO_FUZZ_BUILD_DIR).  Each
# target starts from its seed corpus in tests/fuzz/<name>/corpus and keeps
# what it learns in <build>/fuzz-corpus/<name>.  Exits non-zero when a target
# finds a crash, a leak, undefined behaviour or a timeout; the reproducer is
# left in <build>/fuzz-artifacts/<name>/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-30}
build=${VELTRO_FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${VELTRO_FUZZ_BUILD_JOBS:-2}

names=()
for dir in tests/fuzz/*/; do
  name=$(basename "$dir")
  [[ -f "$dir/CMakeLists.txt" ]] && names+=("$name")
done
if ((${#names[@]} == 0)); then
  echo "run-fuzzers: no fuzz targets found" >&2
  exit 1
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVELTRO_BUILD_FUZZERS=ON -DVELTRO_BUILD_ADDONS=OFF -DVELTRO_BUILD_TESTS=OFF \
  -DVELTRO_BUILD_BENCHMARKS=OFF -DVELTRO_NODE_INCLUDE_DIRS= >/dev/null
cmake --build "$build" -j"$jobs" --target "${names[@]/#/fuzz_}"

failed=()
for name in "${names[@]}"; do
  corpus="$build/fuzz-corpus/$name"
  artifacts="$build/fuzz-artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  echo "run-fuzzers: fuzz_$name for ${seconds}s"
  if "$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" \
      "$corpus" "tests/fuzz/$name/corpus" >"$build/fuzz-$name.log" 2>&1; then
    echo "run-fuzzers: fuzz_$name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-$name.log" | grep -o '[0-9]*$') runs, no finding"
  else
    echo "run-fuzzers: fuzz_$name FOUND A PROBLEM (log: $build/fuzz-$name.log)" >&2
    grep -m20 -E 'ERROR|SUMMARY|runtime error|Test unit written' "$build/fuzz-$name.log" >&2 || true
    failed+=("$name")
  fi
done

if ((${#failed[@]})); then
  echo "run-fuzzers: findings in: ${failed[*]}" >&2
  exit 1
fi
echo "run-fuzzers: ${#names[@]} targets, no finding"
