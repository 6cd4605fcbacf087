# Shared by scripts/run and scripts/test: installs what is missing, configures and builds the
# Linux program. Sourced, not run.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TALLYRA_BUILD_DIR:-$ROOT/build}"

# Debian packages the build and the tests need (see scripts/packages.txt).
install_packages() {
  local wanted missing=()
  mapfile -t wanted < <(grep -v '^\s*#' "$ROOT/scripts/packages.txt" | sed '/^\s*$/d')
  for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  # Node.js may come from elsewhere with its own npm; Debian's are installed only when missing.
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
  if ((${#missing[@]})); then
    echo "== installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >&2
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
  fi
}

# The normal build in $BUILD, configured the same way by scripts/run and scripts/test, so that
# either reuses what the other built. Warnings are errors; line tables only (-g1).
configure_linux() {
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYRA_WERROR=ON \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >&2
}

# The program alone, not the test programs.
build_linux() {
  configure_linux
  cmake --build "$BUILD" -j "$(nproc)" --target tallyra-mcp >&2
}
