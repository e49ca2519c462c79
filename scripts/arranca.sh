#!/bin/sh
# Installs, builds, prepares the data folder with the sample databases (embedded engine,
# a plain local path in the location file) when it has none, and starts the program.
set -eu
. "$(dirname "$0")/entorno.sh"
"$RAIZ/scripts/construye.sh" --target asociaciones
UNIDAD=${ZORBELINK_UNIDAD:-$HOME}
DATOS="$UNIDAD/zorbelink/zorbelink"
mkdir -p "$DATOS"
cp -rn "$RAIZ/data/." "$DATOS/"
if [ ! -f "$DATOS/DATOS/DataSP78.IB" ]; then
  "$RAIZ/database/crea_bases.sh" "$DATOS" --muestra
fi
if [ ! -f "$DATOS/tarvelA.sys" ]; then
  printf '%s' "$DATOS" > "$DATOS/tarvelA.sys"
fi
exec "$CONSTRUCCION/app/asociaciones"
