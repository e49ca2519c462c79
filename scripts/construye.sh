#!/bin/sh
# Installs what is missing, then configures and builds everything (program, tests, benchmarks).
set -eu
. "$(dirname "$0")/entorno.sh"
"$RAIZ/scripts/dependencias.sh"
cmake -S "$RAIZ" -B "$CONSTRUCCION" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$CONSTRUCCION" -j "$NUCLEOS" "$@"
