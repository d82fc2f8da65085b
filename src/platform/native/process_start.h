// What every program does before anything else: on Windows, a window program started
// from a console writes to that console, and standard input, output and error are in
// binary mode, so that a "\n" is one byte there as here and every output is the same
// bytes on both; and on every system, a check that the x87 unit computes with a 64-bit
// significand, which the game's arithmetic is defined in (a Windows program linked with
// MinGW's CRT_fp8 gets 53 bits and would fly differently). A program with another
// precision says so on standard error and ends with status 1. Where there is SIGXFSZ, it
// is ignored, so a file size limit fails a write instead of killing.
#pragma once

namespace platform::native {

void prepare_process(const char* program);

// Whether standard error reaches someone: a console or a file. A Windows window program
// started from the desktop has none, so its start failures go to a message box as well.
bool standard_error_is_seen();

// The x87 unit's precision control in bits of significand: 24, 53 or 64 (64 where there
// is no x87 unit to ask).
int x87_precision_bits();

}  // namespace platform::native
