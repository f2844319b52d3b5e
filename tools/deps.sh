# The one list of Debian packages that ./run, ./test and tools/bench need, and
# the build steps they share.  Sourced, not run.
#
# Installed with --no-install-recommends, so a package that another one only
# recommends, or that nothing depends on, is named here when the build, a test
# or the program needs it:
#   libqt6opengl6-dev  Qt Charts' CMake files need Qt6OpenGL; qt6-base-dev only recommends it
#   libqt6sql6-sqlite  the SQLite driver of Qt Sql, a plugin
#   fonts-dejavu-core  a font for the windows and the PDF reports under the offscreen platform
#   fonts-liberation2  Liberation Mono, the face with the metrics of "Courier New", the reports' font
#   fonts-noto-mono, fonts-urw-base35  the font sets the printing tests run under besides DejaVu
#   poppler-utils      pdftotext, with which the tests read the printed reports
#   qt6-multimedia-dev the looping alarm sound (without it the build rings the terminal bell)
#   tzdata             the named time zones the graph tests switch to
#   xvfb openbox       an X server and a window manager, for the test of where framed windows open
SORN_PACKAGES=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-serialport-dev qt6-charts-dev libqt6sql6-sqlite
  qt6-translations-l10n qt6-multimedia-dev
  libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libjpeg62-turbo-dev libxlsxwriter-dev libmodbus-dev libsodium-dev
  fonts-dejavu-core fonts-liberation2 fonts-noto-mono fonts-urw-base35 poppler-utils tzdata xvfb openbox
)

sorn_missing_packages() {
  local p
  for p in "${SORN_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

# Installs what is missing (as root, or through sudo); when that cannot be
# done, says in one line which packages are missing and stops.
sorn_ensure_deps() {
  if ! command -v dpkg-query >/dev/null; then
    echo "This needs a Debian machine (dpkg-query is missing): install ${SORN_PACKAGES[*]}" >&2
    exit 1
  fi
  local missing
  missing=($(sorn_missing_packages))
  ((${#missing[@]})) || return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing Debian packages (not root and no sudo to install them): ${missing[*]}" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  if ! "${sudo[@]}" apt-get update -qq ||
     ! DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
    missing=($(sorn_missing_packages))
    echo "Missing Debian packages (the install did not succeed): ${missing[*]}" >&2
    exit 1
  fi
}

sorn_cache_value() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

# Configures (when needed) and builds the build folder $1 as build type $2;
# further arguments name the targets to build (all when none).  A folder that
# is not a Ninja build of this source tree is left as it is.
sorn_build() {
  local dir="$1" type="$2"
  shift 2
  local targets=()
  (($#)) && targets=(--target "$@")
  local other="or name another in SORN_BUILD_DIR (./test) or SORN_RUN_BUILD_DIR (./run, tools/bench)"
  if [ -e "$dir" ] && [ ! -d "$dir" ]; then
    echo "$dir is not a folder; remove it $other." >&2
    exit 1
  fi
  if [ -f "$dir/CMakeCache.txt" ]; then
    local home generator
    home="$(sorn_cache_value "$dir" CMAKE_HOME_DIRECTORY)"
    generator="$(sorn_cache_value "$dir" CMAKE_GENERATOR)"
    if [ "$(realpath "$home" 2>/dev/null)" != "$(realpath .)" ] || [ "$generator" != Ninja ]; then
      echo "$dir was made by another layout (source ${home:-unknown}, generator ${generator:-unknown}) and is not this tree's Ninja build; remove it $other." >&2
      exit 1
    fi
  elif [ -d "$dir" ] && [ -n "$(ls -A "$dir")" ]; then
    echo "$dir holds files but no CMake build; remove it $other." >&2
    exit 1
  fi
  export CCACHE_BASEDIR="$PWD"
  export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
  export CCACHE_NOHASHDIR=1
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  if [ ! -f "$dir/build.ninja" ] || [ "$(sorn_cache_value "$dir" CMAKE_BUILD_TYPE)" != "$type" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" >/dev/null
  fi
  if ! cmake --build "$dir" -j"${SORN_JOBS:-$(nproc)}" "${targets[@]}"; then
    # Qt's automoc sometimes misses a header that a merge added to an existing
    # build folder; its generated files are rebuilt from scratch once.
    echo "Build failed; regenerating the moc files and trying once more." >&2
    find "$dir" -type d -name '*_autogen' -prune -exec rm -rf {} +
    cmake -S . -B "$dir" >/dev/null
    cmake --build "$dir" -j"${SORN_JOBS:-$(nproc)}" "${targets[@]}"
  fi
}
