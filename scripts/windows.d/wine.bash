# Sourced by scripts/windows and wine-run: wine as the tests use it.

# windows_path PATH: the Windows name of a Unix path under wine (its Z: drive is /).
windows_path() {
  local path=$1
  printf 'Z:%s' "${path//\//\\}"
}

# use_wine_prefix DIR [DLL_FOLDER...]: wine runs in the prefix DIR (made on first use) with
# the DLL folders and MinGW's thread library on its PATH. wine writes menu entries and file
# associations into HOME unless its menu builder is turned off; it says a lot on standard
# error unless told not to; and a wineserver is found by way of TMPDIR, so a fixed one
# keeps every test of a prefix on one server, which stays up between them.
use_wine_prefix() {
  export WINEPREFIX=$1
  shift
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="winemenubuilder.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
  export TMPDIR=/tmp
  local path folder
  path=$(windows_path /usr/x86_64-w64-mingw32/lib)
  for folder in "$@"; do
    path="$(windows_path "$folder");$path"
  done
  export WINEPATH="$path${WINEPATH:+;$WINEPATH}"
  # Made once, by the first of the programs started at the same time (a parallel build or
  # test run); the others wait for it.
  if [ ! -f "$WINEPREFIX/.made" ]; then
    mkdir -p "$WINEPREFIX"
    (
      flock 9
      if [ ! -f "$WINEPREFIX/.made" ]; then
        wineboot --init >/dev/null 2>&1 || true
        wineserver --wait || true
        touch "$WINEPREFIX/.made"
      fi
    ) 9>"$WINEPREFIX/.making"
  fi
  # A wine server stops a few seconds after its last program ends, and a program that
  # starts as it stops cannot connect to it ("a wine server seems to be running, but I
  # cannot connect"), which a test run of many short programs meets. So the prefix's
  # server stays up a minute after its last program. Its services are started here, on
  # no pipe of the caller's: started by the first program they would keep that
  # program's standard output open (and ninja or ctest waiting) as long as the server.
  (
    flock 9
    if wineserver -p60 </dev/null >/dev/null 2>&1 9>&-; then
      wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
    fi
  ) 9>"$WINEPREFIX/.serving"
}
