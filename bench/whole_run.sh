#!/bin/sh
# Times whole runs of the real program in a temporary directory, one line per
# setting, with the processor it ran on: every figure quoted for the program's
# running time comes from here, side by side in one session, because absolute
# times drift between runs and machines.
#
#   bench/whole_run.sh [-n RUNS] [-b BLOCKS] [-j JOBS] PROGRAM...
#
# For each block length of BLOCKS (default "128 192 256") and each setting of
# JOBS (default "1 default": -j 1 and the program's default) it runs each
# PROGRAM RUNS times (default 3) and prints the best and the median wall time,
# the median processor time (user and system, of all threads: on a loaded
# machine it moves less than the wall time) and the peak resident size. Several programs (two builds of the same
# sources, say) are run in turn, one run of each before the next round, the
# order reversed every round, so that a change of load on the machine falls on
# all of them alike. `bench/whole_run.sh PROGRAM RUNS` still works.
set -eu
runs=3
blocks="128 192 256"
settings="1 default"
while getopts n:b:j: option; do
  case $option in
    n) runs=$OPTARG ;;
    b) blocks=$OPTARG ;;
    j) settings=$OPTARG ;;
    *) echo "usage: $0 [-n RUNS] [-b BLOCKS] [-j JOBS] PROGRAM..." >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ "$#" -eq 2 ] && [ -n "$2" ] && [ -z "$(printf '%s' "$2" | tr -d 0-9)" ]; then
  runs=$2
  set -- "$1"
fi
[ "$#" -gt 0 ] || { echo "usage: $0 [-n RUNS] [-b BLOCKS] [-j JOBS] PROGRAM..." >&2; exit 2; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
count=0
for program in "$@"; do
  count=$((count + 1))
  realpath "$program" >"$dir/program.$count"
done

echo "processor: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores"
for bits in $blocks; do
  for jobs in $settings; do
    i=0
    while [ "$i" -lt "$runs" ]; do
      k=1
      while [ "$k" -le "$count" ]; do
        # Forward in even rounds, backward in odd ones.
        if [ $((i % 2)) -eq 0 ]; then n=$k; else n=$((count + 1 - k)); fi
        program=$(cat "$dir/program.$n")
        set -- --builtin-tables --no-wait --quiet -b "$bits" -o "$dir/out"
        [ "$jobs" = default ] || set -- "$@" -j "$jobs"
        /usr/bin/time -f '%e %M %U %S' -o "$dir/time" "$program" "$@" </dev/null >/dev/null
        cat "$dir/time" >>"$dir/times.$n"
        k=$((k + 1))
      done
      i=$((i + 1))
    done
    n=1
    while [ "$n" -le "$count" ]; do
      sorted=$(cut -d' ' -f1 "$dir/times.$n" | sort -n)
      best=$(printf '%s\n' "$sorted" | head -n 1)
      median=$(printf '%s\n' "$sorted" | sed -n "$(( (runs + 1) / 2 ))p")
      peak=$(cut -d' ' -f2 "$dir/times.$n" | sort -n | tail -n 1)
      cpu=$(awk '{ print $3 + $4 }' "$dir/times.$n" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
      label=""
      [ "$count" -eq 1 ] || label="  $(cat "$dir/program.$n")"
      printf 'block %s, jobs %-7s best %6.2f s  median %6.2f s  cpu %6.2f s  peak %5d KiB%s\n' \
        "$bits" "$jobs" "$best" "$median" "$cpu" "$peak" "$label"
      rm -f "$dir/times.$n"
      n=$((n + 1))
    done
  done
done
