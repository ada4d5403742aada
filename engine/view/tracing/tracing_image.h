// TracingImage: a picture the design view draws behind the page, blended
// towards a background colour by an opacity, so that the author can lay the
// page out over a mock-up. Its source, opacity and position are attributes
// of the BODY (TRACINGSRC, TRACINGOPACITY, TRACINGX, TRACINGY). The blend is
// made once per change into a cached bitmap with a shared 256 x 256 table.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/gdi/afxgdi.h"

class CDC32;
class CorvelURLObject;
class CorvelView;
struct AttrList;

class TracingImage {
 public:
  explicit TracingImage(CorvelView* view);
  ~TracingImage();
  TracingImage(const TracingImage&) = delete;
  TracingImage& operator=(const TracingImage&) = delete;

  // Loads and prepares the picture of the path (resolved against the
  // page); true at once for the current path. False, leaving no picture,
  // when it has no size or its bitmap cannot be made.
  bool Load(const CString& path);
  // True when there was a picture to free.
  bool Release();
  bool Render();
  // Renders first when a change asks for it; false when nothing is drawn.
  bool Draw(CDC32* dc);

  int GetPosition(POINT* out) const;
  // Where an emptied coordinate falls back to: the page's content origin.
  POINT GetDefaultPosition() const;
  // Each answers whether the value changed; with write the change is also
  // made to the BODY's attributes as one edit.
  bool SetPosition(POINT at, bool write);
  bool SetOpacity(int value, bool write);
  bool SetBackgroundColor(COLORREF colour);
  // The position of the selected layer (its attributes or style), else of
  // the selection's start; nothing for a caret.
  bool AlignWithSelection(bool write);
  // The page's content origin.
  bool ResetPosition(bool write);
  void GetBodyAttributes(AttrList* out) const;
  // Applies TRACINGSRC, TRACINGOPACITY, TRACINGX and TRACINGY of the list.
  void SetBodyAttributes(const AttrList& attributes);

  // TRACINGOPACITY holds a percent: its opacity on the 0-255 scale
  // (integer, so 50 gives 127); empty or absent gives 80.
  static int OpacityOfAttribute(const char16_t* percent);
  // The percent written for an opacity, the one that reads back nearest.
  static int PercentOfOpacity(int opacity);

  // table[opacity][image channel] + table[255 - opacity][background
  // channel], per byte of the 24-bit colours; 0 without the table.
  static COLORREF Blend(COLORREF image, int opacity, COLORREF background);
  // Blends a buffer of pixels in place: 16-bit pixels as 5-6-5 or 5-5-5,
  // 24- and 32-bit ones by their first three bytes (B, G, R).
  static void BlendPixels(BYTE* bits, int width, int height, int stride, int bitsPerPixel, bool layout565, int opacity,
                          COLORREF background);

  bool HasImage() const { return image_ != nullptr; }
  bool IsDirty() const { return dirty_ != 0; }
  int Opacity() const { return opacity_; }
  SIZE Size() const { return SIZE{width_, height_}; }
  // How many times the picture was blended: once per change.
  int RenderCount() const { return renders_; }

 private:
  // With write, the attributes go into the BODY as one edit of the opcode.
  void WriteBodyAttributes(const std::vector<std::pair<int, int>>& values, int opcode);
  void Invalidate();
  // 8-bit displays blend only their palette entries.
  void BlendPaletteIndexes();

  std::unique_ptr<CDC32> memory_;
  CorvelURLObject* image_ = nullptr;  // one reference
  std::unique_ptr<CBitmap> bitmap_;
  CBitmap* previousBitmap_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int x_ = 0;
  int y_ = 0;
  int opacity_ = 255;
  COLORREF background_ = 0xFFFFFF;
  CPalette* previousPalette_ = nullptr;
  CorvelView* view_;
  int dirty_ = 1;
  std::vector<BYTE> pixels_;
  int stride_ = 0;
  int padding_ = 0;
  int bitsPerPixel_ = 0;
  int size_ = 0;
  CString path_;
  int layout565_ = 0;
  int renders_ = 0;
};
