// Statics in the colours of the floating panels: a transparent text on the
// application face, and a picture control that shows one picture at its own
// size (painting like a plain static while it has none).
#pragma once

#include "platform/dlg/afx_controls.h"
#include "platform/gdi/afxgdi.h"
#include "shell/controls/bitmaps/resource_bitmap.h"

class CFloaterStatic : public CStatic {
 protected:
  HBRUSH CtlColor(CDC* dc, UINT ctlColor);

  DECLARE_MESSAGE_MAP()
};

class CFloaterStaticBitmap : public CStatic {
 public:
  // Sizes the window to the picture, leaving its place, order and face.
  void SetImage(CorvelURLObject* picture);
  bool HasImage() const { return image_.image != nullptr; }

 protected:
  HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  void OnPaint() override;
  LRESULT OnPrintClient(WPARAM dc, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  CBrush background_;
  CResourceBitmap image_;
};
