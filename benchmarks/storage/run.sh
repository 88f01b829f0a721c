#!/usr/bin/env bash
# Storage benchmark beside better-sqlite3, one command.  Installs the
# reference into benchmarks/storage/node_modules on first use (it builds on
# the machine's Node.js only), then runs storage-bench.js with that Node.js.
# Extra arguments go to storage-bench.js (--runs N, --bulk N, --tasks N).
set -euo pipefail
cd "$(dirname "$0")"
if [[ ! -d node_modules/better-sqlite3/build/Release ]]; then
  npm install --no-audit --no-fund --loglevel=error
fi
cd ../..
node benchmarks/storage/storage-bench.js "$@"
