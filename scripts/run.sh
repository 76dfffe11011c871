#!/usr/bin/env bash
# Installs what is missing, builds, and starts ZYUtility: scripts/run.sh [WORKDIR [PROJECTFILE]]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target zyutility
exec ./build/zyutility "${1:-$PWD}" "${2:-project.xpj}"
