#!/bin/sh
# Installs, builds and runs every test, offscreen: each test in a process of its own
# through ctest, then (on a full run, with no arguments for ctest) each test program
# whole once, several at a time, so that a fault that only shows when a program has run
# many tests or when it ends (a crash at exit) fails the run as well.
set -eu
. "$(dirname "$0")/entorno.sh"
"$RAIZ/scripts/construye.sh"
export QT_QPA_PLATFORM=offscreen
cd "$CONSTRUCCION"
ctest --output-on-failure -j "$NUCLEOS" --timeout 600 "$@"
[ $# -eq 0 ] || exit 0

registros=$(mktemp -d)
trap 'rm -rf "$registros"' EXIT
find tests -maxdepth 1 -type f -name 'prueba_*' -perm -u+x | sort >"$registros/programas"
# Each program's output and exit code go to files of their own; one that hangs is stopped.
xargs -P "$NUCLEOS" -I '{}' sh -c '
    nombre=$(basename "$1")
    timeout 1800 "$1" >"$2/$nombre.salida" 2>&1
    echo $? >"$2/$nombre.codigo"' sh '{}' "$registros" <"$registros/programas"

total=0
fallos=0
while read -r programa; do
    nombre=$(basename "$programa")
    total=$((total + 1))
    codigo=$(cat "$registros/$nombre.codigo" 2>/dev/null || echo "?")
    if [ "$codigo" != 0 ]; then
        fallos=$((fallos + 1))
        echo "---- $nombre, entero, terminó con el código $codigo; el final de su salida:"
        tail -n 40 "$registros/$nombre.salida"
    fi
done <"$registros/programas"
if [ "$fallos" -ne 0 ]; then
    echo "Programas de prueba enteros: $fallos de $total fallaron"
    exit 1
fi
echo "Programas de prueba enteros: los $total terminaron bien"
