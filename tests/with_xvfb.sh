#!/usr/bin/env bash
# Runs a test with DISPLAY naming an Xvfb of its own: the gtk3 platform theme opens the
# display for GTK even where the test's windows are offscreen.
#   with_xvfb.sh COMMAND [ARGUMENTS...]
set -uo pipefail
# shellcheck source=scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
work="$(mktemp -d)"
pids=()
trap cleanup_session EXIT
start_xvfb 640x480x24 || exit 1
DISPLAY="$DISPLAY_NAME" "$@"
