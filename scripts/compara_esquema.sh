#!/bin/sh
# compara_esquema.sh [COMMIT|FOLDER]
#   Builds both databases (without and with the sample data) from the scripts of COMMIT
#   (default HEAD) or of FOLDER (a database/ folder, or a checkout holding one) and from
#   this checkout's database/, and compares their normalised dumps. Exit 0 when equal;
#   otherwise the differences are printed.
# compara_esquema.sh --vuelca LOCATION
#   Prints the normalised dump of LOCATION/DATOS/DataSP78.IB and LOCATION/DATOS/LISTADOSA.IB.
# compara_esquema.sh --escribe
#   Writes tests/database/esquema_esperado.txt anew from this checkout's scripts (with the
#   sample data): the file the test suite compares the prepared test databases with.
#
# The dump: the metadata that isql -x extracts, without its comment lines, one statement
# per block and the blocks sorted (the order of creation is not part of the schema); the
# place of every column; then every table's rows ordered by its primary key (blobs as their length and hash), and
# every generator's value.
set -eu
RAIZ=$(cd "$(dirname "$0")/.." && pwd)
ISQL=${ISQL:-isql-fb}
export ISC_USER=${ISC_USER:-SYSDBA}

# The statements of an isql -x script, comment lines and blank lines left out, each
# statement on one line (its line breaks as \n), sorted, then expanded again.
normaliza_metadatos() {
  awk '
    BEGIN { fin = ";" }
    { sub(/[ \t\r]+$/, "") }
    /^[ \t]*\/\*.*\*\/$/ { next }
    /^[ \t]*$/ { next }
    {
      bloque = (bloque == "" ? $0 : bloque "\\n" $0)
      if ($0 ~ /^SET TERM /) { split($0, p, " "); fin = p[3]; print bloque; bloque = ""; next }
      if (substr($0, length($0) - length(fin) + 1) == fin) { print bloque; bloque = "" }
    }
    END { if (bloque != "") print bloque }
  ' | LC_ALL=C sort | sed 's/\\n/\n/g'
}

# The rows of every persistent table of a database, and its generators' values.
vuelca_filas() { # vuelca_filas FILE
  base=$1
  consulta=$(mktemp)
  # One line per column: table|column|blob?|key position (0 when not in the key).
  "$ISQL" -q -b -ch UTF8 "$base" > "$consulta.lista" 2>&1 <<'EOF' || { cat "$consulta.lista" >&2; exit 1; }
SET HEADING OFF;
SELECT TRIM(RF.RDB$RELATION_NAME) || '|' || TRIM(RF.RDB$FIELD_NAME) || '|' ||
       IIF(F.RDB$FIELD_TYPE = 261, 'B', 'V') || '|' ||
       COALESCE((SELECT S.RDB$FIELD_POSITION + 1 FROM RDB$RELATION_CONSTRAINTS C
                 JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME
                 WHERE C.RDB$RELATION_NAME = RF.RDB$RELATION_NAME
                   AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'
                   AND S.RDB$FIELD_NAME = RF.RDB$FIELD_NAME), 0)
FROM RDB$RELATION_FIELDS RF
JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME
JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL
  AND COALESCE(R.RDB$RELATION_TYPE, 0) = 0
ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION;
SELECT '|GEN|' || TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS
WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$GENERATOR_NAME;
EOF
  sed 's/[[:space:]]*$//' "$consulta.lista" | grep '|' > "$consulta.cols"
  awk -F'|' '
    $2 == "GEN" { gens[++ng] = $3; next }
    {
      if ($1 != t) { if (t != "") emite(); t = $1; ncol = 0; delete clave; nclave = 0 }
      e = $2
      if ($3 == "B") e = "OCTET_LENGTH(" $2 ") || '"'"' '"'"' || HASH(" $2 ") AS " $2
      cols[++ncol] = e
      if ($4 > 0) { clave[$4] = $2; nclave++ }
      else if ($3 != "B") otras[++notras] = $2
    }
    function emite(   i, s, o) {
      s = cols[1]; for (i = 2; i <= ncol; i++) s = s ", " cols[i]
      o = ""
      if (nclave > 0) { for (i = 1; i <= nclave; i++) o = o (i > 1 ? ", " : "") clave[i] }
      else { for (i = 1; i <= notras; i++) o = o (i > 1 ? ", " : "") otras[i] }
      print "SELECT '"'"'== filas " t "'"'"' AS TABLA FROM RDB$DATABASE;"
      print "SELECT " s " FROM " t (o != "" ? " ORDER BY " o : "") ";"
      notras = 0
    }
    END {
      if (t != "") emite()
      for (i = 1; i <= ng; i++)
        print "SELECT '"'"'" gens[i] "'"'"' AS GENERADOR, GEN_ID(" gens[i] ", 0) AS VALOR FROM RDB$DATABASE;"
    }
  ' "$consulta.cols" > "$consulta.sql"
  { echo "SET LIST ON;"; cat "$consulta.sql"; } > "$consulta.in"
  if ! "$ISQL" -q -b -ch UTF8 -i "$consulta.in" "$base" > "$consulta.out" 2>&1; then
    cat "$consulta.out" >&2; rm -f "$consulta"*; echo "no se pudieron leer las filas de $base" >&2; exit 1
  fi
  # Values the scripts stamp with the day of the build read as <hoy>.
  hoy=$(printf 'SET LIST ON;\nSELECT MON$CREATION_DATE AS D FROM MON$DATABASE;\n' | "$ISQL" -q -ch UTF8 "$base" | awk '$1 == "D" { print $2 }')
  sed -e 's/[[:space:]]*$//' -e "s/$hoy\( [0-9:.]*\)\{0,1\}$/<hoy>/" "$consulta.out" | grep -v '^$'
  rm -f "$consulta"*
}

vuelca() { # vuelca LOCATION
  extraido=$(mktemp)
  for nombre in DataSP78.IB LISTADOSA.IB; do
    base="$1/DATOS/$nombre"
    [ -f "$base" ] || { echo "no existe: $base" >&2; exit 1; }
    echo "=== metadatos $nombre"
    "$ISQL" -x -ch UTF8 "$base" > "$extraido" || exit 1
    grep -v '^/\* CREATE DATABASE ' "$extraido" | normaliza_metadatos
    # isql -x adds computed columns at the end of the script, out of their places.
    echo "=== columnas $nombre"
    printf '%s\n' "SET HEADING OFF;" \
      "SELECT TRIM(RDB\$RELATION_NAME) || ' ' || RDB\$FIELD_POSITION || ' ' || TRIM(RDB\$FIELD_NAME)" \
      "FROM RDB\$RELATION_FIELDS WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0" \
      "ORDER BY RDB\$RELATION_NAME, RDB\$FIELD_POSITION, RDB\$FIELD_NAME;" |
      "$ISQL" -q -ch UTF8 "$base" > "$extraido" || exit 1
    sed 's/[[:space:]]*$//' "$extraido" | grep -v '^$'
    echo "=== filas $nombre"
    vuelca_filas "$base"
  done
  rm -f "$extraido"
}

construye() { # construye DATABASE_FOLDER LOCATION [--muestra]
  CREA_BASES_ASINCRONO=1 sh "$1/crea_bases.sh" "$2" ${3:-} > /dev/null
}

case "${1:-HEAD}" in
  --vuelca)
    vuelca "${2:?usage: compara_esquema.sh --vuelca LOCATION}"
    ;;
  --escribe)
    TMP=$(mktemp -d); trap 'rm -rf "$TMP"' EXIT
    construye "$RAIZ/database" "$TMP/bases" --muestra
    vuelca "$TMP/bases" > "$RAIZ/tests/database/esquema_esperado.txt"
    echo "$RAIZ/tests/database/esquema_esperado.txt"
    ;;
  *)
    origen=${1:-HEAD}
    TMP=$(mktemp -d); trap 'rm -rf "$TMP"' EXIT
    if [ -f "$origen/crea_bases.sh" ]; then antes=$(cd "$origen" && pwd)
    elif [ -f "$origen/database/crea_bases.sh" ]; then antes=$(cd "$origen/database" && pwd)
    else
      mkdir "$TMP/antes"
      git -C "$RAIZ" archive "$origen" database | tar -x -C "$TMP/antes"
      antes="$TMP/antes/database"
    fi
    iguales=0
    for modo in vacia muestra; do
      opcion=; [ "$modo" = muestra ] && opcion=--muestra
      construye "$antes" "$TMP/antes_$modo" $opcion
      construye "$RAIZ/database" "$TMP/ahora_$modo" $opcion
      vuelca "$TMP/antes_$modo" > "$TMP/antes_$modo.txt"
      vuelca "$TMP/ahora_$modo" > "$TMP/ahora_$modo.txt"
      if diff -u "$TMP/antes_$modo.txt" "$TMP/ahora_$modo.txt" > "$TMP/diferencias_$modo"; then
        echo "$modo: iguales ($(grep -c '' "$TMP/ahora_$modo.txt") líneas)"
      else
        echo "$modo: distintas"
        cat "$TMP/diferencias_$modo"
        iguales=1
      fi
    done
    exit $iguales
    ;;
esac
