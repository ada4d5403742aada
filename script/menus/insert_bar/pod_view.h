// The button view of the insert bar panel: the buttons of the active
// category laid out in rows, painted with their hover and press looks,
// pressed, released, dragged into the page and, for menu buttons, their
// item menus.
#pragma once

#include <memory>
#include <unordered_map>

#include "foundation/support/idle_handler.h"
#include "shell/controls/panels/floater_view.h"
#include "shell/controls/services/control_services.h"

class CAutoToolTipCtrl;
class CButtonBitmapMasked;
class CorvelURLObject;
class CStaticHyperlink;
class CPod;
class CPodDoc;
class CPodFrame;

constexpr UINT kPodViewId = 1;
constexpr UINT kPodMainViewId = 2;
constexpr UINT kFirstMenuItemCommand = 24000;
constexpr UINT kLastMenuItemCommand = 24999;
constexpr int kPartMain = 1;
constexpr int kPartArrow = 2;
// The arrow part of a split menu button, at its right edge.
constexpr int kSplitArrowWidth = 11;
constexpr int kButtonRowStep = 29;
constexpr const char16_t* kMenuButtonDefaults = u"Insert Panel Defaults\\MenuButtons\\Defaults";

class CPodView : public CFloaterView, public IdleHandler {
 public:
  // The frame may be null (a view on its own).
  CPodView(CPodDoc* doc, CPodFrame* frame);
  ~CPodView() override;
  CPodView(const CPodView&) = delete;
  CPodView& operator=(const CPodView&) = delete;

  BOOL CreateView(CWnd* parent, const RECT& rect);

  // Places the shown buttons of the active category from (1, 2) in rows
  // that wrap at the client's right edge; hidden ones are parked.
  void LayoutButtons(const RECT& client);
  void LayoutButtons();
  // The cell of a placed button.
  RECT ButtonRect(CPod* button);
  // The first button of the active category at the point, and its part.
  CPod* HitTestButtons(POINT point, int* part);

  void PaintButtons(CDC* dc, const RECT& client);
  void DrawButton(CDC* dc, CPod* button);
  void RepaintButton(CPod* button);

  // Ends any press or hover and leaves a drawing-tool mode when allowed.
  void CancelButtonPress();
  // The frame's scroll commands; false when the counter did not move.
  bool StepRowsBack();
  bool StepRowsForward();
  void ResetRows() { rowCounter_ = 0; }
  int RowCounter() const { return rowCounter_; }
  void MarkTooltipsStale() { tooltipsStale_ = true; }
  bool TooltipsStale() const { return tooltipsStale_; }
  int TooltipCount() const;

  // True when more idle work is wanted.
  bool OnButtonViewIdle();
  BOOL OnIdle(LONG) override { return OnButtonViewIdle(); }
  // Starts a drag of the pressed button once the pointer left it; true
  // when a drag ran.
  bool StartButtonDrag(UINT flags, POINT point);

  void OnButtonMouseDown(POINT point);
  void OnButtonMouseUp(POINT point);
  void OnButtonMouseMove(UINT flags, POINT point);
  void OnMenuButtonItem(UINT id);

  CPod* Pressed() const { return pressed_; }
  CPod* Hot() const { return hot_; }
  CPodDoc* Doc() const { return doc_; }
  CStaticHyperlink* HelpLink() const { return helpLink_.get(); }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
  LRESULT OnContextMenu(WPARAM window, LPARAM at);
  LRESULT OnPrint(WPARAM dc, LPARAM flags);
  void OnMenuItemCommand(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  SIZE MeasureLabel(CPod* button);
  void MeasureLabel(CPod* button, CDC* dc);
  void OpenItemMenu(CPod* button);
  void ClearLook(CPod* button);
  void RebuildButtonTooltips();
  void ActivateEditingFrame();
  void DrawRadioButton(CDC* dc, CPod* button, const RECT& cell);
  void DrawIcon(CDC* dc, CPod* button, const RECT& cell);
  CorvelURLObject* IconOf(CPod* button);

  CPodDoc* doc_;
  CPodFrame* frame_;
  int rowCounter_ = 0;
  int skipCount_ = 0;
  bool tooltipsStale_ = true;
  CPod* pressed_ = nullptr;
  CPod* hot_ = nullptr;
  CPod* menuOwner_ = nullptr;
  std::unique_ptr<CAutoToolTipCtrl> tooltips_;
  std::unique_ptr<CStaticHyperlink> helpLink_;
  std::unique_ptr<CButtonBitmapMasked> radioPainter_;
  std::unordered_map<CPod*, CorvelURLObject*> icons_;
  IdleRegistration idle_ = 0;
};

// The second, empty view of the panel; it paints through the off-screen
// buffer and the frame gives it no height.
class PodMainView : public CFloaterView, public IdleHandler {
 public:
  ~PodMainView() override;
  BOOL CreateView(CWnd* parent, const RECT& rect);
  BOOL OnIdle(LONG) override { return FALSE; }

 protected:
  void OnPaint() override;
  DECLARE_MESSAGE_MAP()

 private:
  IdleRegistration idle_ = 0;
};
