// What every program does before anything else: on Windows, standard input, output and
// error in binary mode, so that a "\n" is one byte there as here and every output is the
// same bytes on both; and on every system, a check that the x87 unit computes with a
// 64-bit significand, which the game's arithmetic is specified in (a Windows program
// linked with MinGW's CRT_fp8 gets 53 bits and would fly differently). A program with
// another precision says so on standard error and ends with status 1. Where there is
// SIGXFSZ, it is ignored, so a file size limit fails a write instead of killing.
#pragma once

namespace platform::native {

void prepare_process(const char* program);

// The x87 unit's precision control in bits of significand: 24, 53 or 64 (64 where there
// is no x87 unit to ask).
int x87_precision_bits();

}  // namespace platform::native
