// The second build of the page that the offline copy's tests alternate with the first:
// one more function from the page, run at the start, so that this build's trench.js and
// trench.wasm fit each other and not the first build's.
#include <emscripten.h>

namespace {
// clang-format off
EM_JS(int, page_second_build, (), { Module.secondBuild = true; return 1; });
// clang-format on
const int second_build = page_second_build();
}  // namespace
