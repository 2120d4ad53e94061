#!/bin/sh
# Runs every fuzz target built in a folder for a fixed time each, starting
# from the seeds kept in fuzz/corpus/<target>/ and the inputs that once failed
# in fuzz/regressions/<target>/. New inputs go to <build>/corpus/<target>/
# (never into the repository), crashes to <build>/crashes/<target>/. Exits
# non-zero when a target was not built or failed, and then shows the end of
# its log.
#
#   scripts/run-fuzz.sh [build-folder] [seconds-per-target]
#
# The build folder is taken from the repository's root. Every path given to
# libFuzzer is absolute and each target runs in a scratch folder of its own
# (<build>/run/<target>/), so a file a target writes by a relative name never
# lands in the repository, and a target that moved the working folder would
# still find its inputs.
set -e
build=${1:-build-fuzz}
seconds=${2:-20}
cd "$(dirname "$0")/.."
root=$(pwd)
case "$build" in
    /*) ;;
    *) build="$root/$build" ;;
esac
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
    for dir in "$root/fuzz/corpus/$target" "$root/fuzz/regressions/$target"; do
        [ -d "$dir" ] && seeds="$seeds $dir"
    done
    [ -d "$root/fuzz/corpus/$target" ] || echo "fuzz: $target has no seed corpus in fuzz/corpus/$target" >&2
    mkdir -p "$build/corpus/$target" "$build/crashes/$target" "$build/run/$target"
    log="$build/crashes/$target.log"
    echo "fuzz: $target for ${seconds}s"
    # shellcheck disable=SC2086
    if ! (cd "$build/run/$target" && "$exe" -max_total_time="$seconds" -print_final_stats=1 \
            -artifact_prefix="$build/crashes/$target/" "$build/corpus/$target" $seeds) > "$log" 2>&1; then
        echo "fuzz: $target FAILED, see $log; its end:" >&2
        tail -n 30 "$log" | sed "s/^/  | /" >&2
        failed="$failed $target"
    fi
    grep -E "^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss)" "$log" | sed "s/^/  /" || true
done
if [ -n "$failed" ]; then
    echo "fuzz: failed:$failed" >&2
    exit 1
fi
echo "fuzz: every target ran ${seconds}s without a failure"
