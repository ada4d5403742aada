// The preview area of the New Document and sample style sheet dialogs: a
// picture drawn centred in the area, or a page shown in a small page view,
// or a notice in the dialog's notice control; and the description box
// beside it.
#pragma once

#include "foundation/drawing/image_data.h"
#include "platform/afx/wnd.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CDC;
class CDialog;
class ThumbnailView;

class NewDocPreview {
 public:
  // The page view gets control id pageViewId and the preview template
  // resource; the area is the place control shrunk by 2 pixels.
  NewDocPreview(CDialog& owner, int placeId, int noticeId, UINT pageViewId, UINT resourceId);
  NewDocPreview(const NewDocPreview&) = delete;
  NewDocPreview& operator=(const NewDocPreview&) = delete;

  // Reads the area from the place control, which gives way to the
  // dialog's own drawing of its border; in the dialog's initialisation.
  void Place();
  bool ShowImage(const CString& path);
  bool ShowPage(const CString& path);
  void Clear(bool notice, bool hidePage);
  void Paint(CDC& dc);
  // The page is laid out in idle time, and a dialog's modal loop runs no
  // idle work but its own: the dialog hands its idle turns here. True while
  // more of the page is left to lay out.
  bool LayOutPageInIdle(LONG count);
  const RECT& Area() const { return area_; }
  ThumbnailView* PageView() const { return pageView_; }

 private:
  CDialog& owner_;
  int placeId_;
  int noticeId_;
  UINT pageViewId_;
  UINT resourceId_;
  ImageData picture_;
  CString picturePath_;
  // The page view is drawn three times its size: it lies in a window of the
  // area's size, above the dialog's other controls, that shows only the
  // picture in its top left part.
  CWnd pageArea_;
  ThumbnailView* pageView_ = nullptr;
  RECT area_{0, 0, 0, 0};
  RECT border_{0, 0, 0, 0};
};

// The box shows the text, with its vertical scroll bar when the text would
// need more lines than the box has room for.
void FitNewDocDescription(CDialog& dialog, int boxId, const CString& text);
