// Icons: a colour picture with a mask, made from two bitmaps. The mask's
// set (white) pixels are transparent; without a colour bitmap the icon is
// black where the mask is clear. Controls show an icon through IconImage.
#pragma once

#include <QImage>

#include "platform/gdi/wingdi.h"

struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
};

// The bitmaps are copied; the caller keeps and frees its own. Null when the
// mask is not a bitmap.
HICON CreateIconIndirect(const ICONINFO* piconinfo);
BOOL DestroyIcon(HICON hIcon);
// Draws the icon at its own size with its top-left corner at the logical
// point; FALSE for a handle that is no live icon.
BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon);

namespace gdi {
// The icon's picture with the mask as alpha; a null image for a handle that
// is no live icon.
QImage IconImage(HICON icon);
// An icon holding the picture as it is (its alpha the mask); null for a
// null image. The caller destroys the icon.
HICON IconFromImage(const QImage& image);
}  // namespace gdi
