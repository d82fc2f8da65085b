// The builds without libpng: FrameDumps refuses --png before the run starts.
#include "runner/png_frames.h"
#include "runner/runner_error.h"

namespace runner {

const bool png_frames_built = false;

std::string png_frame(const std::filesystem::path&, std::span<const std::uint8_t>, int, int,
                      const platform::Palette&) {
  throw RunnerError("this build writes no PNG pictures");
}

}  // namespace runner
