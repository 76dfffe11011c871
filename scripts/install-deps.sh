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
  # The German and French desktops the tests run under (the test command's shuffled runs use them).
  locales
  # Another program's reader of the tables the tests write (tests/support/other_reader.h).
  python3-dbf
)
desktop_locales=(de_DE fr_FR)
need=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
if [ ${#need[@]} -ne 0 ]; then
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${need[@]}"
fi
for l in "${desktop_locales[@]}"; do
  locale -a | grep -qx "$l.utf8" || $sudo localedef -i "$l" -c -f UTF-8 "$l.UTF-8"
done
