#!/bin/sh
# prepara_servidor.sh FOLDER [--muestra]
# Run as root on the firm's server, where the Firebird 3 server (firebird3.0-server) runs.
# Creates both databases under FOLDER/DATOS/ (crea_bases.sh, with the sample data when
# --muestra is given), hands them to the server's own user (firebird, mode 0660: only the
# server opens them; nobody reads the files from the network), makes FOLDER/AARCHIVOS/ for
# the members' and associations' documents, and prints the line each workstation's
# location file takes. The server's port is read from its firebird.conf (FIREBIRD_CONF,
# default /etc/firebird/3.0/firebird.conf; RemoteServicePort, default 3050).
set -eu
DIR=$(cd "$(dirname "$0")" && pwd)
CARPETA=${1:?uso: prepara_servidor.sh CARPETA [--muestra]}
MUESTRA=${2:-}
CONF=${FIREBIRD_CONF:-/etc/firebird/3.0/firebird.conf}
USUARIO_SERVIDOR=${USUARIO_SERVIDOR:-firebird}

case "$CARPETA" in
  /*) ;;
  *) echo "indique la carpeta con su ruta completa (/srv/asociaciones), no «$CARPETA»" >&2; exit 2 ;;
esac
if [ "$(id -u)" != 0 ]; then
  echo "ejecútelo como root (sudo $0 $*): los ficheros pasan a ser del usuario del servidor" >&2; exit 1
fi
if ! getent passwd "$USUARIO_SERVIDOR" > /dev/null; then
  echo "no está el usuario «$USUARIO_SERVIDOR» del servidor Firebird: instale antes firebird3.0-server" >&2; exit 1
fi
PUERTO=3050
if [ -f "$CONF" ]; then
  p=$(sed -n 's/^[[:space:]]*RemoteServicePort[[:space:]]*=[[:space:]]*\([0-9][0-9]*\).*/\1/p' "$CONF" | tail -n 1)
  [ -n "$p" ] && PUERTO=$p
fi

mkdir -p "$CARPETA"
"$DIR/crea_bases.sh" "$CARPETA" $MUESTRA
GRUPO=$(id -gn "$USUARIO_SERVIDOR")
chown "$USUARIO_SERVIDOR:$GRUPO" "$CARPETA/DATOS" "$CARPETA/DATOS/DataSP78.IB" "$CARPETA/DATOS/LISTADOSA.IB"
chmod 0770 "$CARPETA/DATOS"
chmod 0660 "$CARPETA/DATOS/DataSP78.IB" "$CARPETA/DATOS/LISTADOSA.IB"
mkdir -p "$CARPETA/AARCHIVOS"

if [ "$PUERTO" = 3050 ]; then HOST=$(hostname); LOCAL=localhost; else HOST="$(hostname)/$PUERTO"; LOCAL="localhost/$PUERTO"; fi
cat <<FIN
Bases de datos creadas en $CARPETA/DATOS, del usuario $USUARIO_SERVIDOR del servidor.

Línea del fichero de ubicación (tarvelA.sys) de cada puesto:
  $HOST:$CARPETA
y en el propio servidor:
  $LOCAL:$CARPETA

Los documentos adjuntos van en $CARPETA/AARCHIVOS: comparta $CARPETA en la red
y móntela en cada puesto en /mnt/$(hostname | tr '[:lower:]' '[:upper:]')$(echo "$CARPETA" | tr '[:lower:]' '[:upper:]').
FIN
