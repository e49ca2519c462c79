#!/bin/sh
# Writes the label documents (data/informes/Etiquetas*.docx) anew from the formats the
# program knows. Run it only when a format changes on purpose.
set -eu
. "$(dirname "$0")/entorno.sh"
[ -f "$CONSTRUCCION/build.ninja" ] || cmake -S "$RAIZ" -B "$CONSTRUCCION" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$CONSTRUCCION" --target regenera_etiquetas -j "$NUCLEOS"
"$CONSTRUCCION/tests/regenera_etiquetas" "$RAIZ/data/informes"
