#!/usr/bin/env bash
# Builds and runs one fuzz target with clang and libFuzzer:
#   tools/fuzz.sh engine_uCompiler [seconds] [corpus folders or libFuzzer options...]
# The run starts from the target's seeds kept in tests/fuzz/seeds/<target>
# and the inputs that once broke it, in tests/fuzz/regressions/<target>;
# what it finds new goes to build/fuzz/corpus/<target>.
set -euo pipefail
cd "$(dirname "$0")/.."
target="$1"; seconds="${2:-60}"; shift $(( $# > 1 ? 2 : 1 ))
if ! command -v clang++ >/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq && $SUDO apt-get install -y -qq clang >/dev/null
fi
dir=build/fuzz
# Set either way: the build folder is shared and keeps what it was given.
launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER= -DCMAKE_C_COMPILER_LAUNCHER=)
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTARKU_SANITIZE=ON -DTARKU_FUZZ=ON -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" "${launcher[@]}" >/dev/null
ninja -C "$dir" -j4 "fuzz_$target"
corpus="$dir/corpus/$target"
mkdir -p "$corpus"
seeds=()
[ -d "tests/fuzz/seeds/$target" ] && seeds=("tests/fuzz/seeds/$target")
[ -d "tests/fuzz/regressions/$target" ] && seeds+=("tests/fuzz/regressions/$target")
# The targets' temporary folders go on a memory file system: on a disk the
# safe writer's fsync takes longer than the rest of an input's work.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TMPDIR="$(mktemp -d /dev/shm/tarku-fuzz-XXXXXX)"
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
# Allocations that system libraries keep for the life of the process are
# no leaks of ours (the tests pass the same list).
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$dir/tests/fuzz/fuzz_$target" -max_total_time="$seconds" "$corpus" "${seeds[@]}" "$@"
