// The least a flight frame has to store: the frame's own pictures, filmed from a steered
// flight, each rebuilt on a page by one clear and then only its non-black bytes, a run
// of one colour at a time. No frame that draws those pictures on a cleared page can
// store less; the game's frame is measured against this in the same run.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "devices/devices.h"
#include "flight/flight.h"
#include "pilot_platform.h"

namespace bench {

// A pixel of a colour other than black between two of other colours.
struct SinglePixel {
  std::uint16_t offset;  // in the page: 320 x 200 pixels are fewer than 2^16
  std::uint8_t colour;
};
// A row's stretch of two or more pixels of one colour other than black.
struct ColourRun {
  std::uint16_t offset;  // of its first pixel
  std::uint16_t length;
  std::uint8_t colour;
};

// Runs sorted by the stores that write them: two overlapping stores of 2, 4 or 8 bytes
// cover any run from that width to twice it, and a longer run takes 16-byte stores and
// one more that ends where the run ends. Each class is stored in a loop of its own, so
// no run waits for a guess about its length or for a call.
enum RunClass { runs_to_3, runs_to_7, runs_to_15, longer_runs, run_classes };

inline RunClass run_class(int length) {
  if (length <= 3) return runs_to_3;
  if (length <= 7) return runs_to_7;
  return length <= 15 ? runs_to_15 : longer_runs;
}

// A picture as its runs, single pixels apart from the longer ones, and the picture
// itself, to check a rebuilt page against. The runs do not overlap, so the order in
// which they are stored does not matter. Kept small, so that a film of pictures stays
// in the processor's caches as the frame's own tables do: a limit that waited for its
// own list of stores to arrive from memory would be no limit.
struct PictureRuns {
  std::vector<SinglePixel> singles;
  std::array<std::vector<ColourRun>, run_classes> runs;
  std::vector<std::uint8_t> pixels;
};

inline PictureRuns picture_runs(const std::uint8_t* pixels, int width, int height) {
  static_assert(std::numeric_limits<std::uint16_t>::max() >= 320 * 200);
  PictureRuns picture{
      {}, {}, std::vector<std::uint8_t>(pixels, pixels + std::size_t(width) * height)};
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + std::size_t(y) * width;
    for (int x = 0; x < width;) {
      const std::uint8_t colour = row[x];
      int end = x + 1;
      while (end < width && row[end] == colour) ++end;
      const auto offset = std::uint16_t(y * width + x);
      if (colour != 0 && end - x == 1) picture.singles.push_back({offset, colour});
      if (colour != 0 && end - x > 1)
        picture.runs[run_class(end - x)].push_back({offset, std::uint16_t(end - x), colour});
      x = end;
    }
  }
  return picture;
}

namespace store {

// The run's colour in every byte of a word of N bytes, stored at `at`.
template <typename Word>
inline void colour_word(std::uint8_t* at, std::uint8_t colour) {
  const Word word = Word(colour * (std::numeric_limits<Word>::max() / 0xFF));
  std::memcpy(at, &word, sizeof word);
}

// Runs of Word's width to twice it: one store from the start, one to the end.
template <typename Word>
inline void short_runs(std::uint8_t* page, const std::vector<ColourRun>& runs) {
  for (const ColourRun& run : runs) {
    colour_word<Word>(page + run.offset, run.colour);
    colour_word<Word>(page + run.offset + run.length - sizeof(Word), run.colour);
  }
}

inline void long_runs(std::uint8_t* page, const std::vector<ColourRun>& runs) {
  for (const ColourRun& run : runs) {
    std::uint8_t* const at = page + run.offset;
    for (std::size_t i = 0; i + 16 < run.length; i += 16) {
      colour_word<std::uint64_t>(at + i, run.colour);
      colour_word<std::uint64_t>(at + i + 8, run.colour);
    }
    colour_word<std::uint64_t>(at + run.length - 16, run.colour);
    colour_word<std::uint64_t>(at + run.length - 8, run.colour);
  }
}

}  // namespace store

// Clears the page and stores the picture's runs on it.
inline void store_picture(std::uint8_t* page, std::size_t size, const PictureRuns& picture) {
  std::memset(page, 0, size);
  for (const SinglePixel& single : picture.singles) page[single.offset] = single.colour;
  store::short_runs<std::uint16_t>(page, picture.runs[runs_to_3]);
  store::short_runs<std::uint32_t>(page, picture.runs[runs_to_7]);
  store::short_runs<std::uint64_t>(page, picture.runs[runs_to_15]);
  store::long_runs(page, picture.runs[longer_runs]);
}

// Films the shown picture at the end of every `stride`-th frame of the pilot's flight
// (the frames the frame benchmark times, spread over its first `count * stride`).
inline std::vector<PictureRuns> film_pilot_flight(int count, int stride) {
  struct Filming final : flight::FlightObserver {
    void flight_started(flight::Game&) override {}
    void frame_ended(flight::Game& game) override {
      if (frames++ % stride == 0) {
        const auto& screen = game.devices.screen;
        film.push_back(
            picture_runs(screen.page(devices::shown_page).data(), screen.width(), screen.height()));
      }
      if (int(film.size()) == count) throw Filmed{};
    }
    struct Filmed {};
    int stride = 1, count = 0, frames = 0;
    std::vector<PictureRuns> film;
  } filming;
  filming.stride = stride;
  filming.count = count;
  tools::PilotPlatform platform;
  devices::Devices d(platform);
  flight::Game game(d, &filming);
  platform.fly(game);
  d.screen.set_screen_mode(devices::mode_320x200);
  try {
    for (;;) {
      flight::init_flight(game);
      flight::flight_loop(game);
    }
  } catch (const decltype(filming)::Filmed&) {
  }
  return std::move(filming.film);
}

}  // namespace bench
