#!/usr/bin/env bash
# Installs the Debian packages named in the given list files (one package per
# line, "#" starts a comment) that are not installed yet; installs nothing
# and says nothing when all are there.  Uses sudo when not run as root.
#   tools/install-apt-packages.sh LIST_FILE...
set -euo pipefail
missing=()
for list in "$@"; do
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done < "$list"
done
((${#missing[@]})) || exit 0
echo "installing Debian packages: ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
