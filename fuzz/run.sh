#!/usr/bin/env bash
# Installs clang with its libFuzzer runtime (the release's own: clang 14 on Debian 12, 19 on
# Debian 13), builds the date fuzzer and runs it on a copy of the seed corpus.
#   fuzz/run.sh [SECONDS]      (default 600; the exit status is the fuzzer's)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-600}"
# shellcheck source=scripts/lib/common.sh
source "$here/scripts/lib/common.sh"
install_missing "${build_packages[@]}" clang libclang-rt-dev

cd "$here"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target date_fuzzer
# New inputs go to a scratch folder, so that the seed corpus changes only by hand.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
build/fuzz/fuzz/date_fuzzer -dict=fuzz/date.dict -max_len=128 -max_total_time="$seconds" \
    -artifact_prefix="$here/build/fuzz/" "$work" fuzz/corpus/date
