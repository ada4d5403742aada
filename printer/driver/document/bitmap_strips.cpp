// Turning a bitmap piece into the collection's pixel format and storing it.
#include <algorithm>

#include "printer/driver/document/bitmap_collector.h"

namespace {

// Alpha is ignored here and in IsWhite, so a transparent black entry also counts as black.
bool IsBlack(const PaletteEntry& e) { return e[0] == 0 && e[1] == 0 && e[2] == 0; }
bool IsWhite(const PaletteEntry& e) { return e[0] == 255 && e[1] == 255 && e[2] == 255; }

// One source pixel as its palette index, or as blue, green, red (alpha).
class RowReader {
 public:
  // Keeps a bare pointer to the source's bits, so the source has to outlive the reader. Rows and
  // columns are then asked for in top-down, left-to-right order.
  RowReader(const BitmapSource& source, const IntEdgeRect& rect)
      : bits_(source.Bits()),
        stride_(source.Stride()),
        rect_(rect),
        bottomUp_(source.TestFlag(kBottomUp)),
        rightToLeft_(source.TestFlag(kRightToLeft)) {}

  const unsigned char* Row(std::int32_t i) const {
    // For a bottom-up source with rows 0 to 3, output row 0 reads memory row 3. The offset is
    // widened before multiplying, so large bitmaps do not overflow 32 bits.
    const std::int32_t row = bottomUp_ ? rect_.bottom - 1 - i : rect_.top + i;
    return bits_ + static_cast<std::ptrdiff_t>(row) * stride_;
  }
  std::int32_t Column(std::int32_t j) const { return rightToLeft_ ? rect_.right - 1 - j : rect_.left + j; }

 private:
  const unsigned char* bits_;
  std::int32_t stride_;
  IntEdgeRect rect_;
  bool bottomUp_;
  bool rightToLeft_;
};

// Leftmost pixels sit in the high bits. At 1 bit, column 10 is byte 1 shifted right by 5; at 4
// bits, column 5 is the low half of byte 2.
std::uint32_t PaletteIndex(std::int32_t format, const unsigned char* row, std::int32_t column) {
  switch (format) {
    case kBitmap1Bit: return row[column / 8] >> (7 - column % 8) & 1;
    case kBitmap4Bits: return column % 2 == 0 ? row[column / 2] >> 4 : row[column / 2] & 0x0F;
    default: return row[column];
  }
}

}  // namespace

// Makes black the painted colour and the background transparent, editing the entries in place.
// Colour 0x123456 becomes {0x12, 0x34, 0x56, 255}.
void RecolorMonochromePalette(PaletteEntry* entries, std::uint32_t colour, std::uint32_t count) {
  const PaletteEntry painted{static_cast<unsigned char>(colour >> 16), static_cast<unsigned char>(colour >> 8),
                             static_cast<unsigned char>(colour), 255};
  const PaletteEntry clear{0, 0, 0, 0};
  // With two entries, whichever one is not black becomes clear, whatever its colour. If neither is
  // black, both stay unchanged.
  if (count == 2) {
    if (IsBlack(entries[0])) {
      entries[0] = painted;
      entries[1] = clear;
    } else if (IsBlack(entries[1])) {
      entries[1] = painted;
      entries[0] = clear;
    }
    return;
  }
  // Larger palettes lose only pure white; other colours are kept.
  for (std::uint32_t i = 0; i < count; ++i) {
    if (IsBlack(entries[i])) {
      entries[i] = painted;
    } else if (IsWhite(entries[i])) {
      entries[i] = clear;
    }
  }
}

// Returns the number of strips collected so far, or -1 if the piece is refused. The checks up to
// StartStrip come first, so a piece refused there leaves the store and the strip list alone.
std::int32_t BitmapCollector::ConvertBitmapStrip(BitmapSource& source, const ClipSource* clip,
                                                 const IntEdgeRect& sourceRect, const IntEdgeRect& destination,
                                                 bool argb) {
  const std::int32_t format = source.Format();
  if (clip && clip->Complexity() == kClipComplex) return -1;
  if (format != kBitmap1Bit && format != kBitmap4Bits && format != kBitmap8Bits && format != kBitmap24Bits &&
      format != kBitmap32Bits) {
    return -1;
  }
  const std::int32_t width = sourceRect.right - sourceRect.left;
  const std::int32_t height = sourceRect.bottom - sourceRect.top;
  if (width <= 0 || height <= 0 || !source.Bits()) return -1;
  const std::uint8_t rop = source.Rop();
  const bool recolour = (rop == kRopSourceAnd || rop == kRopMaskedCopy) && source.IsMonochromeMask();
  const BitmapPalette* palette = nullptr;
  std::uint32_t key = 0;
  // Relies on the palette formats having lower values than the 24 and 32 bit ones.
  if (format <= kBitmap8Bits) {
    palette = source.Palette(palettes_, recolour);
    if (!palette || palette->empty()) return -1;
    // Compares addresses, not contents, to learn whether the palette is one kept in palettes_ and
    // under which key.
    const auto kept = std::find_if(palettes_.begin(), palettes_.end(),
                                   [palette](const auto& entry) { return &entry.second == palette; });
    if (kept != palettes_.end()) {
      key = kept->first;
    } else if (format == kBitmap1Bit) {
      // ComposeCollection finds palettes by key. A 1 bit piece without one is stored as full
      // colours, decided here because the row buffer's size depends on argb.
      argb = true;
    }
  }
  StripRecord record{destination,
                     static_cast<std::uint32_t>(width),
                     static_cast<std::uint32_t>(height),
                     0,
                     rop,
                     format,
                     format == kBitmap32Bits || (format <= kBitmap8Bits && recolour),
                     kPaintCopy,
                     kRowNone};
  if (!StartStrip(record)) return -1;
  // Row by row straight into the store: a banded page's strips are large.
  std::vector<unsigned char> converted(static_cast<std::size_t>(width) * (argb ? 4 : 1));
  const RowReader reader(source, sourceRect);
  // Leaves index 0 free for the transparent entry that MakeCanvas puts in front of such a palette.
  const bool indexShift =
      palette && std::none_of(palette->begin(), palette->end(), [](const PaletteEntry& e) { return e[3] == 0; });
  for (std::int32_t i = 0; i < height; ++i) {
    const unsigned char* row = reader.Row(i);
    unsigned char* to = converted.data();
    for (std::int32_t j = 0; j < width; ++j) {
      const std::int32_t column = reader.Column(j);
      if (format == kBitmap24Bits || format == kBitmap32Bits) {
        // Source bytes run blue, green, red, then alpha at 32 bits. They are stored alpha first,
        // with 255 where the source has no alpha.
        const unsigned char* p = row + column * (format == kBitmap24Bits ? 3 : 4);
        *to++ = format == kBitmap24Bits ? 255 : p[3];
        *to++ = p[2];
        *to++ = p[1];
        *to++ = p[0];
        continue;
      }
      const std::uint32_t index = PaletteIndex(format, row, column);
      if (!argb) {
        *to++ = static_cast<unsigned char>(index + (indexShift ? 1 : 0));
        continue;
      }
      // An index past the palette's end becomes a transparent pixel. Alpha moves from last in the
      // entry to first in the stored pixel.
      const PaletteEntry entry = index < palette->size() ? (*palette)[index] : PaletteEntry{0, 0, 0, 0};
      *to++ = entry[3];
      *to++ = entry[0];
      *to++ = entry[1];
      *to++ = entry[2];
    }
    const auto size = static_cast<std::uint32_t>(converted.size());
    // Returning here leaves no record of the rows already appended. The next strip takes its
    // offset from Used(), so it does not depend on them.
    if (store_->Append(converted.data(), size) != size) return -1;
  }
  strips_.push_back(record);
  const auto count = static_cast<std::int32_t>(strips_.size());
  if (argb) {
    format_ = kPixelsArgb;
    paletteKey_ = 0;
  } else {
    format_ = kPixelsIndexed;
    // The first non-zero key stays for the collection, as one palette serves the composed image.
    if (paletteKey_ == 0) paletteKey_ = key != 0 ? key : source.TranslationId();
  }
  return count;
}

// Prepares the store and fills in the record's offset and row placement. It must run before the
// strip's rows are appended and before the record joins strips_, because it reads Used() as the
// start and back() as the previous strip.
bool BitmapCollector::StartStrip(StripRecord& record) {
  if (!store_) store_ = std::make_unique<GrendakBase::GrowBuffer>(kInitialStoreSize);
  if (!store_->Data() && !store_->Reset()) return false;
  record.offset = store_->Used();
  // Row tracking is for one-row strips. If the last strip spans 10 to 14, a top of 14 means below,
  // and the same 10 to 14 means beside.
  if (mode_ == kCollectionThinStrips && record.height == 1) {
    if (strips_.empty()) {
      rowPlacement_ = true;
      record.rowPlacement = kRowOwnTop;
    } else if (rowPlacement_) {
      const IntEdgeRect& last = strips_.back().destination;
      const IntEdgeRect& r = record.destination;
      if (r.top == last.bottom) {
        record.rowPlacement = kRowBelow;
      } else if (r.top == last.top && r.bottom == last.bottom) {
        record.rowPlacement = kRowBeside;
      } else if (r.top >= last.bottom && strips_.size() > 50) {
        record.rowPlacement = kRowOwnTop;
      } else {
        // Stays off until a thin strip starts an empty collection again. Strips without a
        // placement are positioned by destination in ComposeByScale.
        rowPlacement_ = false;
      }
    }
  } else {
    rowPlacement_ = false;
  }
  return true;
}
