#!/bin/sh
# Installs, builds and runs every test, offscreen.
set -eu
. "$(dirname "$0")/entorno.sh"
"$RAIZ/scripts/construye.sh"
export QT_QPA_PLATFORM=offscreen
cd "$CONSTRUCCION"
ctest --output-on-failure -j "$NUCLEOS" --timeout 600 "$@"
