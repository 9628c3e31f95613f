#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need,
# skipping those already present. Usage: scripts/deps.sh [build|test]
set -euo pipefail

build_pkgs=(g++ cmake make pkg-config libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev libcurl4-openssl-dev libmicrohttpd-dev libcpp-httplib-dev
  libsdl2-dev libimgui-dev fonts-dejavu-core libpng-dev)
test_pkgs=(xvfb python3 mono-mcs mono-runtime clang libclang-rt-14-dev clang-format)

want=("${build_pkgs[@]}")
if [ "${1:-build}" = test ]; then want+=("${test_pkgs[@]}"); fi

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq || true
$sudo apt-get install -y -qq "${missing[@]}"
