# Helpers of the e2e cases that craft image files byte by byte (no case of their own here): a PNG
# whose header claims far more pixels than its few hundred bytes of data hold, made with gzip for
# the deflate stream and the chunk CRCs, so that a case needs no generator program.

# printf escapes of a 32-bit number, big-endian.
png_be32() {
  printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 >> 24 & 255)) $(($1 >> 16 & 255)) $(($1 >> 8 & 255)) $(($1 & 255))
}

# CRC-32 of a file: gzip's trailer holds it, little-endian.
png_crc32() {
  local b0 b1 b2 b3
  read -r b0 b1 b2 b3 < <(gzip -c < "$1" | tail -c 8 | head -c 4 | od -An -tu1)
  echo $((b0 | b1 << 8 | b2 << 16 | b3 << 24))
}

# Appends one chunk (length, type, data from a file, CRC over type and data) to a PNG file.
png_chunk() {
  local out="$1" type="$2" data="$3" typed
  typed="$(mktemp)"
  { printf '%s' "$type"; cat "$data"; } > "$typed"
  # shellcheck disable=SC2059 # the escapes are the format
  printf "$(png_be32 "$(stat -c %s "$data")")" >> "$out"
  cat "$typed" >> "$out"
  # shellcheck disable=SC2059
  printf "$(png_be32 "$(png_crc32 "$typed")")" >> "$out"
  rm -f "$typed"
}

# Writes an 8-bit RGBA PNG to $1 whose header says $2 x $3 pixels and whose image data holds the
# first $4 rows, all zero (about a kilobyte for four rows of 65536 pixels).
craft_huge_png() {
  local out="$1" width="$2" height="$3" rows="$4" raw_size header data
  raw_size=$((rows * (1 + width * 4)))
  header="$(mktemp)" data="$(mktemp)"
  # shellcheck disable=SC2059
  printf "$(png_be32 "$width")$(png_be32 "$height")\\x08\\x06\\x00\\x00\\x00" > "$header"
  # A zlib stream: its header, gzip's deflate data, the Adler-32 of zeros (b = count mod 65521, a = 1).
  { printf '\x78\xda'
    head -c "$raw_size" /dev/zero | gzip -n -9 -c | tail -c +11 | head -c -8
    # shellcheck disable=SC2059
    printf "$(png_be32 $(((raw_size % 65521) << 16 | 1)))"; } > "$data"
  printf '\x89PNG\r\n\x1a\n' > "$out"
  png_chunk "$out" IHDR "$header"
  png_chunk "$out" IDAT "$data"
  : > "$header"
  png_chunk "$out" IEND "$header"
  rm -f "$header" "$data"
}
