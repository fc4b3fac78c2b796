#!/usr/bin/env bash
# Builds the answer-handling fuzzer with clang (libFuzzer, ASan, UBSan) and runs it for a bounded
# fixed number of inputs from a fixed seed on a scratch copy of the seed corpus, so that the same
# tree always runs the same inputs. A crash or sanitizer report fails the run and leaves the
# reproducer in the build directory.
#
#   tests/net/fuzz/run.sh [runs]   (default 600000, about a minute; build dir: $BRIMZO_FUZZ_BUILD or build/fuzz)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
runs=${1:-600000}
dir=${BRIMZO_FUZZ_BUILD:-$root/build/fuzz}
jobs=${BRIMZO_JOBS:-$(nproc)}

cmake -S "$root" -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DBRIMZO_FUZZ=ON -DBRIMZO_SANITIZE=ON -DBRIMZO_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target brimzo_net_fuzz -j "$jobs"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here"/corpus/* "$work"/
fuzzer=$(find "$dir" -name brimzo_net_fuzz -type f -perm -u+x | head -n 1)
cd "$dir"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$fuzzer" -seed=1 -runs="$runs" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -dict="$here/answer.dict" -print_final_stats=1 "$work"
