# Sourced by the project's scripts: makes sure Debian packages are installed.
# As root it installs what is missing; otherwise it prints the one command to run.

build_packages=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev
                # the score board: its HTTP server (Boost.Beast), its databases and the digest
                # of games
                libboost1.74-dev libsqlite3-dev libpq-dev nettle-dev
                # sending tapes to a score board
                libcurl4-openssl-dev nlohmann-json3-dev)
test_packages=(libgtest-dev libbenchmark-dev xvfb xdotool imagemagick x11-apps x11-utils x11-xserver-utils python3
               twm desktop-file-utils appstream man-db
               # X's core fonts, which SDL's message box needs in a UTF-8 locale: a desktop
               # has them, a fresh machine's virtual X server only its built-in one
               xfonts-base
               # the layout check: every C++ file as .clang-format says
               clang-format
               # the score board's tests on PostgreSQL: a throwaway cluster of their own
               postgresql
               # the sender's stand-in boards; the board behind a TLS proxy with a test CA
               libcpp-httplib-dev nginx-light openssl)
fuzz_packages=(clang libclang-rt-14-dev python3)
# scripts/analyse: the static analysers CI runs over src.
analysis_packages=(cppcheck clang-tidy python3)
# Debian's emscripten only suggests the cmake and ninja that emcmake drives.
web_packages=(emscripten nodejs python3 cmake ninja-build)
# The page's tests: a real browser, and npm for the puppeteer-core that drives it.
browser_test_packages=(chromium firefox-esr)
# A node from elsewhere brings its own npm (and refuses Debian's); Debian's node needs it.
command -v npm >/dev/null || browser_test_packages+=(npm)
package_packages=(dpkg-dev file lintian)
# scripts/bench: Google Benchmark, git for the older commit it compares with, the window
# steps' virtual X server, keys and screenshots (tests/e2e/window_session.bash) with X's
# fonts, and PostgreSQL for the board's load.
bench_packages=(libbenchmark-dev python3 git xvfb xdotool imagemagick xfonts-base postgresql
                # the replay's peak memory
                time)

# The build that ships: scripts/package, the README's install and scripts/bench make it.
shipped_build=(-DCMAKE_BUILD_TYPE=Release)
# The Windows build (scripts/windows): MinGW-w64 with POSIX threads, wine to run what it
# builds, NSIS for the installer; dpkg-dev unpacks Debian's source packages of the
# libraries, and GoogleTest's and nlohmann-json's packages bring their sources and headers;
# the window test's virtual X server, keys, window list and screenshots.
windows_packages=(cmake ninja-build pkg-config g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
                  mingw-w64-tools libz-mingw-w64-dev wine wine64 nsis dpkg-dev zip unzip
                  libgtest-dev nlohmann-json3-dev xvfb xdotool x11-utils imagemagick)

ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    # One line while it works; apt's own output only when it fails.
    echo "Installing ${missing[*]}" >&2
    local log
    log=$(mktemp)
    export DEBIAN_FRONTEND=noninteractive
    if ! { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
      >"$log" 2>&1; then
      tail -n 20 "$log" >&2
      rm -f "$log"
      echo "Could not install ${missing[*]}" >&2
      return 1
    fi
    rm -f "$log"
  else
    echo "Missing packages. Install them as root with:" >&2
    echo "  apt-get update && apt-get install ${missing[*]}" >&2
    return 1
  fi
}

# Configures the build folder given as $1, with extra cmake arguments after it, and builds
# it. It configures again whenever the last configure did not finish (no build.ninja, or
# one left from before a configure that failed) or was given other arguments, so a folder
# is never stuck after a failed configure, and scripts sharing a folder (play and test in
# build/) each get their own settings in either order.
# TRENCH_WERROR=ON (as CI sets it) makes every warning an error, in this and the
# WebAssembly build; any other value, or none, builds as a player's build does.
build_tree() {
  local dir=$1
  shift
  configure_tree "$dir" cmake -S "$project_dir" -B "$dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "$(werror_flag)" "$@"
  cmake --build "$dir" -j "$(nproc)"
}

# build_flags DIR: the build type of a configured folder, its optimisation flags and its
# compiler, as its CMake cache has them.
build_flags() {
  local cache=$1/CMakeCache.txt type flags compiler
  type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$cache")
  flags=$(sed -n "s/^CMAKE_CXX_FLAGS_${type^^}:[A-Z]*=//p" "$cache")
  compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")
  echo "$type ($flags), $("$compiler" --version | head -n1)"
}

# Configures and builds the WebAssembly folder given as $1 with Debian's emscripten. Its
# JavaScript tools need Debian's node modules, which a node from elsewhere does not look for.
build_web_tree() {
  local dir=$1
  export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
  configure_tree "$dir" emcmake cmake -S "$project_dir" -B "$dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release "$(werror_flag)"
  cmake --build "$dir" -j "$(nproc)"
}

werror_flag() {
  if [ "${TRENCH_WERROR:-}" = ON ]; then echo -DTRENCH_WERROR=ON; else echo -DTRENCH_WERROR=OFF; fi
}

# configure_tree DIR COMMAND...: runs the configure COMMAND unless DIR was last configured,
# successfully, by the same command. The stamp is written only once the configure succeeded.
configure_tree() {
  local dir=$1
  shift
  local stamp=$dir/.configured-with
  if [ -f "$dir/build.ninja" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$*" ]; then
    return 0
  fi
  rm -f "$stamp"
  "$@" >/dev/null
  printf '%s' "$*" >"$stamp"
}
