#!/usr/bin/env bash
# Runs every fuzz target built in build/fuzz/fuzz/ for a share of about a minute in all, each on
# its committed corpus fuzz/corpus/<target>/. New inputs the fuzzer finds go to a scratch folder,
# so the committed corpus only grows by hand: copy an input a target failed on into its corpus
# folder, where the link label tests replay it too. Fails when any target fails.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin_dir="${FUZZ_BIN_DIR:-$root/build/fuzz/fuzz}"
total_seconds="${FUZZ_TOTAL_SECONDS:-60}"
artifacts="$root/build/fuzz/artifacts"

targets=()
for path in "$bin_dir"/fuzz_*; do
  [ -f "$path" ] && [ -x "$path" ] && targets+=("$path")
done
if ((${#targets[@]} == 0)); then
  echo "fuzz: no fuzz targets in $bin_dir (build the fuzz preset first)" >&2
  exit 1
fi

per_target=$((total_seconds / ${#targets[@]}))
((per_target > 0)) || per_target=1
mkdir -p "$artifacts"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

failed=()
for path in "${targets[@]}"; do
  name="$(basename "$path")"
  corpus="$root/fuzz/corpus/$name"
  mkdir -p "$corpus" "$scratch/$name"
  echo "fuzz: $name for ${per_target}s"
  if ! "$path" "$scratch/$name" "$corpus" -max_total_time="$per_target" -max_len=8192 -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$artifacts/$name-" -print_final_stats=1 \
      >"$artifacts/$name.log" 2>&1; then
    echo "fuzz: $name FAILED, see $artifacts/$name.log and the $artifacts/$name-* inputs" >&2
    tail -n 30 "$artifacts/$name.log" >&2
    failed+=("$name")
  fi
done

if ((${#failed[@]})); then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: all ${#targets[@]} target(s) passed"
