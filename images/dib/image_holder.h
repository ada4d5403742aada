// CImage: one device-independent bitmap with its palette, drawn to a device
// and saved as BMP or PNG by the file's kind. The site window saves the
// site map's picture through it.
#pragma once

#include <memory>

#include "images/dib/image_impl.h"
#include "platform/base/objects/cobject.h"

class CBitmap;
class CDC;

// File kinds by extension.
inline constexpr int kImageKindNone = -1;
inline constexpr int kImageKindBmp = 0;
inline constexpr int kImageKindJpg = 1;
inline constexpr int kImageKindGif = 2;
inline constexpr int kImageKindXpm = 3;
inline constexpr int kImageKindPng = 4;

// The kind of the text after the path's last '.', case ignored; -1 for
// none or an unknown one.
int ImageKindOfPath(const CString& path);

class CImage : public CObject {
 public:
  CImage() = default;
  // Kind BMP, no path, the bitmap's picture.
  explicit CImage(CBitmap* bitmap);
  ~CImage() override = default;

  virtual int GetStride() const { return impl_ ? impl_->stride : 0; }
  virtual int GetWidth() const { return impl_ ? impl_->width : 0; }
  virtual int GetHeight() const { return impl_ ? impl_->height : 0; }
  virtual int GetBitCount() const { return impl_ ? impl_->bitsPerPixel : 0; }
  virtual int GetColourType() const { return impl_ ? impl_->colourType : 0; }
  virtual bool IsInside(int x, int y) const { return impl_ && impl_->IsInside(x, y); }
  virtual int Create(int width, int height, int bits, int planes, int colourType);
  // 1 with a new implementation of the kind (BMP or PNG) for the path.
  virtual int CreateImpl(const CString& path, int kind);
  // Width or height -1: the picture's.
  virtual void Draw(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY);
  virtual void StretchDraw(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                           int sourceHeight);
  virtual int GetPixelIndex(int x, int y) const { return impl_ ? impl_->GetPixelIndex(x, y) : -1; }
  virtual void GetPixelRGB(int x, int y, BYTE* red, BYTE* green, BYTE* blue) const;
  virtual void SetPixelIndex(int x, int y, int index);
  virtual void SetPixelRGB(int x, int y, BYTE red, BYTE green, BYTE blue);
  // Missing greens take the reds, missing blues the greens.
  virtual void SetPaletteRGB(int count, const BYTE* reds, const BYTE* greens, const BYTE* blues);
  virtual void SetPaletteTriples(int count, const BYTE* triples);
  // Takes the palette over; 0 for none, 1 (unchanged) above 8 bits.
  virtual int SetPalette(CPalette* palette);
  virtual CPalette* GetPalette() const { return impl_ ? impl_->palette.get() : nullptr; }
  virtual bool HasPixels() const { return impl_ && impl_->dib; }
  virtual CImageImpl* GetImpl() const { return impl_.get(); }
  virtual BYTE* GetBits() const { return impl_ ? impl_->bits : nullptr; }

  // Kind -1: by the path's extension. False when the kind has no writer or
  // the file cannot be written; the picture stays either way.
  bool SaveAs(const CString& path, int kind);

  int kind = kImageKindBmp;
  CString path;

 private:
  void AdoptPalette(std::unique_ptr<CImagePalette> palette);
  void DrawWithMode(CDC* dc, const RECT& target, const RECT& source, DWORD rop);
  std::unique_ptr<CImageImpl> impl_;
};
