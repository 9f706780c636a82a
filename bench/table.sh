#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# table.sh CSV: the bench's table from its CSV: the median and worst of each figure per program,
# and the median's ratio to the Qt reference's in the same load.
set -euo pipefail
sort -t, -k3,3 -k4,4 -k1,1 -k5,5g <(tail -n +2 "$1") | awk -F, '
    function flush() {
        if (n == 0) return
        median = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        worst = v[n]
        # Smaller is better for every figure, so the worst is the largest.
        key = load SUBSEP metric
        if (prog == "qt_reference") ref[key] = median
        rows[++count] = prog SUBSEP load SUBSEP metric SUBSEP median SUBSEP worst SUBSEP n
        n = 0
    }
    { if ($1 != prog || $3 != load || $4 != metric) flush(); prog = $1; load = $3; metric = $4; v[++n] = $5 }
    END {
        flush()
        printf "| %-15s | %-6s | %-18s | %10s | %10s | %5s | %7s |\n", "program", "load", "figure", "median", "worst", "n", "vs Qt"
        printf "|-----------------|--------|--------------------|------------|------------|-------|---------|\n"
        for (i = 1; i <= count; i++) {
            split(rows[i], r, SUBSEP)
            key = r[2] SUBSEP r[3]
            ratio = (key in ref && ref[key] > 0 && r[1] != "qt_reference") ? sprintf("%.2fx", r[4] / ref[key]) : ""
            printf "| %-15s | %-6s | %-18s | %10.3f | %10.3f | %5d | %7s |\n", r[1], r[2], r[3], r[4], r[5], r[6], ratio
        }
    }'
