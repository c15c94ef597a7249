#!/usr/bin/env bash
# Runs the benchmarks of two builds of the game one after the other and prints their figures side
# by side: every benchmark both builds have, its CPU time and every counter it reports, the old
# build's figure, the new one's and new / old.
#   bench/compare.sh OLD_BUILD_DIR NEW_BUILD_DIR [BENCHMARK_FILTER]
set -euo pipefail
old=$1
new=$2
filter=${3:-.}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for program in "$new"/bench_*; do
  name=$(basename "$program")
  [ -x "$program" ] && [ -x "$old/$name" ] || continue
  "$old/$name" --benchmark_filter="$filter" --benchmark_format=csv >"$work/old.csv" 2>/dev/null || true
  "$program" --benchmark_filter="$filter" --benchmark_format=csv >"$work/new.csv" 2>/dev/null || true
  awk -F, -v program="$name" '
    function strip(s) { gsub(/"/, "", s); return s }
    FNR == 1 { for (i = 1; i <= NF; ++i) col[FILENAME, i] = strip($i); ncol[FILENAME] = NF; next }
    $0 !~ /^"/ { next }
    {
      n = strip($1)
      if (!(n in seen)) { seen[n] = 1; order[++count] = n }
      for (i = 2; i <= ncol[FILENAME]; ++i) {
        c = col[FILENAME, i]
        if (c == "cpu_time" || (i > 10 && $i != "")) { v[FILENAME, n, c] = $i; if (!((n, c) in has)) { has[n, c] = 1; cols[n] = cols[n] " " c } }
        if (c == "time_unit") unit[n] = strip($i)
      }
    }
    END {
      if (!count) exit
      print "== " program
      printf "%-58s %-18s %14s %14s %8s\n", "benchmark", "figure", "old", "new", "new/old"
      for (k = 1; k <= count; ++k) {
        n = order[k]; m = split(cols[n], cs, " ")
        for (j = 1; j <= m; ++j) {
          c = cs[j]; a = v[ARGV[1], n, c]; b = v[ARGV[2], n, c]
          label = c == "cpu_time" ? "cpu " unit[n] : c
          ratio = (a != "" && b != "" && a + 0 != 0) ? sprintf("%.3f", b / a) : "-"
          printf "%-58s %-18s %14s %14s %8s\n", (j == 1 ? n : ""), label, (a == "" ? "-" : a), (b == "" ? "-" : b), ratio
        }
      }
    }' "$work/old.csv" "$work/new.csv"
done
