#!/bin/sh
# Writes the reference files of the SEPA golden comparison (tests/receipts/datos/sepa_*.xml)
# anew from the cases the test writes, and checks each against the ISO schema. Run it only
# when the file's format changes on purpose, and read the difference (git diff) before
# committing it: the test itself only compares.
set -eu
. "$(dirname "$0")/entorno.sh"
DATOS="$RAIZ/tests/receipts/datos"
[ -f "$CONSTRUCCION/build.ninja" ] || cmake -S "$RAIZ" -B "$CONSTRUCCION" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$CONSTRUCCION" --target regenera_sepa -j "$NUCLEOS"
"$CONSTRUCCION/tests/regenera_sepa" "$DATOS"
for f in "$DATOS"/sepa_*.xml; do
  xmllint --noout --schema "$DATOS/pain.008.001.02.xsd" "$f"
done
