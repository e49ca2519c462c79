# Sourced by the other scripts: build folder, compiler cache and build settings.
RAIZ=$(cd "$(dirname "$0")/.." && pwd)
CONSTRUCCION=${CONSTRUCCION:-$RAIZ/build}
export CCACHE_BASEDIR="$RAIZ"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
NUCLEOS=${NUCLEOS:-$(nproc 2>/dev/null || echo 2)}
