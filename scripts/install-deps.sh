#!/usr/bin/env bash
# Installs the Debian packages that building and testing ZYUtility need, when any is missing.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
packages=(
  cmake ninja-build g++
  qt6-base-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost-stacktrace-dev
  xvfb openbox libxcb1-dev qt6-qpa-plugins
  fonts-liberation
  # The fuzz targets: clang with libFuzzer and the sanitizers' run-time, llvm-symbolizer for readable reports.
  clang libclang-rt-dev llvm
)
need=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
done
[ ${#need[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${need[@]}"
