// The editing area of a page frame: the head row above the design row,
// whose ruler hosts the frameset view; the rows as the last frame or the
// settings left them, written back when the frame closes; the head row's
// toggle and its library-item rule; and the editing aids every editing
// view of the frame shares.
#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/head/corvel_header_view.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/cmd_target.h"
#include "platform/base/system/show_window.h"
#include "platform/reg/profile.h"
#include "platform/win/input/activation.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/dock/exploded_intro.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/services/product_factories.h"
#include "shell/controls/views/ruler_wnd.h"

namespace {

constexpr const char16_t* kClientSettingsGroup = u"Settings";
constexpr const char16_t* kLayoutModeValue = u"LayoutMode";
constexpr const char16_t* kInvisiblesGroup = u"Invisibles Defaults";
constexpr const char16_t* kRulerGroup = u"Ruler Defaults";
constexpr const char16_t* kVisibleValue = u"Visible";

// Only the word TRUE, in any case, counts as true; "1" or "yes" reads as false. The fallback is
// text too, and is compared the same way when the value is absent.
bool ProfileTruth(const pl::Profile& profile, const char16_t* group, const char16_t* value, const char16_t* fallback) {
  return profile.GetProfileString(group, value, fallback).CompareNoCase(u"TRUE") == 0;
}

// Anything unrecognised gives 0, which is also how the caller's default of PIXELS gets its value.
int RulerUnitsOf(const CString& text) {
  if (text.CompareNoCase(u"INCHES") == 0) return 1;
  if (text.CompareNoCase(u"CENTIMETERS") == 0) return 2;
  return 0;
}

// The ruler's hosted window: the frameset view, made inside the ruler.
CWnd* MakeHostedFramesetView(CViewContainer* container, CCreateContext* context, void*, BOOL* owns) {
  auto* view = dynamic_cast<CorvelFramesetView*>(NewCZCorvelFramesetView());
  if (view == nullptr) return nullptr;
  // A view deletes itself with its window.
  *owns = FALSE;
  if (view->CreateAsPane(container, context, false)) return view;
  if (!view->m_hWnd) delete view;
  return nullptr;
}

}  // namespace

// Builds from the outside in: splitter, ruler in the design row, frameset view inside the ruler,
// then the head row. Row sizes, the active view, the head's document and the editing aids follow
// because they need those windows. Returning FALSE makes the framework give up creating the frame.
BOOL CZCorvelFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* context) {
  // Only a page of the editor is shown in rows and frames.
  if (!context || !context->m_pNewViewClass || !context->m_pNewDocTemplate ||
      !dynamic_cast<CorvelDoc*>(context->m_pCurrentDoc))
    return CorvelFrame::OnCreateClient(lpcs, context);
  auto splitter = std::make_unique<WysiwygSplitterWnd>();
  if (!splitter->CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  // The member takes the splitter only once its window exists, so a failed CreateStatic leaves
  // headSplitter_ null, which the other methods here test for.
  headSplitter_ = std::move(splitter);
  if (!headSplitter_->CreateView(WysiwygSplitterWnd::kDesignRow, 0, RUNTIME_CLASS(CRulerWnd),
                                 SIZE{0, kRulerDesignHeight}, context))
    return FALSE;
  auto* ruler = dynamic_cast<CRulerWnd*>(headSplitter_->GetPane(WysiwygSplitterWnd::kDesignRow, 0));
  if (ruler == nullptr) return FALSE;
  rulerWindow_.reset(ruler);
  const pl::Profile& profile = pl::AppProfile();
  // Both read first: each change the ruler reports is written back at once.
  const bool rulerVisible = ProfileTruth(profile, kRulerGroup, kVisibleValue, u"FALSE");
  const int rulerUnits = RulerUnitsOf(profile.GetProfileString(kRulerGroup, u"Units", u"PIXELS"));
  ruler->ShowRulers(rulerVisible);
  ruler->SetUnits(rulerUnits, FALSE);
  // The frameset view is checked here as well because it is used without a test further down.
  if (!ruler->CreateHostedView(headSplitter_.get(), context, &MakeHostedFramesetView, this) || !GetFramesetView())
    return FALSE;
  SetRulerWnd(ruler);
  if (!headSplitter_->CreateView(WysiwygSplitterWnd::kHeadRow, 0, RUNTIME_CLASS(CorvelHeaderView),
                                 SIZE{0, kDefaultHeadHeight}, context))
    return FALSE;
  // Replaces the provisional heights given to CreateView. It must precede ShowDocumentInHeadViews,
  // which reads whether the head row is open and may then change it.
  ApplyRowSettings();
  const std::vector<CWnd*> frameViews = GetFramesetView()->CollectFrameViews();
  if (auto* first = frameViews.empty() ? nullptr : dynamic_cast<CView*>(frameViews.front()))
    SetActiveView(first, FALSE);
  ShowDocumentInHeadViews(context->m_pCurrentDoc);
  // Runs after the views exist, since each aid is passed on to the views that EditingViews finds
  // at that moment.
  InitEditingAids();
  return TRUE;
}

// Gives the frame whose rows and aids a new frame copies, or null when the stored settings should
// serve. This frame itself is ruled out, as it may already be the active one. So are minimised or
// unseen frames, and those showing a library item, whose head row follows a rule of its own.
CZCorvelFrame* CZCorvelFrame::UsableLastEditingFrame() const {
  const CorvelApp* app = GetCorvelApp();
  CorvelFrameManager* manager = app != nullptr ? app->GetFrameManager() : nullptr;
  if (manager == nullptr) return nullptr;
  auto* last = dynamic_cast<CZCorvelFrame*>(manager->GetActiveFrame());
  if (last == nullptr || last == this || !last->m_hWnd || !last->IsWindowVisible() || ::IsIconic(last->m_hWnd) ||
      last->IsHidden() || !last->HeadSplitter() || last->IsLibraryItemDocument())
    return nullptr;
  return last;
}

// Starts from the stored settings and lets a usable last frame override the row values. For
// example, if that frame's head row is closed with a saved height of 60, the new head row gets
// height 0 and savedHeadHeight 60, so the height survives being copied while closed.
void CZCorvelFrame::ApplyRowSettings() {
  const CorvelApp* app = GetCorvelApp();
  FrameRowSettings rows = ReadFrameRowSettings(pl::AppProfile(), app != nullptr && app->launchAndAdminister);
  if (CZCorvelFrame* last = UsableLastEditingFrame()) {
    int current = 0, minimum = 0;
    last->HeadSplitter()->GetRowInfo(WysiwygSplitterWnd::kDesignRow, current, minimum);
    rows.designVisible = true;
    // A squeezed design row is raised to the smallest height, so the new frame doesn't inherit one
    // too small to use.
    rows.designHeight = std::max(current, kSmallestRowHeight);
    rows.headOpen = last->IsHeadContentOpen();
    last->HeadSplitter()->GetRowInfo(WysiwygSplitterWnd::kHeadRow, current, minimum);
    // A closed row's current height says nothing about its open size, so the saved height is taken
    // instead.
    rows.headHeight = rows.headOpen ? current : last->HeadSplitter()->savedHeadHeight;
  }
  headSplitter_->SetRowInfo(WysiwygSplitterWnd::kDesignRow, rows.designVisible ? rows.designHeight : 0,
                            kSmallestRowHeight);
  headSplitter_->SetRowInfo(WysiwygSplitterWnd::kHeadRow, rows.headOpen ? rows.headHeight : 0, kSmallestRowHeight);
  headSplitter_->savedHeadHeight = rows.headHeight;
}

bool CZCorvelFrame::IsHeadContentOpen() const { return headSplitter_ && headSplitter_->IsHeadPaneShowing(); }

// isFrameset reports what the frameset view shows, even when it has no listened document and the
// result falls back to the document view's page. The result can be null.
CorvelDoc* CZCorvelFrame::GetFrameDocument(bool& isFrameset) const {
  // Without a frameset the frameset view listens to a blank stand-in, not
  // to the page shown.
  CorvelFramesetView* frameset = GetFramesetView();
  isFrameset = frameset != nullptr && frameset->IsShowingFrameset();
  CorvelDoc* page = isFrameset ? frameset->GetListenedDocument() : nullptr;
  return page != nullptr ? page : DocumentViewDocument();
}

bool CZCorvelFrame::IsLibraryItemDocument() const {
  bool isFrameset = false;
  CorvelDoc* page = GetFrameDocument(isFrameset);
  return page != nullptr && page->IsLibraryItem();
}

// A library item is withheld from the head view, which gets null instead. headForLibrary_ is told
// the kind of document and whether the row is open now, and answers whether it should be open; the
// pane is touched only if that differs. A document that isn't a CorvelDoc counts as no page and
// not a library item.
void CZCorvelFrame::ShowDocumentInHeadViews(CDocument* document) {
  const CorvelApp* app = GetCorvelApp();
  if ((app != nullptr && app->launchAndAdminister) || !headSplitter_) return;
  auto* head = dynamic_cast<CorvelHeaderView*>(headSplitter_->GetPane(WysiwygSplitterWnd::kHeadRow, 0));
  auto* page = dynamic_cast<CorvelDoc*>(document);
  const bool libraryItem = page != nullptr && page->IsLibraryItem();
  if (head != nullptr) head->SetDocument(libraryItem ? nullptr : page);
  const bool open = IsHeadContentOpen();
  const bool wanted = headForLibrary_.ShowDocument(libraryItem, open);
  if (wanted != open) headSplitter_->ShowHeadPane(wanted);
}

void CZCorvelFrame::OnToggleHeadPane() {
  if (headSplitter_) headSplitter_->ShowHeadPane(!IsHeadContentOpen());
}

// The command is greyed for a library item, whose head row is governed by ShowDocumentInHeadViews,
// and the check mark follows the row's real state.
void CZCorvelFrame::OnUpdateToggleHeadPane(CCmdUI* ui) {
  ui->Enable(headSplitter_ && !IsHidden() && !IsLibraryItemDocument());
  ui->SetCheck(IsHeadContentOpen() ? 1 : 0);
}

// A hidden frame writes nothing, so it can't replace the settings of frames the user saw. Row
// settings are also skipped in a run that only administers a site, while layout mode and
// invisibles are written in either case.
void CZCorvelFrame::SaveClosingSettings() {
  if (IsHidden()) return;
  const pl::Profile& profile = pl::AppProfile();
  const CorvelApp* app = GetCorvelApp();
  if (headSplitter_ && (app == nullptr || !app->launchAndAdminister)) {
    FrameRowSettings rows;
    rows.headOpen = IsHeadContentOpen();
    int current = 0, minimum = 0;
    headSplitter_->GetRowInfo(WysiwygSplitterWnd::kHeadRow, current, minimum);
    rows.headHeight = current;
    headSplitter_->GetRowInfo(WysiwygSplitterWnd::kDesignRow, current, minimum);
    rows.designHeight = current;
    // A frame without a page view holds no page: a text document.
    const bool textOnly = DocumentViewDocument() == nullptr;
    WriteFrameRowSettings(profile, rows, IsLibraryItemDocument(), textOnly);
  }
  // The text toolbar belongs to an editing session; the next frame starts
  // without it.
  if (scriptToolbars_) scriptToolbars_->ShowToolbar(kTextToolbarId, false);
  // The floating toolbars this frame hid when it lost activity come back for
  // the frames that stay, unless every window is going.
  if (scriptToolbars_ && (app == nullptr || (!app->IsExiting() && !app->IsShuttingDown())))
    scriptToolbars_->ShowFloatingToolbars(true);
  profile.WriteProfileString(kClientSettingsGroup, kLayoutModeValue, layoutMode_ ? u"TRUE" : u"FALSE");
  profile.WriteProfileString(kInvisiblesGroup, kVisibleValue, invisiblesShown_ ? u"TRUE" : u"FALSE");
}

namespace {

// The owner test passes over ordinary child windows and popups owned by others. Returning TRUE
// keeps the enumeration going to the next window.
BOOL CALLBACK HideClosingFramesPopup(HWND window, LPARAM owner) {
  if (::GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner) && ::IsWindowVisible(window))
    ::ShowWindow(window, SW_HIDE);
  return TRUE;
}

}  // namespace

// A child of the main window is left alone, since it isn't a top-level window with a place of its
// own on the screen.
void CZCorvelFrame::LeaveScreenBeforeClosing() {
  if (IsHidden() || IsMdiChild() || !::IsWindow(m_hWnd)) return;
  ShowWindow(SW_HIDE);
  // Owned windows are listed with the owner's own here.
  ::EnumChildWindows(m_hWnd, HideClosingFramesPopup, reinterpret_cast<LPARAM>(m_hWnd));
  ::SetWindowPos(m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// With a frameset view, every frame holding a CorvelView is listed; without one, just the active
// view if it is of that type. The list may be empty, and the setters below then change only the
// frame's own state.
std::vector<CorvelView*> CZCorvelFrame::EditingViews() const {
  std::vector<CorvelView*> views;
  if (CorvelFramesetView* frameset = GetFramesetView()) {
    for (CWnd* window : frameset->CollectFrameViews())
      if (auto* view = dynamic_cast<CorvelView*>(window)) views.push_back(view);
  } else if (auto* view = dynamic_cast<CorvelView*>(GetActiveView())) {
    views.push_back(view);
  }
  return views;
}

// Layout mode and invisibles come from the last usable frame, or else from the settings, where
// absent values mean layout mode off and invisibles on. Table widths aren't carried over and start
// off.
void CZCorvelFrame::InitEditingAids() {
  tableWidthsShown_ = false;
  if (CZCorvelFrame* last = UsableLastEditingFrame()) {
    SetLayoutMode(last->GetLayoutMode());
    SetShowInvisibles(last->GetShowInvisibles());
  } else {
    const pl::Profile& profile = pl::AppProfile();
    SetLayoutMode(ProfileTruth(profile, kClientSettingsGroup, kLayoutModeValue, u"FALSE"));
    SetShowInvisibles(ProfileTruth(profile, kInvisiblesGroup, kVisibleValue, u"TRUE"));
  }
  SetShowTableWidths(false);
}

// Layout mode and expanded tables mode exclude each other, so switching one on first takes the
// other off in every view and in the frame's flag. Switching one off leaves the other as it was.
void CZCorvelFrame::SetLayoutMode(bool on) {
  const std::vector<CorvelView*> views = EditingViews();
  if (on && expandedTablesMode_) {
    for (CorvelView* view : views) view->SetExpandedTablesMode(false);
    expandedTablesMode_ = false;
  }
  for (CorvelView* view : views) view->SetLayoutMode(on);
  layoutMode_ = on;
}

void CZCorvelFrame::SetExpandedTablesMode(bool on, bool showIntro) {
  const std::vector<CorvelView*> views = EditingViews();
  if (on && layoutMode_) {
    for (CorvelView* view : views) view->SetLayoutMode(false);
    layoutMode_ = false;
  }
  for (CorvelView* view : views) view->SetExpandedTablesMode(on);
  expandedTablesMode_ = on;
  // The introduction is queued only when the mode is switched on, and only if the caller asks for
  // it.
  if (on && showIntro) QueueExplodedModeIntro(ProgramExplodedIntroScript());
}

// Has no early return for an unchanged value, so the call from InitEditingAids reaches the new
// views although the flag is already false.
void CZCorvelFrame::SetShowTableWidths(bool on) {
  for (CorvelView* view : EditingViews()) view->SetShowTableWidths(on);
  tableWidthsShown_ = on;
}

// An unchanged value returns before any view is told, so views are updated only on a real change.
// The same holds for the two setters below.
void CZCorvelFrame::SetShowTableBorders(bool on) {
  if (tableBordersShown_ == on) return;
  tableBordersShown_ = on;
  for (CorvelView* view : EditingViews()) view->SetShowTableBorders(on);
}

void CZCorvelFrame::SetShowInvisibles(bool on) {
  if (invisiblesShown_ == on) return;
  invisiblesShown_ = on;
  for (CorvelView* view : EditingViews()) view->SetShowInvisibleElements(on);
}

void CZCorvelFrame::SetHideAllVisualAids(bool on) {
  if (allVisualAidsHidden_ == on) return;
  allVisualAidsHidden_ = on;
  // The frames lose or get back the frame-borders aid's outer border.
  if (CorvelFramesetView* frameset = GetFramesetView()) frameset->ApplyFrameBordersMode();
  for (CorvelView* view : EditingViews()) view->SetHideAllVisualAids(on);
}
