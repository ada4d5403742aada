// The system's own image container: a 20-byte little-endian header ("zl1",
// "zl2" or "zlm", width, height, palette entries, compressed length) and
// one zlib stream of the palette and the rows.
#pragma once

#include <cstdint>

#include "printer/driver/base/shared_string.h"

// Rows: type 3 and type 4 without palette width x 4 bytes; type 4 with a
// palette width padded to 4; type 5 width bytes (no palette). Deletes the
// file on any failure.
void WriteZlibContainer(const GrendakBase::SharedString& path, std::int32_t type, std::uint32_t width,
                        std::uint32_t height, std::uint32_t paletteEntries, const unsigned char* data);
