#!/bin/sh
# Takes the user manual's screenshots again (offscreen, on the sample data) into
# docs/manual/capturas/; the next build puts them into manual.pdf.
set -eu
. "$(dirname "$0")/entorno.sh"
"$RAIZ/scripts/construye.sh" --target capturas_manual
QT_QPA_PLATFORM=offscreen "$CONSTRUCCION/docs/manual/capturas_manual" "$RAIZ/docs/manual/capturas"
