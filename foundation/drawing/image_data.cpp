/*
 * Keeps a decoded picture and an optional one-bit mask, and paints them onto a device context.
 * Both loaders first drop whatever was held. A file with a transparent index then goes through
 * MakeTransparent, which builds the mask and blackens the pixels under it, while a file without
 * one is just mapped onto the given palette. DrawMasked relies on that blackening, since it ANDs
 * the mask and then ORs the picture. Draw picks between alpha, mask, colour key and opaque copy,
 * and goes on to a simpler method when the chosen one fails. The object owns both descriptors, so
 * code that replaces one must release the old one.
 */
#include "foundation/drawing/image_data.h"

#include <array>
#include <cstring>
#include <vector>

#include "foundation/config/config_overlay.h"
#include "platform/image/image_files.h"

namespace {

// Takes the pointer by reference and nulls it, so a second call on the same member does nothing.
// FreeImage has to come before delete because it works on the descriptor.
void DeleteImage(ImageDescriptor*& d) {
  if (!d) return;
  FreeImage(d);
  delete d;
  d = nullptr;
}

// Bit counts of the 256 byte values, built on first use.
const std::array<int, 256>& BitCounts() {
  static const std::array<int, 256> table = [] {
    std::array<int, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = __builtin_popcount(static_cast<unsigned>(i));
    return t;
  }();
  return table;
}

// A null path becomes an empty string. The configured path replaces the given one only if the
// lookup succeeds and yields a non-empty string; otherwise the original path is used.
CString ResolvedPath(LPCTSTR path, bool resolve) {
  CString p = path ? path : u"";
  if (resolve) {
    CString user;
    if (GetUserConfigurationPath(p, user, true) && !user.IsEmpty()) p = user;
  }
  return p;
}

// The leftmost pixel is the highest bit of its byte. For x = 10 this reads byte 1 and shifts by 5,
// which is the bit 0x20 that SetBit forms as 0x80 >> 2.
bool Bit(const BYTE* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }
void SetBit(BYTE* row, int x, bool on) {
  BYTE b = static_cast<BYTE>(0x80 >> (x & 7));
  row[x >> 3] = static_cast<BYTE>(on ? row[x >> 3] | b : row[x >> 3] & ~b);
}

// Smallest squared RGB distance wins. For pure red against (250,10,10) and (0,0,200) the distances
// are 225 and 105025, so entry 0 is chosen. The strict comparison keeps the lowest index on a tie,
// and an empty palette gives 0.
int NearestEntry(const std::vector<PALETTEENTRY>& palette, BYTE r, BYTE g, BYTE b) {
  int best = 0;
  long bestDistance = -1;
  for (size_t i = 0; i < palette.size(); ++i) {
    long dr = palette[i].peRed - r, dg = palette[i].peGreen - g, db = palette[i].peBlue - b;
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = static_cast<int>(i);
  }
  return best;
}

}  // namespace

// Puts each field back to its initial value, so nothing of an earlier picture, such as its mask or
// key index, leaks into the next load.
void ImageData::Free() {
  DeleteImage(image);
  DeleteImage(mask);
  flags = 0;
  transparentColor = static_cast<COLORREF>(-1);
  transparentIndex = -1;
}

// Only records which palette entry is the key; neither a mask nor changed pixels result. The
// picture therefore draws unchanged until SetTransparentColor supplies the colour to show in place
// of the key.
int ImageData::LoadFromResource(int resourceId, COLORREF keyColour, BOOL noKey) {
  Free();
  image = LoadBitmapResourceImage(resourceId);
  if (!image) return 3;
  if (!noKey && keyColour != static_cast<COLORREF>(-1) && image->palette) {
    for (int i = 0; i < image->colors; ++i) {
      const RGBQUAD& e = image->palette[i];
      // The top byte of a COLORREF can carry palette flags, so just the three colour bytes are
      // compared. With duplicate colours the first entry becomes the key.
      if (RGB(e.rgbRed, e.rgbGreen, e.rgbBlue) == (keyColour & 0x00FFFFFF)) {
        transparentIndex = i;
        break;
      }
    }
  }
  return 0;
}

int ImageData::LoadFromFile(LPCTSTR path, unsigned loadFlags, CPalette* palette) {
  Free();
  // The caller's load flags stay in the member, and the transparency result bits are ORed in
  // beside them later.
  flags = loadFlags;
  CString resolved = ResolvedPath(path, loadFlags & kImageFromUserConfiguration);
  int index = -1;
  int loaded = 0;
  image = LoadImageFile(resolved, &index, loadFlags, &loaded);
  // A recognised file that did not decode is as broken as an unreadable one:
  // its owner shows the broken picture rather than half-grey rows.
  if (!image || loaded != 0) {
    DeleteImage(image);
    flags = 0;
    return 2;
  }
  // MakeTransparent does its own palette mapping, after it has read the mask from the file's
  // original indices. That is why mapping is called directly only in the other branch.
  if (index >= 0)
    MakeTransparent(index, palette);
  else if (palette)
    MapToPalette(palette);
  return 0;
}

void ImageData::GetSize(SIZE* size) const {
  if (!size) return;
  *size = image ? SIZE{ImageWidth(*image), ImageHeight(*image)} : SIZE{0, 0};
}

int ImageData::GetBounds(RECT* bounds) const {
  if (bounds) *bounds = image ? RECT{0, 0, ImageWidth(*image), ImageHeight(*image)} : RECT{0, 0, 0, 0};
  return 0;
}

// Either a DIB section or a plain buffer counts as pixels, so code that reads the buffer directly
// must test it separately, as Tile does.
BOOL ImageData::IsValid() const { return image && image->header && (image->dibSection || image->buffer); }

void ImageData::SetTransparentColor(COLORREF colour) {
  // With a key index set, the pixels and palette stay as they are: the colour is just stored, and
  // DrawKeyed swaps it in while painting.
  if (transparentIndex != -1) {
    transparentColor = colour;
    flags |= kImageHasTransparency;
    return;
  }
  int index = -1;
  if (image && image->palette)
    for (int i = 0; i < image->colors; ++i) {
      const RGBQUAD& e = image->palette[i];
      if (RGB(e.rgbRed, e.rgbGreen, e.rgbBlue) == (colour & 0x00FFFFFF)) {
        index = i;
        break;
      }
    }
  // When no entry matches, index is -1 and no new mask is made.
  MakeTransparent(index, nullptr);
  transparentColor = colour;
}

void ImageData::MakeTransparent(int value, CPalette* palette) {
  if (!image || !image->buffer) return;
  int width = ImageWidth(*image), height = ImageHeight(*image), bpp = ImageBitsPerPixel(*image);
  // A negative value skips building a mask and leaves one that already exists in place. The mask
  // is read before the palette mapping below, because mapping renumbers the pixels that value
  // refers to.
  if (value >= 0) {
    DeleteImage(mask);
    auto* made = new (std::nothrow) ImageDescriptor{};
    if (made && AllocateImage(made, width, height, 1) == 0) {
      long long count = 0;
      const auto& bits = BitCounts();
      for (int y = 0; y < height; ++y) {
        const BYTE* in = image->buffer + static_cast<size_t>(y) * image->rowWidth;
        BYTE* out = made->buffer + static_cast<size_t>(y) * made->rowWidth;
        if (bpp == 1) {
          int bytes = (width + 7) / 8;
          for (int i = 0; i < bytes; ++i) {
            // A mask bit of 1 means transparent. If index 1 is the transparent one, the picture's
            // bits already are the mask; for index 0 they have to be inverted.
            out[i] = value != 0 ? in[i] : static_cast<BYTE>(~in[i]);
            count += bits[out[i]];
          }
        } else if (bpp == 8) {
          for (int x = 0; x < width; ++x)
            if (in[x] == (value & 0xFF)) SetBit(out, x, true), ++count;
        } else if (bpp == 24) {
          // For 24-bit pictures value is a packed colour with blue in the low byte, matching the
          // byte order of DIB pixels. A COLORREF has red there instead.
          for (int x = 0; x < width; ++x)
            if (in[3 * x] == (value & 0xFF) && in[3 * x + 1] == ((value >> 8) & 0xFF) &&
                in[3 * x + 2] == ((value >> 16) & 0xFF))
              SetBit(out, x, true), ++count;
        }
      }
      // A value that matches no pixel leaves the holder without a mask and without the
      // transparency flag, so Draw treats the picture as opaque.
      if (count == 0) {
        DeleteImage(made);
      } else {
        mask = made;
        flags |= kImageHasTransparency;
        if (count == static_cast<long long>(width) * height) flags |= kImageAllTransparent;
      }
    } else {
      delete made;
    }
  }
  if (palette) MapToPalette(palette);
  if (!mask) return;
  // Blacken the masked pixels, so that SRCAND then SRCPAINT shows the background.
  int black = -1;
  // Palette pixels are blackened through an index, so a black entry is needed. One that exists is
  // reused and the table stays unchanged. With red, green, blue, white and value 1 there is none,
  // so entry 1 is itself set to black.
  if (image->palette) {
    for (int i = 0; i < image->colors; ++i) {
      const RGBQUAD& e = image->palette[i];
      if (!e.rgbRed && !e.rgbGreen && !e.rgbBlue) {
        black = i;
        break;
      }
    }
    if (black < 0 && value >= 0 && value < image->colors) {
      image->palette[value] = {0, 0, 0, 0};
      black = value;
    }
    if (black < 0) black = 0;
  }
  for (int y = 0; y < height; ++y) {
    BYTE* row = image->buffer + static_cast<size_t>(y) * image->rowWidth;
    const BYTE* m = mask->buffer + static_cast<size_t>(y) * mask->rowWidth;
    for (int x = 0; x < width; ++x) {
      if (!Bit(m, x)) continue;
      if (bpp == 1)
        SetBit(row, x, black != 0);
      else if (bpp == 8)
        row[x] = static_cast<BYTE>(black);
      else if (bpp == 24)
        std::memset(row + 3 * x, 0, 3);
    }
  }
}

int ImageData::MapToPalette(CPalette* palette) {
  if (!palette || !palette->m_hObject || !image || !image->buffer) return 4;
  std::vector<PALETTEENTRY> entries(256);
  UINT n = palette->GetPaletteEntries(0, 256, entries.data());
  if (n == 0) return 4;
  entries.resize(n);
  int width = ImageWidth(*image), height = ImageHeight(*image), bpp = ImageBitsPerPixel(*image);
  if (bpp == 8) {
    // The nearest entry is searched once for each possible byte value rather than for each pixel.
    // The table must be complete before the palette is overwritten below, since it is computed
    // from the old colours. Indices beyond the used colours count as black.
    std::vector<BYTE> remap(256);
    for (int i = 0; i < 256; ++i) {
      RGBQUAD c = i < image->colors ? image->palette[i] : RGBQUAD{0, 0, 0, 0};
      remap[static_cast<size_t>(i)] = static_cast<BYTE>(NearestEntry(entries, c.rgbRed, c.rgbGreen, c.rgbBlue));
    }
    for (int y = 0; y < height; ++y) {
      BYTE* row = image->buffer + static_cast<size_t>(y) * image->rowWidth;
      for (int x = 0; x < width; ++x) row[x] = remap[row[x]];
    }
    // The table has room for 256 entries whatever the picture used.
    std::memset(image->palette, 0, sizeof(RGBQUAD) * 256);
    for (size_t i = 0; i < entries.size(); ++i)
      image->palette[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    image->colors = static_cast<int>(entries.size());
    image->header->biClrUsed = static_cast<DWORD>(entries.size());
  } else if (bpp == 24) {
    auto* reduced = new (std::nothrow) ImageDescriptor{};
    if (!reduced || AllocateImage(reduced, width, height, 8) != 0) {
      delete reduced;
      return 0;  // the picture stays as it was
    }
    // Slots past the application's entries are filled with black, so the 256-entry table has no
    // undefined colours.
    for (size_t i = 0; i < 256; ++i)
      reduced->palette[i] = i < entries.size() ? RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0}
                                               : RGBQUAD{0, 0, 0, 0};
    for (int y = 0; y < height; ++y) {
      const BYTE* in = image->buffer + static_cast<size_t>(y) * image->rowWidth;
      BYTE* out = reduced->buffer + static_cast<size_t>(y) * reduced->rowWidth;
      // Pixels are stored blue, green, red, hence the reversed offsets when red is passed first.
      for (int x = 0; x < width; ++x)
        out[x] = static_cast<BYTE>(NearestEntry(entries, in[3 * x + 2], in[3 * x + 1], in[3 * x]));
    }
    reduced->imageType = image->imageType;
    DeleteImage(image);
    image = reduced;
  }
  return 0;
}

// Builds the enlarged picture and mask completely before releasing the old ones, so a failure in
// either leaves the holder as it was.
BOOL ImageData::Tile(int columns, int rows) {
  if (!IsValid() || !image->buffer || columns <= 0 || rows <= 0) return FALSE;
  auto tile = [&](const ImageDescriptor& from, ImageDescriptor*& out) {
    int w = ImageWidth(from), h = ImageHeight(from), bpp = ImageBitsPerPixel(from);
    // The products are formed in 64 bits so that the size limit is tested on the true value, not
    // on an overflowed int.
    long long tw = static_cast<long long>(w) * columns, th = static_cast<long long>(h) * rows;
    if (tw > kImageMaxSide || th > kImageMaxSide) return false;
    out = new (std::nothrow) ImageDescriptor{};
    if (!out || AllocateImage(out, static_cast<int>(tw), static_cast<int>(th), bpp) != 0) {
      delete out;
      out = nullptr;
      return false;
    }
    if (from.palette && out->palette) {
      std::memcpy(out->palette, from.palette, sizeof(RGBQUAD) * static_cast<size_t>(from.colors));
      out->colors = from.colors;
      out->header->biClrUsed = from.header->biClrUsed;
    }
    for (int cy = 0; cy < rows; ++cy)
      for (int cx = 0; cx < columns; ++cx)
        for (int y = 0; y < h; ++y) {
          const BYTE* in = ImageRowFromTop(from, y);
          BYTE* outRow = ImageRowFromTop(*out, cy * h + y);
          if (bpp == 1) {
            // Tile edges need not fall on byte boundaries in one-bit rows: with width 3 the second
            // tile starts at bit 3. So these pixels are copied one by one, while deeper formats
            // copy whole rows.
            for (int x = 0; x < w; ++x) SetBit(outRow, cx * w + x, Bit(in, x));
          } else {
            int bytes = bpp / 8;
            std::memcpy(outRow + static_cast<size_t>(cx) * w * bytes, in, static_cast<size_t>(w) * bytes);
          }
        }
    out->imageType = from.imageType;
    return true;
  };
  ImageDescriptor* tiled = nullptr;
  ImageDescriptor* tiledMask = nullptr;
  if (!tile(*image, tiled) || (mask && !tile(*mask, tiledMask))) {
    DeleteImage(tiled);
    DeleteImage(tiledMask);
    return FALSE;
  }
  DeleteImage(image);
  DeleteImage(mask);
  image = tiled;
  mask = tiledMask;
  return TRUE;
}

// A 32-bit picture is blended whatever the mode. Mode 1 then tries the mask, or the key colour
// when there is no mask. Any of these that fails falls through to the opaque copy.
BOOL ImageData::Draw(CDC* dc, const RECT* dest, const RECT* src, int mode) {
  if (!dc || !dest || !src || !IsValid()) return FALSE;
  if (GetBitsPerPixel() == 32 && DrawAlpha(dc, *dest, *src)) return TRUE;
  if (mode == 1) {
    if (mask && DrawMasked(dc, *dest, *src)) return TRUE;
    if (!mask && transparentIndex != -1 && DrawKeyed(dc, *dest, *src)) return TRUE;
  }
  return DrawOpaque(dc, *dest, *src);
}

BOOL ImageData::DrawAlpha(CDC* dc, const RECT& dest, const RECT& src) {
  HDC memory = ::CreateCompatibleDC(dc->m_hDC);
  if (!memory) return FALSE;
  HBITMAP section = image->dibSection;
  bool temporary = false;
  if (!section) {
    // A section made from the picture's header, with every scan line copied.
    BITMAPINFO info{};
    info.bmiHeader = *image->header;
    void* bits = nullptr;
    section = ::CreateDIBSection(dc->m_hDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    int height = ImageHeight(*image);
    // SetDIBits returns the number of scan lines it set, so fewer than the height counts as a
    // failure.
    if (!section ||
        ::SetDIBits(dc->m_hDC, section, 0, static_cast<UINT>(height), image->buffer, &info, DIB_RGB_COLORS) < height) {
      if (section) ::DeleteObject(section);
      ::DeleteDC(memory);
      return FALSE;
    }
    temporary = true;
  }
  HGDIOBJ old = ::SelectObject(memory, section);
  // AC_SRC_ALPHA makes AlphaBlend use each pixel's own alpha and expects colours already
  // multiplied by it. The constant 255 adds no further fading.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  BOOL done = ::AlphaBlend(dc->m_hDC, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, memory,
                           src.left, src.top, src.right - src.left, src.bottom - src.top, blend);
  ::SelectObject(memory, old);
  // Deleted only after the old bitmap is selected back, because GDI does not delete a bitmap that
  // is still selected. The picture's own section stays with its descriptor.
  if (temporary) ::DeleteObject(section);
  ::DeleteDC(memory);
  return done == 1;
}

namespace {
int Stretch(CDC* dc, const RECT& dest, const RECT& src, const ImageDescriptor& picture, DWORD rop) {
  // DIB source rows count from the bottom.
  int ySrc = ImageHeight(picture) - src.bottom;
  return ::StretchDIBits(dc->m_hDC, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, src.left, ySrc,
                         src.right - src.left, src.bottom - src.top, picture.buffer, ImageBitmapInfo(picture),
                         DIB_RGB_COLORS, rop);
}
}  // namespace

// White mask pixels keep the background under SRCAND and black ones clear it. SRCPAINT then ORs
// the picture in, and its blackened pixels leave the kept background untouched.
BOOL ImageData::DrawMasked(CDC* dc, const RECT& dest, const RECT& src) {
  if (image->dibSection && mask->dibSection) {
    HDC memory = ::CreateCompatibleDC(dc->m_hDC);
    HPALETTE palette = static_cast<HPALETTE>(::GetCurrentObject(dc->m_hDC, OBJ_PAL));
    HPALETTE oldPalette = ::SelectPalette(memory, palette, FALSE);
    ::RealizePalette(memory);
    COLORREF oldBk = ::SetBkColor(dc->m_hDC, RGB(255, 255, 255));
    COLORREF oldText = ::SetTextColor(dc->m_hDC, RGB(0, 0, 0));
    // When shrinking, WHITEONBLACK ORs merged pixels, so a transparent mask pixel is not lost
    // among opaque neighbours. The former mode is restored before the picture itself is stretched.
    int oldStretch = ::SetStretchBltMode(dc->m_hDC, WHITEONBLACK);
    int w = dest.right - dest.left, h = dest.bottom - dest.top, ws = src.right - src.left, hs = src.bottom - src.top;
    HGDIOBJ old = ::SelectObject(memory, mask->dibSection);
    BOOL first = ::StretchBlt(dc->m_hDC, dest.left, dest.top, w, h, memory, src.left, src.top, ws, hs, SRCAND);
    ::SetStretchBltMode(dc->m_hDC, oldStretch);
    ::SelectObject(memory, image->dibSection);
    BOOL second = ::StretchBlt(dc->m_hDC, dest.left, dest.top, w, h, memory, src.left, src.top, ws, hs, SRCPAINT);
    ::SelectObject(memory, old);
    ::SetBkColor(dc->m_hDC, oldBk);
    ::SetTextColor(dc->m_hDC, oldText);
    if (oldPalette) ::SelectPalette(memory, oldPalette, FALSE);
    ::DeleteDC(memory);
    return first && second;
  }
  if (Stretch(dc, dest, src, *mask, SRCAND) == static_cast<int>(GDI_ERROR)) return FALSE;
  return Stretch(dc, dest, src, *image, SRCPAINT) != static_cast<int>(GDI_ERROR);
}

// Without a colour to show, or with an index outside the palette, the picture is copied as it is.
BOOL ImageData::DrawKeyed(CDC* dc, const RECT& dest, const RECT& src) {
  if (transparentColor == static_cast<COLORREF>(-1) || transparentIndex >= image->colors || !image->palette)
    return Stretch(dc, dest, src, *image, SRCCOPY) != static_cast<int>(GDI_ERROR);
  // The key entry holds the replacement colour just for the duration of one call and is put back
  // before the result is examined, so the stored picture is the same afterwards.
  RGBQUAD saved = image->palette[transparentIndex];
  image->palette[transparentIndex] = {GetBValue(transparentColor), GetGValue(transparentColor),
                                      GetRValue(transparentColor), 0};
  int result = Stretch(dc, dest, src, *image, SRCCOPY);
  image->palette[transparentIndex] = saved;
  return result != static_cast<int>(GDI_ERROR);
}

BOOL ImageData::DrawOpaque(CDC* dc, const RECT& dest, const RECT& src) {
  if (image->dibSection) {
    HDC memory = ::CreateCompatibleDC(dc->m_hDC);
    HGDIOBJ old = ::SelectObject(memory, image->dibSection);
    BOOL done = ::StretchBlt(dc->m_hDC, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, memory,
                             src.left, src.top, src.right - src.left, src.bottom - src.top, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    // A failed copy from the section is retried from the pixel buffer.
    if (done) return TRUE;
  }
  return Stretch(dc, dest, src, *image, SRCCOPY) != static_cast<int>(GDI_ERROR);
}

int GetImageFileKind(LPCTSTR path, BOOL resolve) {
  CString resolved = ResolvedPath(path, resolve);
  return DetectImageFileKind(resolved);
}

// A non-zero kind means that the format was recognised, not that the data decodes: LoadFromFile
// can still return 2 for such a file.
BOOL IsLoadableImageFile(LPCTSTR path, BOOL resolve) { return GetImageFileKind(path, resolve) != 0; }
