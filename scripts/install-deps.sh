#!/usr/bin/env bash
# Installs the Debian packages in deps/apt.txt that are missing (as root, or through sudo).
#   install-deps.sh        everything
#   install-deps.sh play   only what building and playing the game needs (the list's first block)
#   install-deps.sh web    the browser build's list, deps/apt-web.txt
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = web ]; then
  mapfile -t wanted < <(awk '!/^[[:space:]]*(#|$)/ { print $1 }' "$root/deps/apt-web.txt")
elif [ "${1:-}" = play ]; then
  mapfile -t wanted < <(awk '/^# --/ { exit } !/^[[:space:]]*(#|$)/ { print $1 }' "$root/deps/apt.txt")
else
  mapfile -t wanted < <(awk '!/^[[:space:]]*(#|$)/ { print $1 }' "$root/deps/apt.txt")
fi
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
