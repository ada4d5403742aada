// Gathers the bitmap pieces of a page (bands, tiles, scaled strips and the
// exclusive-or / mask / exclusive-or sequence of transparent pictures) and
// writes each group as one image.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "printer/driver/base/grow_buffer.h"
#include "printer/driver/base/shared_string.h"
#include "printer/driver/document/drawing_sources.h"
#include "printer/driver/document/media_writer.h"
#include "printer/driver/document/page_types.h"
#include "printer/driver/document/page_xml_writer.h"

enum CollectionMode : std::int32_t {
  kCollectionEmpty = 0,
  kCollectionTiling = 1,
  kCollectionThinStrips = 2,
  kCollectionInFillRegion = 3,
  kCollectionApproximate = 4,
};

enum PixelFormat : std::int32_t {
  kPixelsNone = 0,
  kPixelsIndexed = 1,
  kPixelsArgb = 2,
};

enum MaskMode : std::int32_t {
  kMaskNormal = 1,
  kMaskCapturing = 2,
  kMaskCaptured = 3,
  kMaskApplying = 4,
};

enum PaintMode : std::uint8_t {
  kPaintSkip = 0,
  kPaintCopy = 1,
  kPaintMask = 2,
  kPaintThroughMask = 3,
};

enum RowPlacement : std::uint8_t {
  kRowNone = 0,
  kRowOwnTop = 1,
  kRowBelow = 2,
  kRowBeside = 3,
};

struct StripRecord {
  IntEdgeRect destination;
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t offset;
  std::uint8_t rop;
  std::int32_t format;
  bool transparent;
  std::uint8_t paintMode;
  std::uint8_t rowPlacement;
};

// A composed image: four bytes alpha, red, green, blue a pixel, or palette
// indices after the palette; rows padded to 4 bytes.
struct ComposedImage {
  bool indexed = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  IntEdgeRect destination{};
  bool transparent = false;
  BitmapPalette palette;
  std::vector<unsigned char> rows;
  const unsigned char* pixels = nullptr;  // rows, or a strip in the store
};

class BitmapCollector {
 public:
  static constexpr std::uint32_t kInitialStoreSize = 262144;

  BitmapCollector(PageXmlWriter& pageWriter, MediaWriter& mediaWriter)
      : pageWriter_(pageWriter), mediaWriter_(mediaWriter) {}
  BitmapCollector(const BitmapCollector&) = delete;
  BitmapCollector& operator=(const BitmapCollector&) = delete;

  void SetPageSize(std::int32_t width, std::int32_t height);
  void SetTolerances(std::int32_t resolution);
  void SetFolder(const GrendakBase::SharedString& folder) { folder_ = folder; }
  void SetYOffset(std::int32_t offset) { yOffset_ = offset; }

  // True when the drawing was taken: stored, consumed by a mask sequence
  // or off the page.
  bool AddBitmap(IntEdgeRect& destination, BitmapSource& source, const ClipSource* clip, const IntEdgeRect& sourceRect,
                 const GrendakBase::SharedString& alt);
  void FlushBitmap();
  bool TrackMaskRop(std::uint8_t rop);
  // Whether a fill of rop belongs to an open mask sequence: 0xA0 while
  // capturing has not begun, 0xF0 at any stage (which marks the mask as
  // captured when it had not begun).
  bool IsMaskingSequence(std::uint8_t rop);
  void SetFillRegion(const IntEdgeRect& region);
  void ResetPage();
  void Reset();
  // Every field but the writers moves; from is left empty.
  void TakeOver(BitmapCollector& from);

  // -1 when the strip cannot be converted, else the number of strips.
  std::int32_t ConvertBitmapStrip(BitmapSource& source, const ClipSource* clip, const IntEdgeRect& sourceRect,
                                  const IntEdgeRect& destination, bool argb);

  const GrendakBase::SharedString& Folder() const { return folder_; }
  std::int32_t Mode() const { return mode_; }
  std::int32_t Format() const { return format_; }
  std::int32_t MaskState() const { return maskMode_; }
  std::uint32_t XorDepth() const { return xorDepth_; }
  const std::vector<StripRecord>& Strips() const { return strips_; }
  float XScale() const { return xScale_; }

 private:
  // False when the strip could not be stored; the collection is flushed.
  bool Store(BitmapSource& source, const ClipSource* clip, const IntEdgeRect& sourceRect,
             const IntEdgeRect& destination, bool argb);
  bool Place(BitmapSource& source, const ClipSource* clip, const IntEdgeRect& sourceRect, const IntEdgeRect& r,
             bool argb, bool thin);
  bool PlaceByTolerance(BitmapSource& source, const ClipSource* clip, const IntEdgeRect& sourceRect,
                        const IntEdgeRect& r, bool argb);
  // The strip's offset in the store and its row placement; false when the
  // store cannot be had.
  bool StartStrip(StripRecord& record);
  bool ChooseArgb(BitmapSource& source, const IntEdgeRect& r);
  bool ComposeCollection(ComposedImage& image);
  void WriteImage(ComposedImage& image);
  void ClearCollection();
  void ResetMaskSequence();

  GrendakBase::SharedString folder_;
  std::int32_t pageWidth_ = 0;
  std::int32_t pageHeight_ = 0;
  std::int32_t yOffset_ = 0;
  std::int32_t horizontalGap_ = 0;
  std::int32_t verticalGap_ = 0;
  std::int32_t horizontalOverlap_ = 0;
  std::int32_t verticalOverlap_ = 0;
  std::int32_t widthDifference_ = 0;
  std::int32_t heightDifference_ = 0;
  std::vector<StripRecord> strips_;
  std::unique_ptr<GrendakBase::GrowBuffer> store_;
  std::int32_t mode_ = kCollectionEmpty;
  std::int32_t format_ = kPixelsNone;
  std::uint32_t paletteKey_ = 0;
  GrendakBase::SharedString alt_;
  bool rowPlacement_ = false;
  IntEdgeRect union_{};
  IntEdgeRect fillRegion_{};
  float xScale_ = 0;
  float yScale_ = 0;
  PaletteMap palettes_;
  std::int32_t maskMode_ = kMaskNormal;
  std::uint32_t xorDepth_ = 0;
  std::vector<unsigned char> maskPixels_;
  IntEdgeRect maskRect_{};
  std::uint32_t maskWidth_ = 0;
  std::uint32_t maskHeight_ = 0;
  PageXmlWriter& pageWriter_;
  MediaWriter& mediaWriter_;
};

// Paints a monochrome palette's black in colour and makes its white
// transparent.
void RecolorMonochromePalette(PaletteEntry* entries, std::uint32_t colour, std::uint32_t count);
