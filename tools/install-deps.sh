#!/usr/bin/env bash
# Installs the Debian packages that are missing (needs root, or sudo): those of the lists
# named (tools/debian-packages-NAME.txt; "" for tools/debian-packages.txt), by default
# the demo's and the tests'.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$@")
[ ${#lists[@]} -eq 0 ] && lists=(demo "")
wanted=()
for list in "${lists[@]}"; do
  file=$here/debian-packages${list:+-$list}.txt
  mapfile -t -O "${#wanted[@]}" wanted < <(grep -v '^#' "$file" | sed '/^$/d')
done
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
