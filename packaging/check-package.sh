#!/usr/bin/env bash
# The package check of the test command: packs the package (with the add-on
# pairs built in build/), installs the tarball into an empty folder with the
# machine's Node.js, loads both modules with require('veltro') and runs
# `npx veltro-dl demo` there.  Exits non-zero when any step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"; rm -rf prebuilds' EXIT
tarball=$(npm pack --silent --pack-destination "$work" | tail -1)
echo "package: $tarball ($(du -h "$work/$tarball" | cut -f1))"
cd "$work"
npm init -y >/dev/null
npm install --no-audit --no-fund --loglevel=error "./$tarball"
node -e "const v = require('veltro');
  const k = Object.keys(v.kernel).length, h = Object.keys(v.helper).length;
  console.log('require(\"veltro\"): VeltroKernel ' + k + ' functions, VeltroHelper ' + h);
  process.exit(k === 92 && h === 163 ? 0 : 1);"
VELTRO_DIAGNOSTICS=off npx --no-install veltro-dl demo | grep -v $'\r$'
