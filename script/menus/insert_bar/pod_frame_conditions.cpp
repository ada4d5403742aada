/*
 * Decides which insert bar categories show and whether the panel stays usable as the selection,
 * the document and the editing frame change. Notifications collect bits in changedBits_;
 * UpdateInsertBarConditions evaluates again only the categories whose viewFlags meet those bits,
 * then clears them. SelectionChanged also moves the edit listener to the selected document through
 * WatchDocument, so that later edits reach OnRangeChanged. The disabled state takes its own path,
 * where KeepsEnabledForActiveFrame decides whether the base class gets the request unchanged.
 */
#include "engine/document/core/corvel_doc.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/view/view/corvel_view.h"
#include "script/menus/insert_bar/insert_bar_conditions.h"
#include "script/menus/insert_bar/pod_doc.h"
#include "script/menus/insert_bar/pod_frame.h"
#include "script/menus/insert_bar/pod_panel_services.h"
#include "script/menus/insert_bar/pod_view.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/panel_services.h"

namespace {

// What the editor's notifications say.
constexpr DWORD kDocumentClosing = 0x2;
constexpr DWORD kDocumentGoingAway = 0x20000;
constexpr DWORD kViewActivated = 0x80000;
// A change of the selection within the same document.
constexpr int kSameDocumentBits = 1;
// XML, style-sheet and plain-text files keep the standard disabled look.
constexpr DWORD kNonPageParseFlags = 0x2a;

// Clears the flag while a selection notification is handled.
class TrackingCancelGuard {
 public:
  explicit TrackingCancelGuard(bool& allowed) : allowed_(allowed) { allowed_ = false; }
  // Writes true on every return from the handler, whatever the flag held before.
  ~TrackingCancelGuard() { allowed_ = true; }
  TrackingCancelGuard(const TrackingCancelGuard&) = delete;
  TrackingCancelGuard& operator=(const TrackingCancelGuard&) = delete;

 private:
  bool& allowed_;
};

}  // namespace

void CPodFrame::UpdateInsertBarConditions() {
  if (!podDoc_) return;
  CPodList* active = podDoc_->ActiveCategory();
  // Returning here keeps changedBits_, so the bits add up until a category condition or a button
  // of the active category depends on one of them.
  if (!(changedBits_ & (showIfFlags_ | (active ? active->buttonFlags : 0)))) return;
  RefreshConditionState();
  bool listingChanged = false;
  for (int i = 0; i < podDoc_->CategoryCount(); ++i) {
    CPodList* category = podDoc_->Category(i);
    // A category the change does not concern keeps its earlier shown value.
    if (!(category->viewFlags & changedBits_)) continue;
    category->shown = EvaluateCondition(category->showIf);
    listingChanged |= category->shown != category->listed;
  }
  InvalidateConditionState();
  const CString before = activeName_;
  if (listingChanged) {
    FillCategoryPicker();
    CString name;
    // The active category is kept if it is still shown; otherwise the next loop takes the first
    // shown one. With none shown, name stays empty.
    for (int i = 0; i < podDoc_->CategoryCount() && name.IsEmpty(); ++i) {
      CPodList* category = podDoc_->Category(i);
      if (category->shown && category->DisplayName() == activeName_) name = activeName_;
    }
    for (int i = 0; i < podDoc_->CategoryCount() && name.IsEmpty(); ++i) {
      if (podDoc_->Category(i)->shown) name = podDoc_->Category(i)->DisplayName();
    }
    auto* container = dynamic_cast<CFloaterContainer*>(GetParent());
    if (useTabs_ && container) {
      CStringArray names;
      std::vector<bool> enabled;
      podDoc_->ListCategories(names, enabled);
      std::vector<CString> labels;
      for (int i = 0; i < names.GetSize(); ++i) labels.push_back(names[i]);
      container->SetNamedTabs(GetPanelId(), this, labels);
      container->SetActivePanel(this, name);
      podDoc_->SelectCategoryByName(name);
      activeName_ = name;
    } else {
      SelectCategory(name);
    }
  }
  podDoc_->MarkChanged(changedBits_);
  ShowActiveCategory(CString());
  changedBits_ = 0;
  if (!IsPanelEnabled() && activeName_ != before) {
    Invalidate(TRUE);
    UpdateWindow();
  }
}

void CPodFrame::WatchDocument(CorvelDoc* document) {
  if (watchedDoc_ == document) return;
  // The watched page may have closed since.
  if (watchedDoc_ && editListenerId_ && CorvelDoc::IsLive(watchedDoc_)) watchedDoc_->RemoveListener(this);
  watchedDoc_ = nullptr;
  editListenerId_ = nullptr;
  // watchedDoc_ is set only once the listener is added, so after a failure the next call with the
  // same document tries again.
  if (document && SUCCEEDED(document->AddListener(this, 0, &editListenerId_))) watchedDoc_ = document;
}

int CPodFrame::OnRangeChanged(const RunRange&, int) {
  // Only collects the bits; the conditions wait for the next UpdateInsertBarConditions.
  changedBits_ |= kGatesOnDocument;
  return 0;
}

void CPodFrame::SelectionChanged(DWORD changes, ICorvelSelection* selection) {
  auto busy = GetPodPanelServices().panelSystemBusy;
  if ((busy && busy()) || !IsPanelEnabled() || !selection) return;
  DWORD kind = 0;
  RunRange range;
  HWND window = nullptr;
  if (FAILED(selection->Get(&kind, &range, &window))) return;
  // Finds only windows already attached to a CWnd object; another handle gives null, and the call
  // ends below.
  auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(window));
  auto* document = view ? dynamic_cast<CorvelDoc*>(view->GetDocument()) : nullptr;
  if (!view && !document) return;
  TrackingCancelGuard guard(cancelTrackingAllowed_);
  if ((changes & kViewActivated) && dynamic_cast<CorvelView*>(view)) {
    CWnd* frame = view->GetParentFrame();
    auto disables = GetPodPanelServices().frameDisablesPanels;
    SetDisabledState(disables && disables(frame), 0, 1, 0, 0);
  }
  if (document && !(changes & kDocumentClosing)) {
    if (document == watchedDoc_) {
      changedBits_ |= kSameDocumentBits;
    } else {
      WatchDocument(document);
      // All bits are set, so each category with any viewFlags is evaluated again for the new
      // document.
      changedBits_ = -1;
    }
  } else if (changes & kDocumentGoingAway) {
    // Reached with the closing bit set or without a document: 0x20002 ends the watch, while
    // 0x20000 alone with a document takes the branch above.
    WatchDocument(nullptr);
    changedBits_ = -1;
  }
  UpdateInsertBarConditions();
}

bool CPodFrame::KeepsEnabledForActiveFrame() {
  bool special = false;
  CWnd* frame = PanelActiveEditorFrame(&special);
  if (!frame) return false;
  // Without an active document this test is skipped and the frame alone decides.
  if (CorvelDoc* document = PanelActiveDocument()) {
    DWORD flags = 0;
    GetParseFlagsForFile(flags, document->GetPathName());
    if (flags & kNonPageParseFlags) return false;
  }
  auto disables = GetPodPanelServices().frameDisablesPanels;
  return !(disables && disables(frame));
}

void CPodFrame::SetDisabledState(int disable, int overlayValue, int byDocument, int forced, int byBrowser) {
  if (!KeepsEnabledForActiveFrame()) {
    CFloaterFrame::SetDisabledState(disable, overlayValue, byDocument, forced, byBrowser);
    return;
  }
  // An overlay left from an earlier disabled state comes off first, even when this call asks to
  // disable.
  if (GetOverlay()) CFloaterFrame::SetDisabledState(0, overlayValue, 0, 1, 0);
  // Over a usable editing frame only a byBrowser request reaches the base class as asked; any
  // other just refreshes the look.
  if (byBrowser) {
    CFloaterFrame::SetDisabledState(disable, overlayValue, byDocument, forced, byBrowser);
  } else {
    RefreshDisabledLook();
  }
}
