#!/bin/sh
# Runs every fuzz target built in a folder for a fixed time each, starting
# from the seeds kept in fuzz/corpus/<target>/ and the inputs that once failed
# in fuzz/regressions/<target>/. New inputs go to <build>/corpus/<target>/
# (never into the repository), crashes to <build>/crashes/<target>/.
#
#   scripts/run-fuzz.sh [build-folder] [seconds-per-target]
set -e
build=${1:-build-fuzz}
seconds=${2:-20}
cd "$(dirname "$0")/.."
failed=""
for src in fuzz/fuzz_*.cpp; do
    target=$(basename "$src" .cpp)
    exe="$build/$target"
    if [ ! -x "$exe" ]; then
        echo "fuzz: $target was not built" >&2
        failed="$failed $target"
        continue
    fi
    seeds=""
    for dir in "fuzz/corpus/$target" "fuzz/regressions/$target"; do
        [ -d "$dir" ] && seeds="$seeds $dir"
    done
    [ -d "fuzz/corpus/$target" ] || echo "fuzz: $target has no seed corpus in fuzz/corpus/$target" >&2
    mkdir -p "$build/corpus/$target" "$build/crashes/$target"
    echo "fuzz: $target for ${seconds}s"
    # shellcheck disable=SC2086
    if ! "$exe" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/crashes/$target/" \
            "$build/corpus/$target" $seeds > "$build/crashes/$target.log" 2>&1; then
        echo "fuzz: $target FAILED, see $build/crashes/$target.log" >&2
        failed="$failed $target"
    fi
    grep -E "^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss)" "$build/crashes/$target.log" | sed "s/^/  /" || true
done
if [ -n "$failed" ]; then
    echo "fuzz: failed:$failed" >&2
    exit 1
fi
echo "fuzz: every target ran ${seconds}s without a failure"
