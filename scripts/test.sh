#!/usr/bin/env bash
# Builds the program and runs every test.
#   scripts/test.sh [preset]      (preset: default or sanitize)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-default}"
"$here/scripts/setup.sh" "$preset"
cd "$here"
ctest --preset "$preset"
