/*
 * Holds one picture implementation and passes pixel, palette and drawing calls to it. Saving under
 * another kind replaces the implementation but moves the DIB across. Palette changes go through
 * one routine that also rewrites the DIB's colour table, because drawing takes its colours from
 * that table. Drawing needs the DIB, which its implementation keeps locked.
 */
#include "images/dib/image_holder.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "images/dib/image_bmp.h"
#include "images/dib/image_png.h"
#include "platform/base/system/global_memory.h"

namespace {

struct ImageKindEntry {
  std::u16string_view extension;
  int kind;
};

// Sorted by extension for the binary search.
constexpr ImageKindEntry kImageKinds[] = {
    {u"BMP", kImageKindBmp}, {u"GIF", kImageKindGif}, {u"JPG", kImageKindJpg},
    {u"PNG", kImageKindPng}, {u"XPM", kImageKindXpm},
};

}  // namespace

int ImageKindOfPath(const CString& path) {
  const int dot = path.ReverseFind(u'.');
  if (dot < 0 || dot == path.GetLength() - 1) return kImageKindNone;
  CString extension = path.Mid(dot + 1);
  extension.MakeUpper();
  const auto* end = std::end(kImageKinds);
  // The view points into extension, which must outlive the search.
  const std::u16string_view wanted = extension.View();
  const auto* found = std::lower_bound(std::begin(kImageKinds), end, wanted,
                                       [](const ImageKindEntry& e, std::u16string_view x) { return e.extension < x; });
  // The search gives the first entry not below the text, so TIF lands on XPM and this comparison
  // rejects it.
  return found != end && found->extension == wanted ? found->kind : kImageKindNone;
}

CImage::CImage(CBitmap* bitmap) : impl_(std::make_unique<CImageBMP>(bitmap)) {}

int CImage::Create(int width, int height, int bits, int planes, int colourType) {
  if (!impl_) impl_ = std::make_unique<CImageBMP>(path);
  return impl_->Create(width, height, bits, planes, colourType);
}

// Replacing the implementation destroys the old one with its picture, so a caller that wants the
// picture moves impl_ out first. An unsupported kind returns 0 with impl_ untouched.
int CImage::CreateImpl(const CString& filePath, int newKind) {
  if (newKind == kImageKindBmp)
    impl_ = std::make_unique<CImageBMP>(filePath);
  else if (newKind == kImageKindPng)
    impl_ = std::make_unique<CImagePNG>(filePath);
  else
    return 0;
  return 1;
}

bool CImage::SaveAs(const CString& filePath, int newKind) {
  if (!impl_) return false;
  path = filePath;
  if (newKind == kImageKindNone) newKind = ImageKindOfPath(filePath);
  const int previous = kind;
  kind = newKind;
  if (newKind != kImageKindBmp && newKind != kImageKindPng) return false;
  if (newKind != previous) {
    // CreateImpl overwrites impl_, so the old implementation is held here until its picture has
    // been moved.
    std::unique_ptr<CImageImpl> old = std::move(impl_);
    if (!CreateImpl(filePath, newKind)) {
      impl_ = std::move(old);
      return false;
    }
    // The DIB changes owner without a copy, still locked, and old then has no block to free.
    impl_->TakeFrom(*old);
  }
  return impl_->Save(filePath) != 0;
}

void CImage::GetPixelRGB(int x, int y, BYTE* red, BYTE* green, BYTE* blue) const {
  if (impl_) impl_->GetPixelRGB(x, y, red, green, blue);
}

void CImage::SetPixelIndex(int x, int y, int index) {
  if (impl_) impl_->SetPixelIndex(x, y, index);
}

void CImage::SetPixelRGB(int x, int y, BYTE red, BYTE green, BYTE blue) {
  if (impl_) impl_->SetPixelRGB(x, y, red, green, blue);
}

// Callers check impl_ first. Setting both type bits turns grey (0) or colour (2) into paletted
// (3).
void CImage::AdoptPalette(std::unique_ptr<CImagePalette> palette) {
  impl_->palette = std::move(palette);
  impl_->colourType |= kImagePaletted;
  impl_->FillColourTable();
}

void CImage::SetPaletteRGB(int count, const BYTE* reds, const BYTE* greens, const BYTE* blues) {
  if (!impl_ || !reds || count <= 0) return;
  // The greens must be settled before the blues: with reds alone, all three channels share one
  // array and the palette is grey.
  if (!greens) greens = reds;
  if (!blues) blues = greens;
  auto palette = std::make_unique<CImagePalette>();
  palette->FillFromRGB(count, reds, greens, blues);
  AdoptPalette(std::move(palette));
}

// The array must hold count x 3 bytes in red, green, blue order; entry 2 takes bytes 6, 7 and 8.
void CImage::SetPaletteTriples(int count, const BYTE* triples) {
  if (!impl_ || !triples || count <= 0) return;
  std::vector<BYTE> reds, greens, blues;
  for (int i = 0; i < count; ++i) {
    reds.push_back(triples[i * 3]);
    greens.push_back(triples[i * 3 + 1]);
    blues.push_back(triples[i * 3 + 2]);
  }
  auto palette = std::make_unique<CImagePalette>();
  palette->FillFromRGB(count, reds.data(), greens.data(), blues.data());
  AdoptPalette(std::move(palette));
}

int CImage::SetPalette(CPalette* palette) {
  if (!palette || !impl_) return 0;
  // Above 8 bits the palette object is neither kept nor deleted and stays with the caller.
  if (impl_->bitsPerPixel > 8) return 1;
  auto held = std::make_unique<CImagePalette>();
  // The handle is detached before the delete, so it lives on in held, which destroys it later.
  held->Attach(palette->Detach());
  delete palette;
  AdoptPalette(std::move(held));
  return 1;
}

void CImage::Draw(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY) {
  if (!HasPixels() || !dc) return;
  if (width < 0) width = impl_->width;
  if (height < 0) height = impl_->height;
  HPALETTE old = nullptr;
  if (impl_->palette && impl_->palette->m_hObject) {
    old = ::SelectPalette(dc->m_hDC, *impl_->palette, FALSE);
    ::RealizePalette(dc->m_hDC);
  }
  // A nested lock to get the header's address; its unlock leaves the implementation's own lock in
  // place, so bits stays valid.
  auto* info = static_cast<BITMAPINFO*>(::GlobalLock(impl_->dib));
  ::SetDIBitsToDevice(dc->m_hDC, x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), sourceX, sourceY, 0,
                      static_cast<UINT>(impl_->height), impl_->bits, info, DIB_RGB_COLORS);
  ::GlobalUnlock(impl_->dib);
  if (old) ::SelectPalette(dc->m_hDC, old, FALSE);
}

// Does no checks of its own: StretchDraw has already made sure of the pixels and the device.
void CImage::DrawWithMode(CDC* dc, const RECT& target, const RECT& source, DWORD rop) {
  auto* info = static_cast<BITMAPINFO*>(::GlobalLock(impl_->dib));
  ::StretchDIBits(dc->m_hDC, target.left, target.top, target.right, target.bottom, source.left, source.top,
                  source.right, source.bottom, impl_->bits, info, DIB_RGB_COLORS, rop);
  ::GlobalUnlock(impl_->dib);
}

void CImage::StretchDraw(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                         int sourceHeight) {
  if (!HasPixels() || !dc) return;
  if (width < 0) width = impl_->width;
  if (height < 0) height = impl_->height;
  // The default is what remains right of the offset: a width of 100 with sourceX 30 gives 70.
  if (sourceWidth < 0) sourceWidth = impl_->width - sourceX;
  if (sourceHeight < 0) sourceHeight = impl_->height - sourceY;
  HPALETTE old = nullptr;
  if (impl_->palette && impl_->palette->m_hObject) {
    old = ::SelectPalette(dc->m_hDC, *impl_->palette, FALSE);
    ::RealizePalette(dc->m_hDC);
  }
  ::SetStretchBltMode(dc->m_hDC, COLORONCOLOR);
  // The rectangles carry width and height in right and bottom.
  const RECT target{x, y, width, height};
  const RECT source{sourceX, sourceY, sourceWidth, sourceHeight};
  const int transparent = impl_->transparentIndex;
  // Transparency works on palette indices, so pictures above 8 bits or without a palette are
  // copied in one pass.
  if (transparent < 0 || !impl_->palette || impl_->bitsPerPixel > 8) {
    DrawWithMode(dc, target, source, SRCCOPY);
  } else {
    // The mask is drawn through the picture's own palette, so white and black are its nearest
    // entries.
    const int white = static_cast<int>(::GetNearestPaletteIndex(*impl_->palette, RGB(255, 255, 255)));
    const int black = static_cast<int>(::GetNearestPaletteIndex(*impl_->palette, RGB(0, 0, 0)));
    // The passes below overwrite the DIB's own pixels, so every index is kept here, row by row
    // from the top.
    std::vector<int> saved;
    for (int row = 0; row < impl_->height; ++row)
      for (int column = 0; column < impl_->width; ++column) saved.push_back(impl_->GetPixelIndex(column, row));
    // Walks the pixels in the order they were saved, so that at always matches the pixel being
    // changed.
    const auto each = [&](auto change) {
      size_t at = 0;
      for (int row = 0; row < impl_->height; ++row)
        for (int column = 0; column < impl_->width; ++column) change(column, row, saved[at++]);
    };
    // The mask: white where the picture is transparent, black elsewhere.
    each([&](int c, int r, int index) { impl_->SetPixelIndex(c, r, index == transparent ? white : black); });
    // AND with white keeps the target and AND with black clears it. With pure white and black, a
    // target byte 0x30 stays 0x30 under a transparent pixel and becomes 0 under an opaque one.
    DrawWithMode(dc, target, source, SRCAND);
    each([&](int c, int r, int index) { impl_->SetPixelIndex(c, r, index == transparent ? black : index); });
    // OR with black keeps the target, and opaque colours land on cleared pixels: 0x30 | 0 stays
    // 0x30, 0 | 0x80 gives 0x80.
    DrawWithMode(dc, target, source, SRCPAINT);
    // Puts the saved indices back; without this the picture would keep black in place of its
    // transparent index.
    each([&](int c, int r, int index) { impl_->SetPixelIndex(c, r, index); });
  }
  if (old) ::SelectPalette(dc->m_hDC, old, FALSE);
}
