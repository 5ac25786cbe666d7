#!/bin/sh
# The engine's figures in CONTRIBUTING.md, measured again: the levels on won endings against
# perfect defence (rf_solve --play), then the ladder of the levels (rf_match, each level against
# the one below from the openings, the draw rules on). Run from the top of a built tree:
#   sh engine/tools/engine_figures.sh [JOBS] [endings|ladder]
# JOBS (default 4) threads each; the endings take minutes, the ladder about an hour of one core
# a thousand games.
set -eu
jobs=${1:-4}
part=${2:-all}
bin=${BIN:-build/bin}
if [ "$part" != ladder ]; then
    for ending in KQvK KRvK KBvK KPvK KQvKR KRvKN; do
        "$bin/rf_solve" "$ending" --play 1-5 --positions 200 --seed 1 --jobs "$jobs"
    done
fi
if [ "$part" != endings ]; then
    for level in 2 3 4 5; do
        "$bin/rf_match" "$level" "$((level - 1))" 200 --jobs "$jobs"
    done
fi
