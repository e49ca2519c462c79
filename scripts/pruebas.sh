#!/bin/sh
# Installs, builds and runs every test, offscreen: each test in a process of its own
# through ctest with the real clock, then (on a full run, with no arguments for ctest)
# each test program whole once, several at a time (scripts/programas_enteros.sh), with
# the clock moved 400 days ahead of today, so that a fault that only shows when a program
# has run many tests, when it ends (a crash at exit) or in a later year fails the run.
set -eu
. "$(dirname "$0")/entorno.sh"
"$RAIZ/scripts/construye.sh"
export QT_QPA_PLATFORM=offscreen
cd "$CONSTRUCCION"
ctest --output-on-failure -j "$NUCLEOS" --timeout 600 "$@"
[ $# -eq 0 ] || exit 0
exec "$RAIZ/scripts/programas_enteros.sh" "$(date -d '+400 days' '+%F %T')"
