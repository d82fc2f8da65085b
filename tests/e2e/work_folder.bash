# Shared by the headless end-to-end tests (sourced with the test's arguments, not a test
# of its own): stops at the first failing command, sets build_dir and source_dir, and
# moves into a fresh work folder ($work) that is removed on every exit.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
