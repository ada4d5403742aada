// A page document laid out by the editing view at three times the size of
// its preview rectangle and shrunk into it: the new-document and sample
// style sheet dialogs preview a page design or a style sheet with it. It
// takes no input and shows no form controls or table tool tips.
#pragma once

#include <memory>

#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/dc32.h"

class CorvelDoc;
class CDocTemplate;

inline constexpr int kThumbnailViewScale = 3;

class ThumbnailView : public CZCorvelView {
  DECLARE_DYNCREATE(ThumbnailView)

 public:
  ThumbnailView() = default;
  ~ThumbnailView() override;

  // A visible child of parent over rect (parent's client coordinates),
  // with its own preview document of the resource's template; null when the
  // template, the document or the window cannot be made.
  static ThumbnailView* Create(const RECT& rect, UINT controlId, UINT resourceId, CWnd* parent);
  // The same over a template of the caller's (of this view class and a
  // preview document class), which the application keeps from now on.
  static ThumbnailView* Create(const RECT& rect, UINT controlId, CDocTemplate* pages, CWnd* parent);
  // The preview becomes a new empty page.
  void ClearPreview();
  // The picture's place on the screen.
  void GetPreviewScreenRect(RECT* out);
  // Mode 0: text is a page file to show (an empty page when it cannot be
  // read); mode 1: text is the markup of the page body; other modes do
  // nothing.
  void SetContent(const CString& text, int mode);

  bool IsThumbnailView() override { return true; }
  CorvelDoc* PreviewDocument() const { return previewDoc; }
  const RECT& EnlargedRect() const { return enlargedRect; }

  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* object) override;

 protected:
  void OnPaint() override;
  void OnChar(UINT, UINT, UINT) override {}
  void OnKeyDown(UINT, UINT, UINT) override {}
  void OnKeyUp(UINT, UINT, UINT) override {}
  void OnLButtonDown(UINT, CPoint) override {}
  void OnLButtonDblClk(UINT, CPoint) override {}
  void OnLButtonUp(UINT, CPoint) override {}
  void OnMouseMove(UINT flags, CPoint point) override;
  LRESULT OnOtherButton(WPARAM, LPARAM) { return 0; }
  LRESULT OnThumbnailMouseActivate(WPARAM, LPARAM) { return Default(); }
  LRESULT OnThumbnailColorsChanged(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  void Draw(CDC32* dc) override;
  void DrawPage(CDC32* dc);
  void DrawPageBackground(CDC32* dc);
  void MakeMemoryDCs();
  void ScheduleLowMemoryWarning();

  CDocTemplate* docTemplate = nullptr;
  CorvelDoc* previewDoc = nullptr;
  std::unique_ptr<DDC> imageDC;
  std::unique_ptr<DDC> pageDC;
  RECT previewRect{0, 0, 0, 0};
  RECT enlargedRect{0, 0, 0, 0};
  int ready = 0;
};
