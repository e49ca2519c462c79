#!/bin/sh
# The one list of Debian packages the build, the tests and the program need.
# Installs whatever is missing, non-interactively. Every other script calls this.
# LibreOffice Writer and Calc come with their interface: merged letters, labels and grid
# exports are handed to the desktop to open as documents and spreadsheets; the same
# LibreOffice converts old .doc templates headless. Its Spanish pack makes it speak Spanish;
# Qt's own Spanish texts (qtbase_es.qm) come with qt6-translations-l10n.
set -eu
PAQUETES="
build-essential cmake ninja-build ccache pkg-config git
qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libxkbcommon-dev libgl-dev
firebird-dev firebird3.0-server-core firebird3.0-utils firebird3.0-server
libcurl4-openssl-dev ca-certificates
libxlsxwriter-dev libzip-dev libpugixml-dev
libsane-dev libsane1 sane-utils
libsodium-dev
libgtest-dev libgmock-dev libbenchmark-dev
libxml2-utils python3 python3-stdnum python3-aiosmtpd openssl
poppler-utils zbar-tools faketime
python3-docx python3-num2words libreoffice-writer libreoffice-calc libreoffice-l10n-es
python3-dateutil python3-icalendar python3-openpyxl
fonts-dejavu-core xdg-utils
qt6-translations-l10n galculator
breeze-icon-theme libqt6svg6
python3-openpyxl
"
FALTAN=""
for p in $PAQUETES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    FALTAN="$FALTAN $p"
  fi
done
if [ -n "$FALTAN" ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo -E"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends $FALTAN
fi
