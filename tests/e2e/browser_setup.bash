# Shared by the browser tests (sourced after work_folder.bash, not a test of its own):
# sets web_dir and page_dir (TRENCH_WEB_BUILD_DIR, default build-web, made by
# scripts/test), skips the test (77) without the page's build, installs puppeteer-core as
# the lock file pins it beside the web build (one test at a time), and sets NODE_PATH.
web_dir=${TRENCH_WEB_BUILD_DIR:-$source_dir/build-web}
page_dir=$web_dir/page
if [ ! -f "$page_dir/trench.wasm" ]; then
  echo "no page built in $page_dir (scripts/test makes it)"
  exit 77
fi
node_dir=$web_dir/browser-tests
mkdir -p "$node_dir"
(
  flock 9
  if ! cmp -s "$source_dir/tests/browser/package-lock.json" "$node_dir/package-lock.json" ||
    [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
    cp "$source_dir/tests/browser/package.json" "$source_dir/tests/browser/package-lock.json" "$node_dir/"
    (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
) 9>"$node_dir/.install-lock"
export NODE_PATH=$node_dir/node_modules
cp "$build_dir/ql.pic" "$source_dir/assets/scores.txt" .
