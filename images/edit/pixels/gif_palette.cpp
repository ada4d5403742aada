/*
 * Turns a 32-bit work picture into palette indices for a GIF. It first counts the distinct opaque
 * colours, stopping as soon as there are too many. If they fit they are kept exactly, otherwise
 * the GIF library reduces them. Both ways produce indices into a palette of opaque colours only,
 * and a last pass moves these around the slot reserved for transparency.
 */
#include "images/edit/pixels/gif_palette.h"

#include <gif_lib.h>

#include <algorithm>
#include <unordered_map>

namespace {

bool IsGifTransparentPixel(const std::uint8_t* pixel) { return pixel[3] < 128; }

// Pixels are stored blue, green, red, alpha; the key is 0xRRGGBB without alpha, so {0, 0, 255,
// 255} gives 0xFF0000.
std::uint32_t GifColourKey(const std::uint8_t* pixel) {
  return static_cast<std::uint32_t>(pixel[2]) << 16 | static_cast<std::uint32_t>(pixel[1]) << 8 | pixel[0];
}

// The opaque pixels' colours in order of appearance, up to limit + 1 of them.
std::vector<std::uint32_t> DistinctOpaqueColours(const WorkPicture& picture, std::size_t limit) {
  std::unordered_map<std::uint32_t, int> seen;
  std::vector<std::uint32_t> colours;
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  // One colour beyond the limit is enough to show that the picture doesn't fit, so the scan of a
  // rich picture ends early.
  for (std::size_t i = 0; i < count && colours.size() <= limit; ++i) {
    const std::uint8_t* pixel = &picture.pixels[i * 4];
    if (IsGifTransparentPixel(pixel)) continue;
    if (seen.emplace(GifColourKey(pixel), 0).second) colours.push_back(GifColourKey(pixel));
  }
  return colours;
}

// Indices 0..n-1 of the opaque palette spread around the reserved slot.
int GifSlotOf(int opaqueIndex, int reserved) {
  // With slot 2 reserved, opaque indices 0, 1, 2, 3 become 0, 1, 3, 4. With -1 nothing moves.
  return reserved >= 0 && opaqueIndex >= reserved ? opaqueIndex + 1 : opaqueIndex;
}

bool QuantiseGifColours(const WorkPicture& picture, int room, std::vector<std::uint8_t>& opaque,
                        std::vector<GifColour>& palette) {
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  std::vector<GifByteType> red(count), green(count), blue(count);
  for (std::size_t i = 0; i < count; ++i) {
    blue[i] = picture.pixels[i * 4];
    green[i] = picture.pixels[i * 4 + 1];
    red[i] = picture.pixels[i * 4 + 2];
  }
  opaque.assign(count, 0);
  std::vector<GifColorType> map(256);
  // The size goes in as the number of colours allowed and comes back as the number used.
  // Transparent pixels are quantised too, but their indices are replaced later.
  int size = room;
  if (GifQuantizeBuffer(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height), &size, red.data(),
                        green.data(), blue.data(), opaque.data(), map.data()) != GIF_OK)
    return false;
  palette.clear();
  for (int i = 0; i < size; ++i) palette.push_back({map[i].Red, map[i].Green, map[i].Blue});
  return true;
}

}  // namespace

bool IndexForGif(const WorkPicture& picture, IndexedPicture& out) {
  out = IndexedPicture{};
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  const bool transparent = picture.HasTransparency();
  // A usable index from the source file is kept; otherwise the last slot, 255, is taken. Reserving
  // a slot leaves room for 255 opaque colours.
  const int reserved =
      transparent ? (picture.transparentIndex >= 0 && picture.transparentIndex < 256 ? picture.transparentIndex : 255)
                  : -1;
  const int room = transparent ? 255 : 256;
  std::vector<std::uint8_t> opaque(count, 0);
  std::vector<GifColour> palette;
  const std::vector<std::uint32_t> distinct = DistinctOpaqueColours(picture, static_cast<std::size_t>(room));
  if (distinct.size() <= static_cast<std::size_t>(room)) {
    std::unordered_map<std::uint32_t, int> slot;
    for (std::uint32_t key : distinct) {
      slot.emplace(key, static_cast<int>(palette.size()));
      palette.push_back(
          {static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key)});
    }
    for (std::size_t i = 0; i < count; ++i)
      if (!IsGifTransparentPixel(&picture.pixels[i * 4]))
        opaque[i] = static_cast<std::uint8_t>(slot[GifColourKey(&picture.pixels[i * 4])]);
  } else if (!QuantiseGifColours(picture, room, opaque, palette)) {
    return false;
  }
  // A fully transparent picture has no opaque colours; one black entry keeps the palette from
  // being empty.
  if (palette.empty()) palette.push_back({});
  const int opaqueCount = static_cast<int>(palette.size());
  // The count must reach past the reserved slot. Three opaque colours need 4 entries with slot 1
  // reserved, but 256 with slot 255, the gap staying black.
  out.colours = reserved >= 0 ? std::max(opaqueCount + 1, reserved + 1) : opaqueCount;
  for (int i = 0; i < opaqueCount; ++i) out.palette[GifSlotOf(i, reserved)] = palette[i];
  out.transparentIndex = reserved;
  out.indices.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    out.indices[i] = IsGifTransparentPixel(&picture.pixels[i * 4])
                         ? static_cast<std::uint8_t>(reserved)
                         : static_cast<std::uint8_t>(GifSlotOf(opaque[i], reserved));
  return true;
}
