// The drawing sink of a print job: turns the hooks' drawing calls into the
// page description, font files and image files of the job folder.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "printer/driver/base/shared_string.h"
#include "printer/driver/document/bitmap_collector.h"
#include "printer/driver/document/drawing_sources.h"
#include "printer/driver/document/masked_fill_collector.h"
#include "printer/driver/document/media_writer.h"
#include "printer/driver/document/object_store.h"
#include "printer/driver/document/page_types.h"
#include "printer/driver/document/page_xml_writer.h"

class SystemFont;

// A font is told apart by face and style: after an entry "Mono" with style 0 is added, a lookup
// for "MONO" with style 0 finds it and one with style 1 does not.
struct FontEntry {
  std::int32_t style;
  std::uint32_t firstRun;
  std::uint32_t runCount;
  GrendakBase::SharedString face;
};

// The glyph at index i belongs to the character first + i. A run from 'a' with the glyphs 70, 71
// and 72 covers 'a' to 'c', and glyph 71 leads back to 'b'.
struct GlyphRun {
  char16_t first;
  std::vector<std::uint32_t> glyphs;
};

// An id of 0 still finds an entry through face and style, even if the entry was added under
// another id.
struct FontKey {
  std::uint32_t id;
  GrendakBase::SharedString face;
  std::int32_t style;
};

// A clip mask whose shape is already in the page description. Its id may be used again only for a
// clip with the same bounds.
struct MaskRecord {
  IntEdgeRect bounds;
  GrendakBase::SharedString id;
};

// Width and coordinates lose their fraction when DrawLine writes them, so a width of 1.9 becomes
// 1.
struct LineRecord {
  std::uint32_t colour;
  float width;
  double x1;
  double y1;
  double x2;
  double y2;
};

// A place on the page whose images take an alternative text.
struct ImageAltRect {
  IntEdgeRect rect;
  GrendakBase::SharedString text;
};

// Links and ghost anchors go back to kPendingNone before they write their start or end element.
enum PendingMode : std::int32_t {
  kPendingNone = 0,
  kPendingText = 1,
  kPendingBitmaps = 2,
  kPendingPaths = 3,
};

// Single bits that can be joined with |, for example 1 | 4 = 5 for print and copy.
enum RestrictionBits : std::uint32_t {
  kRestrictPrint = 1,
  kRestrictEdit = 2,
  kRestrictCopy = 4,
  kRestrictAnnotations = 8,
};

// Makes the installed font that a new job font binds to; the caller
// releases it.
using SystemFontMaker = std::function<SystemFont*()>;

// Holds the state of one job: settings, fonts, masks, ids and the writers. It cannot be copied; a
// running job moves to another device through TakeOverDocument. Path drawing passes through the
// masked fill collector, which may hold fills back, so BeginMask, DrawPath and FillVectorPath
// flush it before they write.
class DeviceClass {
 public:
  // Paper sizes are in thousandths of a millimetre, and page sizes in dots: 215900 / 25400 * 300 =
  // 2550 and 279400 / 25400 * 300 = 3300.
  static constexpr std::uint32_t kDefaultPaperWidth = 215900;
  static constexpr std::uint32_t kDefaultPaperHeight = 279400;
  static constexpr std::uint32_t kDefaultResolution = 300;
  // Paints the shapes that define clip masks. They are written with the flag "noplace" and
  // referred to by id.
  static constexpr std::uint32_t kMaskShapeColour = 0xFF0000FF;

  // Without an argument the maker is an empty std::function. Calling that throws
  // std::bad_function_call, so it has to be tested before use.
  explicit DeviceClass(SystemFontMaker makeSystemFont = nullptr);
  DeviceClass(const DeviceClass&) = delete;
  DeviceClass& operator=(const DeviceClass&) = delete;
  virtual ~DeviceClass();

  virtual bool PageStarted(std::uint32_t pageIndex);
  // Returns false if no mask was started. EndMask must then be left out, because it writes the
  // closing element without a check.
  virtual bool BeginMask(const ClipSource& clip, bool checkSequence, std::uint8_t rop);
  virtual bool EndMask();
  // The font id comes from GetFontId. An id that names no font is refused and no text element is
  // written.
  virtual bool OutputText(std::uint32_t fontId, const ElementMatrix& matrix, double size,
                          const GrendakBase::SharedString& text, const CharOffset* offsets, std::uint32_t count,
                          std::uint32_t colour, const EdgeRect* opaqueRect, std::uint32_t opaqueColour);
  virtual bool DrawImage(std::int32_t mode, const GrendakBase::SharedString& source, const EdgeRect& destination,
                         const ElementMatrix& matrix, const EdgeRect* clips, std::uint32_t count,
                         std::uint32_t reserved);
  virtual bool DrawPath(PathSource& source);
  virtual bool FillRect(const IntEdgeRect& rect, std::uint32_t colour);
  virtual bool FillVectorPath(const VectorPath& path, bool flag, std::uint8_t rop);
  virtual bool FillRects(const EdgeRect* rects, std::uint32_t count, std::uint32_t colour);
  virtual bool FillPath(const VectorPath& path, std::uint32_t colour);
  virtual bool DrawLine(const LineRecord& line, bool beginsSubpath);
  virtual bool ReservedOperation(std::uint32_t value);
  virtual bool BeginLink(const GrendakBase::SharedString& href);
  virtual bool EndLink();
  virtual bool BeginGhostAnchor(const GrendakBase::SharedString& name, const GrendakBase::SharedString& xExtent,
                                const GrendakBase::SharedString& yExtent);
  virtual bool EndGhostAnchor();
  virtual bool BeginBookmark(const GrendakBase::SharedString& name, const GrendakBase::SharedString& href);
  virtual bool EndBookmark();
  virtual bool SetImageAlt(const GrendakBase::SharedString& text);
  virtual bool ClearImageAlt();
  virtual bool SetAccessPassword(const GrendakBase::SharedString& text);
  virtual bool SetRestrictionsPassword(const GrendakBase::SharedString& text);
  virtual bool SetRestrictionFlag(std::uint32_t bits, bool on);
  virtual bool SaveTo(const GrendakBase::SharedString& text);
  virtual bool MailTo(const GrendakBase::SharedString& text);
  virtual bool SuppressBookmarks(bool on);
  virtual bool ViewResults(bool on);
  virtual bool DocumentProperty(const GrendakBase::SharedString& key, const GrendakBase::SharedString& value);
  virtual void WriteMedia(const MediaImage& image, GrendakBase::SharedString& name);

  // Job and pages.
  bool SetPageSetup(std::uint32_t paperWidth, std::uint32_t paperHeight, std::uint32_t resolution,
                    std::int32_t quality);
  // Records the job folder (ending in "/") here and in the bitmap collector,
  // opens "media.oskl" and writes its header; the status stays the caller's.
  void OpenJob(const GrendakBase::SharedString& folder);
  bool WriteDocumentHeader();
  bool BeginPage();
  bool EndPage();
  bool BeginBandedPage();
  // Moves to the next band and overwrites x and y with its origin. After the last band it ends the
  // page and gives -1 for both: with bands of 1650 on a page of 3300, the first call gives 0, 1650
  // and the second -1, -1.
  bool NextBand(std::int32_t& x, std::int32_t& y);
  // Leaves the job folder empty, after which BeginPage refuses to start a page.
  void FinishDocument(std::uint32_t state);
  void ResetDocument();
  void ResetDocumentAndSettings();
  // Afterwards the first device counts as finished and the second continues with the same font
  // ids, page count and job settings.
  static void TakeOverDocument(DeviceClass& from, DeviceClass& to);
  double AddBandOffset(double y) const;
  void SetPendingMode(std::int32_t kind);

  // Fonts of the text hook.
  std::uint32_t GetFontId(std::uint32_t key, const GrendakBase::SharedString& face, std::int32_t style);
  // Returns null if no entry matches. The entries lie in a vector, so adding one can invalidate
  // earlier pointers and references.
  FontEntry* FindFontEntry(const FontKey& key);
  FontEntry& AddFontEntry(const FontKey& key, const GrendakBase::SharedString& face);
  // With null glyphs, the character codes themselves serve as glyph numbers.
  void AddGlyphRun(FontEntry& entry, char16_t first, std::uint32_t count, const std::uint32_t* glyphs);
  bool IsCharInFont(const FontEntry& entry, char16_t unit) const;
  // Gives 0 if no run of the entry holds the glyph.
  char16_t CharFromGlyph(const FontEntry& entry, std::uint32_t glyph) const;

  // Raster operations of the path hooks.
  static bool IsSolidRop(std::uint8_t rop);
  bool IsFillRop(std::uint8_t rop) const;
  bool AddMaskedFillPath(PathSource& source);
  bool AddMaskedFillVectorPath(std::uint8_t rop, const VectorPath& path);

  void SetBanded(bool banded) { banded_ = banded; }
  void SetBandHeight(std::int32_t height) { bandHeight_ = height; }
  void SetSourceTitle(const GrendakBase::SharedString& title) { sourceTitle_ = title; }

  std::vector<ImageAltRect>& ImageAltRects() { return imageAltRects_; }
  bool Banded() const { return banded_; }
  std::int32_t BandHeight() const { return bandHeight_; }
  std::uint32_t PageWidth() const { return pageWidth_; }
  std::uint32_t PageHeight() const { return pageHeight_; }
  std::uint32_t PageCount() const { return pageCount_; }
  std::int32_t BandTop() const { return bandTop_; }
  std::uint32_t IdCounter() const { return idCounter_; }
  bool Finished() const { return finished_; }
  const GrendakBase::SharedString& JobFolder() const { return jobFolder_; }
  const GrendakBase::SharedString& ImageAlt() const { return imageAlt_; }
  const ObjectStore& Store() const { return store_; }
  const std::vector<MaskRecord>& MaskRecords() const { return maskRecords_; }
  BitmapCollector& Bitmaps() { return bitmaps_; }
  MaskedFillCollector& MaskedFills() { return maskedFills_; }
  MediaWriter& Media() { return mediaWriter_; }
  PageXmlWriter& Writer() { return pageWriter_; }

 private:
  // The cast needs a bandTop_ that is not negative. After the last band it is back at 0, although
  // NextBand reports -1.
  std::uint32_t BandOffset() const { return banded_ ? static_cast<std::uint32_t>(bandTop_) : 0; }
  bool StartPage();
  void EndPageContent();
  GrendakBase::SharedString NextId(const char16_t* prefix);

  std::uint32_t resolution_ = kDefaultResolution;
  std::uint32_t paperWidth_ = kDefaultPaperWidth;
  std::uint32_t paperHeight_ = kDefaultPaperHeight;
  std::uint32_t pageWidth_ = 2550;
  std::uint32_t pageHeight_ = 3300;
  std::uint32_t pageCount_ = 0;
  bool finished_ = false;
  bool banded_ = false;
  std::int32_t bandHeight_ = 0;
  std::int32_t bandLeft_ = 0;
  std::int32_t bandTop_ = 0;
  std::int32_t bandIndex_ = 0;
  std::map<std::uint32_t, std::uint32_t> fontKeys_;
  std::map<std::uint32_t, std::size_t> fontEntryKeys_;
  ObjectStore store_;
  std::vector<FontEntry> fontEntries_;
  std::vector<GlyphRun> glyphRuns_;
  // Maps a clip id to the index of its newest record in maskRecords_. Indices stay valid when that
  // vector grows, where pointers would not.
  std::map<std::uint32_t, std::size_t> maskKeys_;
  std::vector<MaskRecord> maskRecords_;
  GrendakBase::SharedString jobFolder_;
  GrendakBase::SharedString saveTo_;
  GrendakBase::SharedString mailTo_;
  GrendakBase::SharedString sourceTitle_;
  bool suppressBookmarks_ = false;
  bool viewResults_ = false;
  DocumentProperties properties_;
  // Raised before each use, so the first number is 1 and 0 can mean "no mask" in DrawImage.
  std::uint32_t idCounter_ = 0;
  PageXmlWriter pageWriter_;
  MediaWriter mediaWriter_;
  GrendakBase::SharedString imageAlt_;
  std::vector<ImageAltRect> imageAltRects_;
  std::int32_t pendingMode_ = kPendingNone;
  // Must stay below pageWriter_ and mediaWriter_: members are initialised in the order of
  // declaration, and this one is built from both.
  BitmapCollector bitmaps_{pageWriter_, mediaWriter_};
  MaskedFillCollector maskedFills_{pageWriter_};
  GrendakBase::SharedString accessPassword_;
  GrendakBase::SharedString restrictionsPassword_;
  std::uint32_t restrictionFlags_ = 0;
  SystemFontMaker makeSystemFont_;
};
