#!/usr/bin/env bash
# Installs what is missing, builds, and starts ZYUtility: scripts/run.sh [WORKDIR [PROJECTFILE]]
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
need=()
for p in cmake ninja-build g++ qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev libboost-stacktrace-dev; do
  dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update && $sudo apt-get install -y --no-install-recommends "${need[@]}"
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target zyutility
exec ./build/zyutility "${1:-$PWD}" "${2:-project.xpj}"
