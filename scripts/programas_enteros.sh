#!/bin/sh
# Runs each built test program whole once, several at a time, offscreen, so that a fault
# that only shows when a program has run many tests or when it ends (a crash at exit)
# fails the run. With a date (YYYY-MM-DD or "YYYY-MM-DD hh:mm:ss") the programs run
# under libfaketime with the clock moved to it and running on from there: the program
# under test and the embedded database engine read the moved clock alike.
#
# libfaketime settings: the clock given is the start of a clock that runs
# (FAKETIME="@..."), so timeouts and waits still pass; monotonic clocks are left alone
# (DONT_FAKE_MONOTONIC=1), because the engine's and Qt's timers and condition waits run
# on them; and the faked time is read afresh on every call (FAKETIME_NO_CACHE=1).
set -eu
. "$(dirname "$0")/entorno.sh"
export QT_QPA_PLATFORM=offscreen
fecha=${1:-}
if [ -n "$fecha" ]; then
    command -v faketime >/dev/null || { echo "Falta faketime (scripts/dependencias.sh lo instala)"; exit 1; }
    # Refuses a date that is not one before any program starts.
    date -d "$fecha" '+%F %T' >/dev/null || { echo "Fecha no válida: $fecha"; exit 2; }
    export FAKETIME_RELOJ="$(date -d "$fecha" '+%F %T')"
    export DONT_FAKE_MONOTONIC=1 FAKETIME_NO_CACHE=1
    echo "Programas de prueba enteros con el reloj en $FAKETIME_RELOJ"
fi
cd "$CONSTRUCCION"

registros=$(mktemp -d)
trap 'rm -rf "$registros"' EXIT
find tests -maxdepth 1 -type f -name 'prueba_*' -perm -u+x | sort >"$registros/programas"
# Each program's output and exit code go to files of their own; one that hangs is stopped.
xargs -P "$NUCLEOS" -I '{}' sh -c '
    nombre=$(basename "$1")
    if [ -n "${FAKETIME_RELOJ:-}" ]; then
        timeout 1800 faketime "$FAKETIME_RELOJ" "$1" >"$2/$nombre.salida" 2>&1
    else
        timeout 1800 "$1" >"$2/$nombre.salida" 2>&1
    fi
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
