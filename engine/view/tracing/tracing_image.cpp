/*
 * Fades a picture into a background colour and paints it at a position in a view. Load fetches the
 * picture and makes an off-screen bitmap of its size, Render draws and blends it there, and Draw
 * copies the result. Opacity and background changes mark the bitmap dirty, so the blend is redone
 * at the next Draw; a move needs no new blend. Setters called with write also store the value on
 * the body tag as an edit, while SetBodyAttributes takes those attributes over without writing.
 */
#include "engine/view/tracing/tracing_image.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/rules/style_value.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/objects/layout_images.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/dc32.h"

namespace {

constexpr int kOpcodeTracingOpacity = 222;
constexpr int kOpcodeTracingPosition = 223;
// The opacity of a page that names no TRACINGOPACITY, on the 0-255 scale.
constexpr int kUnsetTracingOpacity = 80;

// The shared blend table: entry [i][j] = i * j / 256, 64 KiB, made with the
// first instance and freed with the last.
std::unique_ptr<std::array<BYTE, 256 * 256>> blendTable;
int instances = 0;

// The two weights add up to 255 and each product is rounded down, so the sum is at most 254 and
// fits a byte. Opacity 128 with both colours at 255 gives 127 + 126 = 253.
BYTE Mix(int opacity, int image, int background) {
  const std::array<BYTE, 256 * 256>& t = *blendTable;
  return static_cast<BYTE>(t[static_cast<size_t>(opacity * 256 + image)] +
                           t[static_cast<size_t>((255 - opacity) * 256 + background)]);
}

// Reads an optional sign and the digits after it and ignores the rest, so "-12px" gives -12. Null,
// empty text or text that starts otherwise, even with a space, gives the fallback.
int ReadDecimal(const char16_t* text, int fallback) {
  if (!text) return fallback;
  std::u16string_view t(text);
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
  if (i >= t.size() || t[i] < u'0' || t[i] > u'9') return fallback;
  long long v = 0;
  while (i < t.size() && t[i] >= u'0' && t[i] <= u'9' && v < 0x7fffffff) v = v * 10 + (t[i++] - u'0');
  return static_cast<int>(negative ? -v : v);
}

// A missing value or one that is neither length nor number, such as a keyword, gives the fallback.
// Fractions of a pixel are cut off.
int StyleNumber(const StyleSet* style, int property, int fallback) {
  StyleValueRef v;
  if (!style || !style->GetProperty(property, v) || !v) return fallback;
  if (v.GetType() != STYLE_VALUE_LENGTH && v.GetType() != STYLE_VALUE_NUMBER) return fallback;
  return static_cast<int>(v.GetLength(STYLE_UNIT_PX));
}

}  // namespace

TracingImage::TracingImage(CorvelView* view) : view_(view) {
  if (instances++ == 0) {
    blendTable = std::make_unique<std::array<BYTE, 256 * 256>>();
    for (int i = 0; i < 256; ++i)
      for (int j = 0; j < 256; ++j) (*blendTable)[static_cast<size_t>(i * 256 + j)] = static_cast<BYTE>(i * j / 256);
  }
}

TracingImage::~TracingImage() {
  Release();
  if (--instances == 0) blendTable.reset();
}

// "50" becomes 127 (12750 / 100 rounded down). Text without a leading number counts as 0, while a
// missing or empty attribute takes the default.
int TracingImage::OpacityOfAttribute(const char16_t* percent) {
  if (!percent || !*percent) return kUnsetTracingOpacity;
  return std::clamp(ReadDecimal(percent, 0), 0, 100) * 255 / 100;
}

// Adding 127 rounds to the nearest percent, so a whole percent survives the trip through the 0-255
// scale: 50 becomes 127, and 12827 / 255 is 50 again.
int TracingImage::PercentOfOpacity(int opacity) { return (std::clamp(opacity, 0, 255) * 100 + 127) / 255; }

COLORREF TracingImage::Blend(COLORREF image, int opacity, COLORREF background) {
  if (!blendTable) return 0;
  opacity = std::clamp(opacity, 0, 255);
  return RGB(Mix(opacity, GetRValue(image), GetRValue(background)),
             Mix(opacity, GetGValue(image), GetGValue(background)),
             Mix(opacity, GetBValue(image), GetBValue(background)));
}

// Blends in place. Depths other than 16, 24 and 32 are left as they are; Render sends 8-bit pixels
// to BlendPaletteIndexes instead.
void TracingImage::BlendPixels(BYTE* bits, int width, int height, int stride, int bitsPerPixel, bool layout565,
                               int opacity, COLORREF background) {
  if (!blendTable || !bits) return;
  opacity = std::clamp(opacity, 0, 255);
  const int bgR = GetRValue(background), bgG = GetGValue(background), bgB = GetBValue(background);
  for (int y = 0; y < height; ++y) {
    BYTE* row = bits + static_cast<ptrdiff_t>(y) * stride;
    if (bitsPerPixel == 16) {
      for (int x = 0; x < width; ++x) {
        WORD p = static_cast<WORD>(row[2 * x] | (row[2 * x + 1] << 8));
        int r, g, b;
        if (layout565) {
          // Channels are shifted up to the 0-255 scale that Mix works on, so the largest 5-bit
          // value 31 becomes 248, and are shifted back afterwards.
          r = ((p >> 11) & 0x1F) << 3, g = ((p >> 5) & 0x3F) << 2, b = (p & 0x1F) << 3;
        } else {
          r = ((p >> 10) & 0x1F) << 3, g = ((p >> 5) & 0x1F) << 3, b = (p & 0x1F) << 3;
        }
        r = Mix(opacity, r, bgR), g = Mix(opacity, g, bgG), b = Mix(opacity, b, bgB);
        p = layout565 ? static_cast<WORD>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
                      : static_cast<WORD>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        row[2 * x] = static_cast<BYTE>(p & 0xFF);
        row[2 * x + 1] = static_cast<BYTE>(p >> 8);
      }
    } else if (bitsPerPixel == 24 || bitsPerPixel == 32) {
      const int step = bitsPerPixel / 8;
      for (int x = 0; x < width; ++x) {
        BYTE* p = row + x * step;
        // The bytes lie blue, green, red; the fourth byte of a 32-bit pixel is not touched.
        p[0] = Mix(opacity, p[0], bgB);
        p[1] = Mix(opacity, p[1], bgG);
        p[2] = Mix(opacity, p[2], bgR);
      }
    }
  }
}

// Also clears up after a Load that failed halfway, so each part may be missing. The result says
// whether a picture was held; path_ is kept.
bool TracingImage::Release() {
  const bool had = image_ != nullptr;
  if (memory_) {
    // A bitmap cannot be deleted while a device context has it selected, so the old objects go
    // back first.
    if (previousBitmap_) memory_->SelectObject(previousBitmap_);
    if (previousPalette_) memory_->SelectPalette(previousPalette_, FALSE);
    memory_->DeleteDC();
  }
  previousBitmap_ = nullptr;
  previousPalette_ = nullptr;
  memory_.reset();
  bitmap_.reset();
  ReleaseImage(image_);
  pixels_.clear();
  pixels_.shrink_to_fit();
  width_ = height_ = 0;
  return had;
}

bool TracingImage::Load(const CString& path) {
  // A path whose picture failed to load has no image_, so asking again tries again.
  if (path == path_ && image_) return true;
  path_ = path;
  CorvelURLObject* picture = GetPageImage(path, view_->GetStyleResolver());
  SIZE size{0, 0};
  // A picture that cannot be read answers with the broken-image size.
  if (!picture || picture->GetSize(&size) != 0 || size.cx <= 0 || size.cy <= 0) {
    ReleaseImage(picture);
    Release();
    return false;
  }
  Release();
  image_ = picture;
  CClientDC32 window(view_);
  memory_ = std::make_unique<CDC32>();
  bitmap_ = std::make_unique<CBitmap>();
  if (!memory_->CreateCompatibleDC(&window) || !bitmap_->CreateCompatibleBitmap(&window, size.cx, size.cy)) {
    Release();
    return false;
  }
  if (CPalette* palette = GetAppPalette()) {
    previousPalette_ = memory_->SelectPalette(palette, FALSE);
    memory_->RealizePalette();
  }
  previousBitmap_ = memory_->SelectObject(bitmap_.get());
  BITMAP layout{};
  bitmap_->GetObject(sizeof layout, &layout);
  bitsPerPixel_ = layout.bmBitsPixel * layout.bmPlanes;
  stride_ = layout.bmWidthBytes;
  padding_ = stride_ - size.cx * bitsPerPixel_ / 8;
  size_ = stride_ * size.cy;
  if (bitsPerPixel_ == 16) {
    // A test colour that only 5-6-5 keeps exactly: painting answers the
    // colour the surface could hold.
    const COLORREF probe = RGB(0xF8, 0xFC, 0xF8);
    layout565_ = memory_->SetPixel(0, 0, probe) == probe;
  }
  try {
    pixels_.assign(static_cast<size_t>(size_), 0);
  } catch (const std::bad_alloc&) {
    Release();
    return false;
  }
  width_ = size.cx;
  height_ = size.cy;
  // The blending waits for the first Draw.
  dirty_ = 1;
  return true;
}

// In an 8-bit bitmap a pixel is a palette index, so each palette colour is blended once and mapped
// to its nearest entry, and the pixels are then swapped through that table.
void TracingImage::BlendPaletteIndexes() {
  CPalette* palette = GetAppPalette();
  if (!palette) return;
  const int count = std::min(palette->GetEntryCount(), 256);
  std::vector<PALETTEENTRY> entries(static_cast<size_t>(count));
  palette->GetPaletteEntries(0, static_cast<UINT>(count), entries.data());
  std::array<BYTE, 256> mapped{};
  for (int i = 0; i < count; ++i) {
    const PALETTEENTRY& e = entries[static_cast<size_t>(i)];
    const COLORREF blended = Blend(RGB(e.peRed, e.peGreen, e.peBlue), opacity_, background_);
    mapped[static_cast<size_t>(i)] = static_cast<BYTE>(::GetNearestPaletteIndex(*palette, blended));
  }
  for (BYTE& pixel : pixels_) pixel = mapped[pixel];
}

bool TracingImage::Render() {
  if (!image_ || !bitmap_ || !memory_) return false;
  const RECT area{0, 0, width_, height_};
  // The background goes down first, so transparent parts of the picture show it rather than the
  // previous drawing.
  memory_->FillSolidRectLogical(area, background_);
  image_->Draw(memory_.get(), area, area, FALSE);
  BITMAPINFO info{};
  // The negative height asks for rows from the top down, the order BlendPixels walks them.
  info.bmiHeader = {
      sizeof(BITMAPINFOHEADER), width_, -height_, 1, static_cast<WORD>(bitsPerPixel_), BI_RGB, 0, 0, 0, 0, 0};
  // GetDIBits and SetDIBits need the bitmap not to be selected in a device context.
  memory_->SelectObject(previousBitmap_);
  const bool read =
      ::GetDIBits(memory_->m_hDC, *bitmap_, 0, static_cast<UINT>(height_), pixels_.data(), &info, DIB_RGB_COLORS) != 0;
  if (read) {
    if (bitsPerPixel_ == 8)
      BlendPaletteIndexes();
    else
      BlendPixels(pixels_.data(), width_, height_, stride_, bitsPerPixel_, layout565_ != 0, opacity_, background_);
    ::SetDIBits(memory_->m_hDC, *bitmap_, 0, static_cast<UINT>(height_), pixels_.data(), &info, DIB_RGB_COLORS);
  }
  memory_->SelectObject(bitmap_.get());
  // dirty_ stays set, so the next Draw tries again.
  if (!read) return false;
  ++renders_;
  dirty_ = 0;
  return true;
}

bool TracingImage::Draw(CDC32* dc) {
  if (!image_) return false;
  if (dirty_ && !Render()) return false;
  return dc->BitBlt(x_, y_, width_, height_, memory_.get(), 0, 0, SRCCOPY) != 0;
}

int TracingImage::GetPosition(POINT* out) const {
  *out = POINT{x_, y_};
  return 1;
}

void TracingImage::Invalidate() { view_->InvalidateAll(); }

// An unchanged position returns false early, with no repaint and no edit, even when write is set.
bool TracingImage::SetPosition(POINT at, bool write) {
  if (at.x == x_ && at.y == y_) return false;
  x_ = at.x;
  y_ = at.y;
  Invalidate();
  if (write) WriteBodyAttributes({{ATTR_TRACINGX, at.x}, {ATTR_TRACINGY, at.y}}, kOpcodeTracingPosition);
  return true;
}

// Values are clamped before the comparison, so 300 on an opacity of 255 is no change. The page
// stores a percentage: 127 is written as 50.
bool TracingImage::SetOpacity(int value, bool write) {
  value = std::clamp(value, 0, 255);
  if (value == opacity_) return false;
  opacity_ = value;
  dirty_ = 1;
  Invalidate();
  if (write) WriteBodyAttributes({{ATTR_TRACINGOPACITY, PercentOfOpacity(value)}}, kOpcodeTracingOpacity);
  return true;
}

bool TracingImage::SetBackgroundColor(COLORREF colour) {
  // The top byte of a COLORREF holds no colour here and would make equal colours compare as
  // different.
  colour &= 0xFFFFFF;
  if (colour == background_) return false;
  background_ = colour;
  dirty_ = 1;
  Invalidate();
  return true;
}

// Works on a copy of the body's attributes so the others keep their values, and makes one edit
// even for two values, such as a position.
void TracingImage::WriteBodyAttributes(const std::vector<std::pair<int, int>>& values, int opcode) {
  CorvelDoc* doc = view_->GetCorvelDocument();
  Run* body = doc ? doc->GetBodyRun() : nullptr;
  if (!body || !body->parent) return;
  AttrList list;
  list.Init();
  list.CopyFrom(body->attrs);
  for (auto [attr, value] : values) {
    // An int takes at most 11 characters with its sign, so 16 hold it and the closing zero.
    char16_t text[16];
    const std::string formatted = std::to_string(value);
    std::copy(formatted.begin(), formatted.end(), text);
    text[formatted.size()] = 0;
    list.SetString(attr, text);
  }
  // Only the start tag changes: the content keeps its layout.
  RunRange tag;
  tag.Set(body, kOffsetBefore, body, kOffsetInsideStart, 2);
  EditDescriptor descriptor(opcode);
  if (opcode == kOpcodeTracingOpacity) descriptor.FormatScript(1, {EditScriptArg(values.front().second)});
  // When the edit cannot begin, the body's attributes stay as they were.
  if (SUCCEEDED(doc->BeginEdit(tag, descriptor))) {
    doc->BeginRangeEdit(tag);
    body->attrs.CopyFrom(list);
    doc->CommitRangeEdit(tag, 1, 0);
    doc->EndEdit();
  }
  list.Free();
}

// Starts from the selection's start caret and prefers the position of a selected layer. A caret
// alone moves nothing.
bool TracingImage::AlignWithSelection(bool write) {
  ViewSelectionController* selection = view_->GetViewSelection();
  if (!selection || selection->IsCaret()) return false;
  POINT at{selection->startCaret.left, selection->startCaret.top};
  ViewItem* item = selection->GetSelectedObjectItem();
  if (item && item->type == kItemLayer && item->run && (NestedWalkMode != 0 || item->run->GetHostRun() == item->run)) {
    Run* run = item->run;
    if (run->tag == TAG_LAYER || run->tag == TAG_ILAYER) {
      at.y = ReadDecimal(run->GetAttribute(ATTR_PAGEY, nullptr, false),
                         ReadDecimal(run->GetAttribute(ATTR_TOP, nullptr, false), 0));
      at.x = ReadDecimal(run->GetAttribute(ATTR_PAGEX, nullptr, false),
                         ReadDecimal(run->GetAttribute(ATTR_LEFT, nullptr, false), 0));
    } else if (CorvelDoc* doc = view_->GetCorvelDocument()) {
      // Other layers take left and top from the computed style; a coordinate without a usable
      // value there keeps the caret's.
      const SmartPointer<StyleSet> style = doc->GetStyleLookupTable().GetComputedStyle(run, kStyleLayout);
      at.x = StyleNumber(style.Get(), STYLE_PROP_LEFT, at.x);
      at.y = StyleNumber(style.Get(), STYLE_PROP_TOP, at.y);
    }
  }
  return SetPosition(at, write);
}

POINT TracingImage::GetDefaultPosition() const { return view_->GetPageOrigin(); }

bool TracingImage::ResetPosition(bool write) { return SetPosition(GetDefaultPosition(), write); }

void TracingImage::GetBodyAttributes(AttrList* out) const {
  CorvelDoc* doc = view_->GetCorvelDocument();
  Run* body = doc ? doc->GetBodyRun() : nullptr;
  if (body) out->CopyFrom(body->attrs);
}

// Takes over the given values with write off, so no edit is made. Without a source the picture is
// dropped and path_ emptied. A missing opacity returns to the default, but a missing coordinate
// keeps the present one.
void TracingImage::SetBodyAttributes(const AttrList& attributes) {
  const char16_t* source = AttrList::GetStringValue(&attributes, ATTR_TRACINGSRC, nullptr);
  if (source && *source) {
    Load(CString(source));
  } else if (Release()) {
    path_.Empty();
    Invalidate();
  }
  SetOpacity(OpacityOfAttribute(AttrList::GetStringValue(&attributes, ATTR_TRACINGOPACITY, nullptr)), false);
  SetPosition(POINT{ReadDecimal(AttrList::GetStringValue(&attributes, ATTR_TRACINGX, nullptr), x_),
                    ReadDecimal(AttrList::GetStringValue(&attributes, ATTR_TRACINGY, nullptr), y_)},
              false);
}
