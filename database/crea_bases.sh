#!/bin/sh
# crea_bases.sh LOCATION [--muestra]
# Creates LOCATION/DATOS/DataSP78.IB (association data) and LOCATION/DATOS/LISTADOSA.IB
# (Word templates) from the scripts beside this file, in SQL dialect 1 with UTF8 as the
# default character set (Spanish, case- and accent-insensitive), through the embedded engine.
# Each folder's scripts run in name order: its area files (each object defined once, where
# its area keeps it), then any numbered script that sorts after them. With --muestra the
# sample data of database/muestra/ is loaded too. Existing files are never overwritten.
# Both get the role PUESTO_ASOCIACIONES (permisos.sql), with which an office user of
# the server works. LOCATION is a folder of this computer: on the firm's server run
# prepara_servidor.sh, which calls this and hands the files to the server.
# The scripts run with forced writes off (each DDL commit would otherwise wait for the
# disk); the finished files have them on again, unless CREA_BASES_ASINCRONO=1 (test beds
# that are thrown away).
set -eu
DIR=$(cd "$(dirname "$0")" && pwd)
UBICACION=${1:?usage: crea_bases.sh LOCATION [--muestra]}
case "$UBICACION" in
  /*|./*|../*) ;;
  *:*) echo "crea_bases.sh crea las bases en una carpeta de este ordenador, no en «$UBICACION»: en el servidor, use prepara_servidor.sh" >&2; exit 2 ;;
esac
MUESTRA=${2:-}
ISQL=${ISQL:-isql-fb}
GFIX=${GFIX:-gfix}
export ISC_USER=${ISC_USER:-SYSDBA}
mkdir -p "$UBICACION/DATOS"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# The seed templates of a folder (NNN.docx, NNN its CODLISTADO) as updates of
# LIST_INFORME.DOCUMENTO: hex literals of at most 32,000 bytes each (a literal holds at
# most 65,535 bytes, and a statement no more than 64 KB of text), the first written
# as a blob and the others appended to it one statement at a time.
semillas() { # semillas FOLDER
  for d in "$1"/*.docx; do
    [ -f "$d" ] || continue
    codigo=$(basename "$d" .docx)
    case "$codigo" in *[!0-9]*|'') echo "plantilla sin código: $d" >&2; exit 1 ;; esac
    primero=1
    { od -An -v -tx1 "$d" | tr -d ' \n'; echo; } | fold -w 64000 | while IFS= read -r trozo; do
      if [ "$primero" = 1 ]; then
        echo "UPDATE LIST_INFORME SET DOCUMENTO = CAST(x'$trozo' AS BLOB SUB_TYPE 0) WHERE CODLISTADO = $codigo;"
        primero=0
      else
        echo "UPDATE LIST_INFORME SET DOCUMENTO = DOCUMENTO || x'$trozo' WHERE CODLISTADO = $codigo;"
      fi
    done
  done
  echo "COMMIT;"
}

crea() { # crea FILE SCHEMA_FOLDER SAMPLE_FILE
  destino=$1; carpeta=$2; muestra=$3
  if [ -e "$destino" ]; then echo "ya existe: $destino" >&2; return 0; fi
  guion="$TMP/$(basename "$destino").sql"
  # The path never goes inside an SQL string (isql reads no doubled quote there): the
  # database is created by its plain file name from its own folder, and the schema is run
  # on it named as an argument.
  printf "SET SQL DIALECT 1;\nCREATE DATABASE '%s' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\n" "$(basename "$destino")" > "$TMP/crea.sql"
  # Texts sort and compare as a Spanish reader expects (ÁLVAREZ under A, Ñ after N, "alvarez"
  # finds ÁLVAREZ): the character set's default collation, set before any column exists.
  printf "CREATE COLLATION ES_CI_AI FOR UTF8 FROM UNICODE CASE INSENSITIVE ACCENT INSENSITIVE 'LOCALE=es_ES';\nCOMMIT;\nALTER CHARACTER SET UTF8 SET DEFAULT COLLATION ES_CI_AI;\nCOMMIT;\n" >> "$TMP/crea.sql"
  if ! (cd "$(dirname "$destino")" && "$ISQL" -q -b -i "$TMP/crea.sql") > "$TMP/salida" 2>&1; then
    cat "$TMP/salida" >&2; echo "error al crear $destino" >&2; exit 1
  fi
  "$GFIX" -write async "$destino"
  {
    echo "SET SQL DIALECT 1;"
    echo "SET AUTODDL ON;"
    # A glob, not the words of ls: a folder with blanks in its path stays one name.
    for f in "$carpeta"/*.sql; do
      [ -f "$f" ] || continue
      cat "$f"; echo; echo "COMMIT;"
    done
    semillas "$carpeta/plantillas"
    # The office role's grants, over every object the scripts above made.
    cat "$DIR/permisos.sql"; echo
    if [ "$MUESTRA" = "--muestra" ] && [ -f "$muestra" ]; then
      cat "$muestra"; echo; echo "COMMIT;"
    fi
  } > "$guion"
  if ! "$ISQL" -q -b -ch UTF8 -i "$guion" "$destino" > "$TMP/salida" 2>&1; then
    cat "$TMP/salida" >&2
    rm -f "$destino"
    echo "error al crear $destino" >&2
    exit 1
  fi
  if [ "${CREA_BASES_ASINCRONO:-0}" != 1 ]; then
    "$GFIX" -write sync "$destino"
  fi
}

crea "$UBICACION/DATOS/DataSP78.IB" "$DIR/datos" "$DIR/muestra/datos.sql"
crea "$UBICACION/DATOS/LISTADOSA.IB" "$DIR/informes" "$DIR/muestra/informes.sql"
