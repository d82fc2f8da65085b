#!/usr/bin/env bash
# trench-picture: the built title converts to PNG and back to the same bytes; pictures
# that the game could not show are refused with status 1 and no output file.
source "$(dirname "$0")/work_folder.bash" "$@"
tool=$build_dir/trench-picture

"$tool" to-png "$build_dir/ql.pic" title.png
"$tool" to-pic title.png title.pic
cmp title.pic "$build_dir/ql.pic"

# Pictures written with Python's standard library: an 8-bit RGB PNG of one colour.
make_png() {  # width height red green blue file
  python3 - "$@" <<'PNG'
import struct, sys, zlib
w, h, r, g, b = map(int, sys.argv[1:6])
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
raw = b"".join(b"\0" + bytes([r, g, b]) * w for _ in range(h))
open(sys.argv[6], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                              + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
PNG
}
refuse() {  # what input
  set +e
  "$tool" to-pic "$2" out.pic 2> err.txt
  local status=$?
  set -e
  [ "$status" -eq 1 ] || { echo "$1: status $status, expected 1"; exit 1; }
  [ ! -e out.pic ] || { echo "$1: out.pic written"; exit 1; }
  grep -q "$2" err.txt || { echo "$1: message does not name the file: $(cat err.txt)"; exit 1; }
}
make_png 320 199 85 85 255 fits.png && "$tool" to-pic fits.png fits.pic
[ "$(stat -c %s fits.pic)" -eq 31851 ] || { echo "a 320 x 199 picture file is not 31,851 bytes"; exit 1; }
make_png 320 200 0 0 0 full.png && refuse "a full screen, beyond the buffer" full.png
make_png 321 1 0 0 0 wide.png && refuse "wider than the screen" wide.png
make_png 4 4 1 2 3 colour.png && refuse "a colour outside the palette" colour.png
echo "ok"
