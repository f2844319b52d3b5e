# Installs the Debian packages the build and the tests need, when any is missing.
SORN_PACKAGES=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-serialport-dev qt6-charts-dev libqt6sql6-sqlite
  qt6-translations-l10n
  libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libjpeg62-turbo-dev libxlsxwriter-dev libmodbus-dev libsodium-dev
  fonts-dejavu-core poppler-utils
)

sorn_ensure_deps() {
  local missing=()
  for p in "${SORN_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

sorn_build() {
  local dir="$1"
  export CCACHE_BASEDIR="$PWD"
  export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
  export CCACHE_NOHASHDIR=1
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "${launcher[@]}" >/dev/null
  fi
  if ! cmake --build "$dir" -j"${SORN_JOBS:-$(nproc)}"; then
    # Qt's automoc sometimes misses a header that a merge added to an existing
    # build folder; its generated files are rebuilt from scratch once.
    echo "Build failed; regenerating the moc files and trying once more." >&2
    find "$dir" -type d -name '*_autogen' -prune -exec rm -rf {} +
    cmake -S . -B "$dir" >/dev/null
    cmake --build "$dir" -j"${SORN_JOBS:-$(nproc)}"
  fi
}
