#!/usr/bin/env bash
# Builds the program and starts it; extra arguments are passed on to it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" default
exec "$here/build/default/biorhythm" "$@"
