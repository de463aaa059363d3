#!/usr/bin/env bash
# Installs what building and running needs on a Debian machine, once.
set -euo pipefail

# clang and its runtime libraries build and run the fuzz targets (libFuzzer).
packages=(cmake g++ make libgtest-dev libgmock-dev qt6-base-dev libgl-dev fonts-ipafont-gothic clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}" >&2
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
