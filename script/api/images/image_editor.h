// The image editor (the image manipulator of a page) as the image natives
// reach it: it does the work on the image files, records it and updates the
// page. It is not built yet: each operation is a slot its owner installs;
// until then an operation does nothing and a query gives the neutral answer
// beside it.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CView;
class CorvelDoc;

// The highest sharpen level the editor keeps for an image.
inline constexpr int kMaxImageSharpenLevel = 10;

struct ImageEditorNeighbours {
  // ---- on the page's selected image ----
  void (*resize)(CorvelDoc* page, const CString& width, const CString& height) = nullptr;
  void (*crop)(CorvelDoc* page, int left, int top, int right, int bottom) = nullptr;
  void (*rotate)(CorvelDoc* page, int angle) = nullptr;
  void (*brightnessAndContrast)(CorvelDoc* page, int first, int second) = nullptr;
  void (*sharpen)(CorvelDoc* page, int amount) = nullptr;

  // ---- on the image a SRC names ----
  // Whether the image was resampled (false).
  bool (*resample)(CorvelDoc* page, const CString& src, int width, int height) = nullptr;
  void (*contrastAndBrightness)(CorvelDoc* page, const CString& src, int first, int second) = nullptr;
  void (*uncrop)(CorvelDoc* page, const CString& src, int flag, int a, int b, int c, int d) = nullptr;
  // The image's sharpen level, 0 to 10 (0).
  int (*sharpenLevel)(CorvelDoc* page, const CString& src) = nullptr;
  void (*setSharpness)(CorvelDoc* page, const CString& src, int amount) = nullptr;
  // The crop size it prepares (nothing).
  void (*prepareCropping)(CorvelDoc* page, const CString& src, int& width, int& height) = nullptr;
  // Whether the image is locked (false).
  bool (*isLocked)(CorvelDoc* page, const CString& src) = nullptr;
  void (*setAndApplyTransform)(const CString& second, const CString& first, CorvelDoc* page) = nullptr;
  // Puts back the image's file as it was before any transform (nothing).
  void (*restoreOriginal)(CorvelDoc* page, const CString& src) = nullptr;
  // The two texts that describe the image's transforms (empty).
  void (*transformTexts)(CorvelDoc* page, const CString& src, CString& first, CString& second) = nullptr;
  // Applies a sharpen level; the SRC the image has afterwards (false: not
  // applied).
  bool (*applySharpenLevel)(CorvelDoc* page, const CString& src, int level, CString& newSrc) = nullptr;
  // Whether the local file of the address can be edited (false).
  bool (*canEditLocalFile)(const CString& localPath, const CString& address) = nullptr;

  // ---- its dialogs: the answer (1 OK) with the values chosen (2, Cancel) ----
  int (*brightnessContrastDialog)(CorvelDoc* page, const CString& src, POINT at, int& first, int& second) = nullptr;
  int (*sharpenDialog)(CorvelDoc* page, const CString& src, int& amount) = nullptr;
};
ImageEditorNeighbours& GetImageEditorNeighbours();

// What the editing view's picture items do for the image natives (Part of
// the view not built yet): nothing, or false, until installed.
struct ImageViewNeighbours {
  // The view has an object selection whose item is an image.
  bool (*imageSelected)(CView* view) = nullptr;
  // The view's crop tracker exists.
  bool (*cropping)(CView* view) = nullptr;
  // The selected graphic item is invalidated and updated; with repaint the
  // view's window is repainted too. False when no graphic item is selected.
  bool (*refreshSelectedPicture)(CView* view, bool repaint) = nullptr;
  // The selected graphic item starts its crop tracker.
  void (*startCropTracker)(CView* view) = nullptr;
  // The selected item is the picture of an IMG without content and
  // reloads it.
  void (*reloadSelectedPicture)(CView* view) = nullptr;
};
ImageViewNeighbours& GetImageViewNeighbours();

// The editor's own test of an editable image: a SRC longer than four
// characters ending in ".jpg", ".jpeg", ".jpe", ".gif" or ".png" (any case).
bool CanManipulateImage(const CString& src);
