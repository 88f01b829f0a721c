#!/usr/bin/env bash
# The engine benchmark, one command: Veltro from a script beside curl and
# aria2c on a loopback nginx it starts itself (see benchmarks/engine/README.md).
# Installs the Debian packages of benchmarks/apt-packages.txt that are
# missing, builds the project when the build folder is missing (and brings
# the add-ons and the engine up to date otherwise), then runs bench.js with
# the machine's Node.js.  Arguments go to bench.js (--help lists them);
# VELTRO_BENCH_NODE names the Node.js that runs the Veltro side,
# VELTRO_BUILD_DIR the build folder (default build/).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"

"$root/tools/install-apt-packages.sh" "$root/benchmarks/apt-packages.txt"

build_dir=$(realpath -m "${VELTRO_BUILD_DIR:-$root/build}")
if [[ ! -d "$build_dir" ]]; then
  echo "engine benchmark: no $build_dir, building the project (tools/setup.sh)"
  VELTRO_BUILD_DIR="$build_dir" "$root/tools/setup.sh"
else
  # Figures of a stale engine would mislead: bring what the benchmark loads up to date.
  targets=$(cmake --build "$build_dir" --target help |
    sed -n 's/^\.\.\. \(Veltro\(Kernel\|Helper\)_abi[0-9]*\|qv_veltro_sdk\|qv_veltro_engine_impl\)$/\1/p')
  if [[ -n "$targets" ]]; then
    # shellcheck disable=SC2086
    cmake --build "$build_dir" -j2 --target $targets >/dev/null
  fi
fi
export VELTRO_BUILD_DIR="$build_dir"
if [[ "${VELTRO_BENCH_NODE:-}" == */* ]]; then
  VELTRO_BENCH_NODE=$(realpath "$VELTRO_BENCH_NODE")
  export VELTRO_BENCH_NODE
fi
major=$(node -p 'process.versions.node.split(".")[0]')
if ((major < 18)); then
  echo "engine benchmark: the node on PATH is Node.js $major; it runs with the machine's Node.js 20" \
    "(VELTRO_BENCH_NODE chooses the host of the Veltro side)" >&2
  exit 1
fi
exec node "$root/benchmarks/engine/bench.js" "$@"
