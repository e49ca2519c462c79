#!/bin/sh
# Takes the user manual's screenshots again, into build/docs/manual/capturas/, to look at
# them. Every build takes them by itself when the program or the sample data change.
set -eu
. "$(dirname "$0")/entorno.sh"
rm -f "$CONSTRUCCION/docs/manual/capturas.txt"
"$RAIZ/scripts/construye.sh" --target capturas
echo "$CONSTRUCCION/docs/manual/capturas"
