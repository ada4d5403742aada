// The view and the keyboard focus: taking it (the frame, the panels, the
// selection provider and the ruler follow), losing it to one of the
// program's own tool windows (a range stays shown there, so the user sees
// what a panel or the find dialog acts on), the pointer leaving the window
// and the layer options the conversion dialogs hand back.
#include "engine/document/core/corvel_doc.h"
#include "engine/document/search_dialog/search_dialog.h"
#include "engine/layout/objects/view_item_live_plugin.h"
#include "engine/view/frame/frame_ruler.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/selection/rollover_target.h"
#include "engine/view/services/view_shell_services.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/win_app.h"
#include "platform/dlg/afx_dialog.h"
#include "platform/win/input/mouse_leave.h"

namespace {

// The layers panel, which the conversion options show or hide.
constexpr int kLayersPanelId = 9;

CWnd* PermanentParentOf(CWnd* window) {
  HWND parent = ::GetParent(window->m_hWnd);
  return parent ? CWnd::FromHandlePermanent(parent) : nullptr;
}

}  // namespace

void CorvelView::OnSetFocus(CWnd* old) {
  if (ViewAdministerOnly() || ViewApplicationExiting()) return;
  auto* frame = dynamic_cast<CorvelFrame*>(GetParentFrame());
  auto* mainFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (mainFrame && frame && mainFrame != frame) mainFrame->SetActiveView(nullptr, FALSE);
  // A frame that hands the focus straight back to its view (its active
  // view) gets it: asking the frame again would go round for ever.
  if (ViewMdiMode() && frame && frame != ViewActiveFrame() && !handingFocusToFrame_) {
    handingFocusToFrame_ = true;
    frame->SetFocus();
    handingFocusToFrame_ = false;
    return;
  }
  CScrollView32::OnSetFocus(old);
  hasFocus_ = 1;
  focusInOwnTool_ = 0;
  ViewEnableFloatingPanels();
  // A script-defined dialog or panel is no page of its frame.
  if (frame && document_ && !document_->IsScriptUIDocument()) frame->SetViewDocument(document_);
  ActivateSelectionProvider();
  SyncRuler(true);
  // A held view may show content replaced meanwhile (a page read into its
  // document): its selection is set again when the hold ends.
  if (!ready_ || updateHolds_ > 0 || !selection_->IsValid()) return;
  // Coming back, the selection leaves what was locked meanwhile.
  selection_->Validate(this, 0, true);
  layers_->RefreshLockedFlags();
  if (!selection_->shown && !layoutAll_) selection_->Show(this, false);
  lastSelectionRange_ = selection_->range;
  // What the document told the view before is now what the view shows.
  remappedRange_ = lastSelectionRange_;
}

void CorvelView::OnKillFocus(CWnd* next) {
  if (ViewAdministerOnly()) return;
  LoseFocus(next);
  CScrollView32::OnKillFocus(next);
}

void CorvelView::LoseFocus(CWnd* next) {
  FlushTypedChars();
  if (selection_->IsValid()) {
    focusInOwnTool_ = IsOwnToolWindow(next) ? 1 : 0;
    selection_->EraseBufferedCaret(this);
    if (selection_->shown && (!focusInOwnTool_ || !selection_->isRange)) selection_->Hide(this, false);
    ReleaseCaret();
  } else {
    selection_->Hide(this, true);
    ReleaseCaret();
  }
  hasFocus_ = 0;
}

bool CorvelView::IsSelectionActive() {
  if (hasFocus_) return true;
  if (selection_->IsValid() && !selection_->isRange) return false;
  if (focusInOwnTool_) return true;
  CFrameWnd* frame = GetParentFrame();
  CView* active = frame ? frame->GetActiveView() : nullptr;
  if (!active) return false;
  // The head pane's view shares the frame with this one.
  if (active != this && !ViewIsHeadView(active)) return false;
  CFrameWnd* appFrame = ViewActiveFrame();
  if (appFrame && IsOwnToolWindow(appFrame)) return true;
  HWND focus = ::GetFocus();
  return focus && IsOwnToolWindow(CWnd::FromHandlePermanent(focus));
}

bool CorvelView::ShouldShowSelectionHighlight() {
  return selection_->shown && (hasFocus_ || !selection_->IsValid() || selection_->isRange);
}

bool CorvelView::IsOwnToolWindow(CWnd* window) {
  if (!window) return false;
  auto* view = dynamic_cast<CorvelView*>(window);
  if (view && view->IsExactlyCZCorvelView()) return false;
  if (ViewIsHeadView(window) || dynamic_cast<CorvelFrame*>(window)) return false;
  for (CWnd* panel = window; panel; panel = PermanentParentOf(panel))
    if (ViewIsPanelFrame(panel)) return true;
  if (IsFindOrSpellingDialog(window) || ViewIsScriptToolbarItem(window)) return true;
  CWnd* parent = PermanentParentOf(window);
  if (!parent) return false;
  if (IsFindOrSpellingDialog(parent)) return true;
  for (CWnd* ancestor = PermanentParentOf(parent); ancestor; ancestor = PermanentParentOf(ancestor))
    if (dynamic_cast<CDialog*>(ancestor) && IsFindOrSpellingDialog(ancestor)) return true;
  // The program's own movies are edited while they play.
  return ViewPluginMimeType(window) == kVyrelMimePrefix;
}

bool CorvelView::IsFindOrSpellingDialog(CWnd* window) {
  return window && (dynamic_cast<SearchDialog*>(window) || ViewIsSpellingDialog(window));
}

void CorvelView::SyncRuler(bool redraw) {
  auto* frame = dynamic_cast<CorvelFrame*>(GetParentFrame());
  FrameRuler* ruler = frame && frame->GetActiveView() == this ? frame->GetRuler() : nullptr;
  if (!ruler) return;
  ruler->SetOrigin(rulerOrigin_.x, rulerOrigin_.y, this, redraw);
  ruler->SetUnits(rulerUnits_, redraw);
}

void CorvelView::ReadRulerOrigin() {
  auto* frame = dynamic_cast<CorvelFrame*>(GetParentFrame());
  if (FrameRuler* ruler = frame ? frame->GetRuler() : nullptr) rulerOrigin_ = ruler->GetOrigin(this);
}

void CorvelView::ReadRulerUnits() {
  auto* frame = dynamic_cast<CorvelFrame*>(GetParentFrame());
  if (FrameRuler* ruler = frame ? frame->GetRuler() : nullptr) rulerUnits_ = ruler->GetUnits();
}

void CorvelView::SetRolloverTarget(RolloverMixin* target) {
  if (rolloverTarget_ == target) return;
  if (rolloverTarget_) rolloverTarget_->RemoveHolder(&rolloverTarget_);
  rolloverTarget_ = target;
  if (target) {
    target->AddHolder(&rolloverTarget_);
    // The feedback ends when the pointer leaves the window.
    TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
    ::TrackMouseEvent(&request);
  }
}

LRESULT CorvelView::OnMouseLeave(WPARAM, LPARAM) {
  TRACKMOUSEEVENT cancel{sizeof(TRACKMOUSEEVENT), TME_CANCEL | TME_LEAVE, m_hWnd, HOVER_DEFAULT};
  ::TrackMouseEvent(&cancel);
  if (RolloverMixin* target = rolloverTarget_) {
    target->OnRolloverEnd(POINT{0, 0}, this);
    SetRolloverTarget(nullptr);
  }
  return 0;
}

void CorvelView::ApplyLayerConversionOptions(bool gridShown, bool gridSnap, bool preventOverlaps, bool showPanel) {
  SetPreventLayerOverlaps(preventOverlaps);
  GridSettings settings = grid_.settings;
  settings.visible = gridShown;
  settings.snap = gridSnap;
  StoreProgramGridSettings(settings);
  grid_.settings.Assign(settings);
  if (ViewPanelExists(kLayersPanelId)) {
    if (ViewPanelVisible(kLayersPanelId) != showPanel) ViewTogglePanel(kLayersPanelId);
    ViewRaisePanel(kLayersPanelId);
  } else if (showPanel) {
    ViewTogglePanel(kLayersPanelId);
  }
}
