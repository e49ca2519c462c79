#!/bin/sh
# Installs, builds the program and the user manual, prepares the data folder with the
# sample databases (embedded engine, a plain local path in the location file) when it has
# none, copies the manual into it on every run, and starts the program.
set -eu
. "$(dirname "$0")/entorno.sh"
"$RAIZ/scripts/construye.sh" --target asociaciones manual
UNIDAD=${ZORBELINK_UNIDAD:-$HOME}
DATOS="$UNIDAD/zorbelink/zorbelink"
mkdir -p "$DATOS"
cp -rn "$RAIZ/data/." "$DATOS/"
if [ ! -f "$DATOS/DATOS/DataSP78.IB" ]; then
  "$RAIZ/database/crea_bases.sh" "$DATOS" --muestra
fi
mkdir -p "$DATOS/manual"
cp "$CONSTRUCCION/docs/manual/manual.pdf" "$DATOS/manual/manual.pdf"
if [ ! -f "$DATOS/tarvelA.sys" ]; then
  printf '%s' "$DATOS" > "$DATOS/tarvelA.sys"
fi
exec "$CONSTRUCCION/app/asociaciones"
