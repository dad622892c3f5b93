#!/usr/bin/env bash
# Times vqsetup build, extract and install of a 256 MiB product against `cp -r` of the same
# files, in this one run, and prints the ratios and each command's peak resident memory.
set -euo pipefail
cd "$(dirname "$0")/.."

vqsetup=$PWD/build/bin/vqsetup
work=$PWD/build/bench
runs=${BENCH_RUNS:-5}
file_count=32
file_mib=8

rm -rf "$work"
mkdir -p "$work/src"
for i in $(seq 1 "$file_count"); do
  head -c $((file_mib * 1024 * 1024)) /dev/urandom >"$work/src/part$i.ex4"
done
head -c 4096 /dev/zero >"$work/stub.exe"
cat >"$work/product.toml" <<'TOML'
[product]
name = "Bench"
version = "1.0"
[[files]]
source = "src/*.ex4"
target = '{metatrader}\MQL4\Experts\'
TOML

# Runs "$@" $runs times after `prepare` and prints the median wall seconds and the largest
# peak resident set in KiB.
measure() {
  local prepare=$1
  shift
  local times=() peak=0
  for _ in $(seq 1 "$runs"); do
    eval "$prepare"
    local start=$EPOCHREALTIME
    /usr/bin/time -o "$work/time.txt" -f '%M' "$@" >/dev/null 2>&1
    local end=$EPOCHREALTIME
    times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }')")
    local kib
    kib=$(tail -n 1 "$work/time.txt")
    ((kib > peak)) && peak=$kib
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  echo "$median $peak"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

report() { # name seconds peak-KiB baseline-seconds goal
  printf '%-18s %6.3f s   ratio %5s (goal <= %s)   peak %6.1f MiB (goal < 32 MiB)\n' \
    "$1" "$2" "$(ratio "$2" "$4")" "$5" "$(awk -v k="$3" 'BEGIN { print k / 1024 }')"
}

"$vqsetup" build "$work/product.toml" -o "$work/setup.exe" --stub "$work/stub.exe" >/dev/null

read -r cp_s cp_kib < <(measure 'rm -rf "$work/copy"' cp -r "$work/src" "$work/copy")
read -r build_s build_kib < <(measure 'rm -f "$work/out.exe"' \
  "$vqsetup" build "$work/product.toml" -o "$work/out.exe" --stub "$work/stub.exe")
read -r extract_s extract_kib < <(measure 'rm -rf "$work/extracted"' \
  "$vqsetup" extract "$work/setup.exe" -d "$work/extracted")
read -r install_s install_kib < <(measure 'rm -rf "$work/machine"' \
  "$vqsetup" install "$work/setup.exe" --root "$work/machine" --terminal 'C:\MT4')

echo "$file_count files of $file_mib MiB ($((file_count * file_mib)) MiB), median of $runs runs"
printf '%-18s %6.3f s   peak %6.1f MiB\n' "cp -r" "$cp_s" "$(awk -v k="$cp_kib" 'BEGIN { print k / 1024 }')"
report "vqsetup build" "$build_s" "$build_kib" "$cp_s" 1.5
report "vqsetup extract" "$extract_s" "$extract_kib" "$cp_s" 1.3
report "vqsetup install" "$install_s" "$install_kib" "$cp_s" 1.3
rm -rf "$work"
