#!/usr/bin/env bash
# Installs what is missing, builds, and starts ZYUtility: scripts/run.sh [--ide] [WORKDIR [PROJECTFILE]]
# (--ide: IDE mode, passed on to the program).
# The program runs in its data folder, $ZYUTILITY_HOME when set, else ~/.zyutility (created when missing):
# the code vault (VAULT.dbf, VAULT.fpt, VAULT.CDX), the data dictionary's tables and the error logs lie there. A relative WORKDIR is taken
# from the folder the script was called in; without one the data folder is the work directory.
set -euo pipefail
caller="$PWD"
ide=()
if [ "${1:-}" = "--ide" ]; then
    ide=(--ide)
    shift
fi
data="${ZYUTILITY_HOME:-$HOME/.zyutility}"
mkdir -p "$data"
data="$(cd "$data" && pwd)"
workdir="${1:-$data}"
case "$workdir" in /*) ;; *) workdir="$caller/$workdir" ;; esac
project="${2:-project.xpj}"
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target zyutility zy_dictionary_setup
program="$PWD/build/zyutility"
# The table editor's help lies in the program folder.
[ -e "$data/Visual Kestrix.html" ] || cp "app/tableeditor/frame/help/Visual Kestrix.html" "$data/"
# The data dictionary's four tables, empty, where they are missing (the program never creates them).
build/zy_dictionary_setup "$data"
cd "$data"
ZYUTILITY_HOME="$data" exec "$program" "${ide[@]}" "$workdir" "$project"
