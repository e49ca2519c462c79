#!/bin/sh
# Builds, then runs each test program whole with the clock moved to the date given
# (scripts/programas_enteros.sh), e.g. ./scripts/pruebas_en_fecha.sh 2031-02-01 or
# ./scripts/pruebas_en_fecha.sh "2028-02-29 23:59:30". No test may depend on the date.
set -eu
if [ $# -ne 1 ]; then
    echo "Uso: $0 AAAA-MM-DD[ hh:mm:ss]"
    exit 2
fi
"$(dirname "$0")/construye.sh"
exec "$(dirname "$0")/programas_enteros.sh" "$1"
