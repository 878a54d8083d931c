#!/bin/sh
# Times whole runs of the real program in a temporary directory, one line per
# setting, with the processor it ran on: every figure quoted for the program's
# running time comes from here, side by side in one session, because absolute
# times drift between runs and machines.
#
#   bench/whole_run.sh PROGRAM [RUNS]
#
# For each block length it runs the program with -j 1 and with the default
# number of jobs, RUNS times each (default 3), and prints the best and the
# median wall time and the peak resident size.
set -eu
program=$(realpath "$1")
runs=${2:-3}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

echo "processor: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores"
for bits in 128 192 256; do
  for jobs in 1 default; do
    set -- --builtin-tables --no-wait --quiet -b "$bits" -o "$dir/out"
    [ "$jobs" = default ] || set -- "$@" -j "$jobs"
    times=""
    peak=0
    i=0
    while [ "$i" -lt "$runs" ]; do
      /usr/bin/time -f '%e %M' -o "$dir/time" "$program" "$@" </dev/null >/dev/null
      read -r seconds kilobytes <"$dir/time"
      times="$times $seconds"
      [ "$kilobytes" -gt "$peak" ] && peak=$kilobytes
      i=$((i + 1))
    done
    sorted=$(printf '%s\n' $times | sort -n)
    best=$(printf '%s\n' "$sorted" | head -n 1)
    median=$(printf '%s\n' "$sorted" | sed -n "$(( (runs + 1) / 2 ))p")
    printf 'block %s, jobs %-7s best %6.2f s  median %6.2f s  peak %5d KiB\n' \
      "$bits" "$jobs" "$best" "$median" "$peak"
  done
done
