/*
 * Runs the floating CSS panel: a frame that follows the page in use and a view with the rule tree,
 * the class list and the buttons. Selection notices reach the frame, whose Follow method takes the
 * page's root style folder; when that folder is another one, the class index is rebuilt and the
 * view refilled. The view's commands read the tree's selection, change the sheets or the page and
 * then bring frame and view up to date. Dialogs can cause folders to be made again while a command
 * runs, so such commands hold shared pointers to theirs. The free functions at the end reach the
 * one registered frame from elsewhere.
 */
#include "styles-ui/panel/style_palette.h"

#include <algorithm>
#include <utility>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/rules/style_rule.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/css/sheets/style_operations.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/styles/doc_font_styles.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/selection_manager.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/head/corvel_header_view.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/custom_dialog_font.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/common_ctrls.h"
#include "platform/afx/msg_map.h"
#include "platform/afx/win_app.h"
#include "platform/gdi/sys_colors.h"
#include "platform/image/image_list.h"
#include "platform/image/resource_bitmaps.h"
#include "platform/reg/profile.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/window_input.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/buttons/button_store_pictures.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/panel_fonts.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/controls/tips/auto_tooltip_ctrl.h"
#include "shell/dialogs/base/dialog_help.h"
#include "styles-ui/dialogs/style_attach_dialog.h"
#include "styles-ui/fields/css_helpers.h"
#include "styles-ui/manage/style_class_rename.h"
#include "styles-ui/panel/style_apply.h"
#include "styles-ui/panel/style_rule_tree.h"
#include "styles-ui/sheet/style_sheet_editing.h"

namespace {

constexpr UINT kStylePaletteViewId = 0xE900;
constexpr UINT kFollowActiveViewMessage = WM_APP + 0x3A1;
// The buttons as the form places them; each then takes the Delete
// button's size with a margin.
constexpr int kStyleButtonFormWidth = 24;
constexpr int kStyleButtonFormHeight = 20;
constexpr int kStyleButtonMargin = 2;
constexpr int kStyleModeButtonWidth = 60;
constexpr int kNoClassRowText = 11248;
constexpr int kClassListPictures = 18049;
constexpr int kClassPictureSize = 14;
constexpr COLORREF kClassPictureKeyColour = RGB(255, 255, 0);
constexpr int kNoClassPicture = 2;
constexpr int kPageClassPicture = 1;
constexpr int kSheetClassPicture = 0;
constexpr int kTagInspectorPanelId = 151;
constexpr const char16_t* kStylePreferenceSection = u"Style Sheet Preferences";
constexpr const char16_t* kStylePanelModeEntry = u"Current CSS Panel Mode";

constexpr COLORREF kStyleButtonKeyColour = RGB(192, 192, 192);
constexpr int kStyleButtonStyle = 6;
constexpr const char16_t* kEditSheetTipKey = u"cssPanel/Edit Tooltip/folder";
constexpr const char16_t* kEditRuleTipKey = u"cssPanel/Edit Tooltip/rule";

// One row of the button table below. The order of the rows matters beyond the layout: Create
// builds buttons_ in it and sizes them by the first, and AddToolTips pairs rows with buttons by
// index.
struct StylePaletteButton {
  UINT id;
  const char16_t* caption;  // the button's name for the keyboard and screen readers
  int picture;
  int hotPicture;
  int tipText;
};

// Right to left along the bottom edge.
constexpr StylePaletteButton kStylePaletteButtons[] = {{kStyleDeleteButton, u"-", 708, 709, 11259},
                                                       {kStyleEditButton, u"E", 18010, 18040, 11232},
                                                       {kStyleNewButton, u"+", 706, 18011, 11234},
                                                       {kStyleAttachButton, u"@", 18041, 18127, 11264}};

SIZE WindowSizeOf(const CWnd& window) {
  RECT rect{};
  ::GetWindowRect(window.m_hWnd, &rect);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// A button shows itself held while its command (and the dialogs it opens)
// runs; the panel may be gone by then.
class HeldButton {
 public:
  // Keeps the window handle and not the button's pointer, so that the destructor can ask Windows
  // whether the button still exists.
  HeldButton(CWnd& view, UINT id) : window_(::GetDlgItem(view.m_hWnd, static_cast<int>(id))) {
    if (CButtonBitmapMasked* button = Button()) button->SetCheck(TRUE);
  }
  ~HeldButton() {
    if (CButtonBitmapMasked* button = Button()) button->SetCheck(FALSE);
  }
  HeldButton(const HeldButton&) = delete;
  HeldButton& operator=(const HeldButton&) = delete;

 private:
  CButtonBitmapMasked* Button() const {
    // A window that is gone, is not in the permanent map or is no masked button gives null, and
    // both callers then do nothing.
    return window_ && ::IsWindow(window_) ? dynamic_cast<CButtonBitmapMasked*>(CWnd::FromHandlePermanent(window_))
                                          : nullptr;
  }
  HWND window_;
};

// The panel hands out its frame while the floating-panel framework keeps it.
StylePaletteFrame*& LiveStylePalette() {
  static StylePaletteFrame* frame = nullptr;
  return frame;
}

}  // namespace

// A newer frame takes the place of an older one; the destructor clears the entry if it is still
// its own.
StylePaletteFrame::StylePaletteFrame() { LiveStylePalette() = this; }

StylePaletteFrame::~StylePaletteFrame() {
  if (LiveStylePalette() == this) LiveStylePalette() = nullptr;
}

bool StylePaletteFrame::OnCreateContent(CREATESTRUCTW*, CCreateContext*) {
  RECT client{};
  GetClientRect(&client);
  auto* view = new StylePaletteView(*this);
  if (!view->Create(this, client)) {
    delete view;
    return false;
  }
  // Tab moves into the view's controls.
  view->ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  view_ = view;
  SetActiveView(GetActiveCorvelView());
  // SetActiveView rebuilds when the root folder changes. With no page the folder stays null, and
  // this call still fills the new view.
  RebuildIndex();
  // Showing the panel may activate its own container first; the page's
  // frame is active again once the messages of the showing are done.
  PostMessage(kFollowActiveViewMessage);
  return true;
}

LRESULT StylePaletteFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kFollowActiveViewMessage) return CFloaterFrame::WindowProc(message, wParam, lParam);
  SetActiveView(GetActiveCorvelView());
  if (view_) view_->SyncClassListSelection();
  return 0;
}

void StylePaletteFrame::OnSize(UINT type, int cx, int cy) {
  CFloaterFrame::OnSize(type, cx, cy);
  // view_ is set late in OnCreateContent, so a size message before that finds no view to move.
  if (view_ && view_->m_hWnd) view_->MoveWindow(0, 0, cx, cy);
}

void StylePaletteFrame::SelectionChanged(DWORD changes, ICorvelSelection* selection) {
  DWORD kind = 0;
  RunRange range;
  HWND window = nullptr;
  // A selection that cannot be read leaves the panel on what it shows.
  if (selection && selection->Get(&kind, &range, &window) < 0) return;
  // When the kind or the window of the selection changed, the old page is dropped before the new
  // one is looked for.
  if ((changes & (kSelectionKindChanged | kSelectionWindowChanged)) && activeView_) ForgetDocument();
  CWnd* sender = window ? CWnd::FromHandlePermanent(window) : nullptr;
  if (auto* head = dynamic_cast<CorvelHeaderView*>(sender)) {
    SetActiveHeadView(head);
    if (!view_) return;
    view_->SyncClassListSelection();
    // Class rows are disabled while the selection is in the head view; the last line of this
    // method enables them again for a page.
    view_->EnableClassList(false);
    return;
  }
  auto* page = dynamic_cast<CorvelView*>(sender);
  if (sender && !page) {
    // The one other provider is a frameset's selection of its frames,
    // which are no one page with sheets to show.
    ForgetDocument();
    Cover(true, false);
    return;
  }
  SetActiveView(page ? page : GetActiveCorvelView());
  if (!view_) return;
  // A notice with kSelectionAnnounced updates the class row and the buttons but leaves the stored
  // range and the tree's selection alone.
  if (page && !(changes & kSelectionAnnounced))
    view_->OnDocumentSelection(range, changes);
  else
    view_->SyncClassListSelection();
  if (page) view_->EnableClassList(true);
}

void StylePaletteFrame::OnHelp() {
  if (const auto help = GetPanelServices().showHelp) help(kStylePanelHelpTopic, kHelpContextCommand);
}

bool StylePaletteFrame::NeedsDesignViewFor(CorvelDoc* document) {
  return !document || !IsStyleSheetDocument(*document);
}

void StylePaletteFrame::OnDocumentClosing(CDocument* document) {
  // The closing of a page the panel does not follow changes nothing.
  if (document && document == static_cast<CDocument*>(document_)) ForgetDocument();
}

void StylePaletteFrame::ForgetDocument() {
  // The pointers are cleared before the rebuild, so the refill finds no page. With no folder held
  // there is nothing to rebuild.
  activeView_ = nullptr;
  document_ = nullptr;
  if (!rootFolder_) return;
  rootFolder_.reset();
  RebuildIndex();
}

void StylePaletteFrame::SetActiveView(CorvelView* view) { Follow(view, view ? view->GetCorvelDocument() : nullptr); }

void StylePaletteFrame::SetActiveHeadView(CorvelHeaderView* view) {
  Follow(view, view ? view->GetHeaderDocument() : nullptr);
}

void StylePaletteFrame::Follow(CWnd* view, CorvelDoc* document) {
  // A page a script opened without showing it is not the one the user
  // works on.
  if (view && view->m_hWnd && !view->IsWindowVisible()) return;
  activeView_ = view;
  std::shared_ptr<StyleFolder> root;
  if (document) {
    // A folder that cannot be read counts as none: the page is still followed, but the panel has
    // no sheets to show.
    try {
      root = document->GetStyleLookupTable().GetStyleFolder(true);
    } catch (const StyleFolder::Exception&) {
    }
  }
  document_ = document;
  if (view) FollowFrameState(view, document);
  // The same folder keeps the index, the tree and the class rows as they are. A caller that needs
  // a refill in spite of that passes a null view first, which drops the folder, and then the
  // page's view.
  if (root == rootFolder_) return;
  rootFolder_ = std::move(root);
  RebuildIndex();
}

void StylePaletteFrame::FollowFrameState(CWnd* view, CorvelDoc* document) {
  const bool libraryItem = document && document->IsLibraryItem();
  auto* frame = dynamic_cast<CorvelFrame*>(view->GetParentFrame());
  // The cast gives null for a view outside a CorvelFrame; then the library item alone decides.
  Cover(libraryItem || (frame && frame->IsNoEditing()), libraryItem);
}

void StylePaletteFrame::Cover(bool covered, bool libraryItem) {
  // Covered again at every notice: activating a page's view uncovers every
  // panel first.
  if (!covered && !covered_) return;
  covered_ = covered;
  // Forced: the answer is the page's, not the browsing state's.
  SetDisabledState(covered ? 1 : 0, libraryItem ? 1 : 0, 0, 1, 0);
}

void StylePaletteFrame::RebuildIndex() {
  // A rebuild asked for during a lock is dropped here, because the last UnlockRebuild does one
  // anyway.
  if (rebuildLock_ > 0) return;
  index_.Rebuild(rootFolder_.get());
  if (view_) view_->Refill();
}

void StylePaletteFrame::UnlockRebuild() {
  // Locks nest: after two of them the first unlock counts from 2 to 1 and does nothing, and the
  // second reaches 0 and rebuilds. An unlock without a lock is ignored.
  if (rebuildLock_ > 0 && --rebuildLock_ == 0) RebuildIndex();
}

StylePaletteView::StylePaletteView(StylePaletteFrame& frame) : frame_(frame) {}

StylePaletteView::~StylePaletteView() {
  if (toolTips_ && toolTips_->m_hWnd) toolTips_->DestroyWindow();
}

BOOL StylePaletteView::Create(CWnd* parent, const RECT& rect) {
  if (!CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, kStylePaletteViewId)) return FALSE;
  for (const StylePaletteButton& entry : kStylePaletteButtons) {
    auto button = std::make_unique<CButtonBitmapMasked>(this);
    // The panel sizes its buttons itself.
    button->noAutoSize = TRUE;
    if (!button->Create(entry.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                        RECT{0, 0, kStyleButtonFormWidth, kStyleButtonFormHeight}, this, entry.id))
      return FALSE;
    SetButtonStorePictures(*button, entry.picture, 0, entry.hotPicture, kStyleButtonKeyColour);
    button->SetButtonStyle(kStyleButtonStyle);
    buttons_.push_back(std::move(button));
  }
  // Measured once before the loop, since the loop enlarges the first button as well. A Delete
  // button of 24 by 20 makes them 26 by 22.
  const SIZE deleteSize = WindowSizeOf(*buttons_.front());
  for (const auto& button : buttons_)
    button->SetWindowPos(nullptr, 0, 0, deleteSize.cx + kStyleButtonMargin, deleteSize.cy + kStyleButtonMargin,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The panel always edits: the two mode buttons are there, never shown.
  for (const auto& [id, key] : {std::pair{kStyleApplierModeButton, u"cssPanel/Style Applier Button"},
                                std::pair{kStyleEditorModeButton, u"cssPanel/Style Editor Button"}}) {
    auto button = std::make_unique<CButton>();
    if (!button->Create(LookupLocalizedString(key), WS_CHILD | BS_AUTORADIOBUTTON | BS_PUSHLIKE,
                        RECT{0, 0, kStyleModeButtonWidth, kStyleButtonFormHeight}, this, id))
      return FALSE;
    modeButtons_.push_back(std::move(button));
  }
  // Has to follow both button loops, because it takes the buttons and the two mode buttons by
  // index.
  AddToolTips();
  if (!CreateClassList()) return FALSE;
  tree_ = new StyleListView;
  tree_->SetRootFolder(frame_.GetRootFolder());
  tree_->selectionChanged = [this] { UpdateButtons(); };
  tree_->openSelected = [this] { OpenSelectedSheet(); };
  if (!tree_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, 200, 100}, this,
                     StyleListView::kTreeId)) {
    tree_ = nullptr;
    return FALSE;
  }
  tree_->ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  // Puts the tree behind the last mode button in the window order, which is also the order Tab
  // follows.
  tree_->SetWindowPos(modeButtons_.back().get(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Sent after the controls are made, as the message reaches just the windows that exist by then.
  if (UseCustomDialogFont())
    SendMessageToDescendants(WM_SETFONT, reinterpret_cast<WPARAM>(GetPanelDialogFont(0)->m_hObject), TRUE);
  // The saved mode is read, but the panel always edits.
  pl::AppProfile().GetProfileString(kStylePreferenceSection, kStylePanelModeEntry, u"APPLIER");
  mode_ = 1;
  UpdateButtons();
  LayoutControls(rect.right - rect.left, rect.bottom - rect.top);
  return TRUE;
}

bool StylePaletteView::CreateClassList() {
  // The controls are built in locals and moved to the members at the end, so a failure leaves
  // classList_ null, which other methods test for. The list starts without WS_VISIBLE;
  // UpdateButtons decides whether it shows.
  auto list = std::make_unique<CListCtrl>();
  if (!list->Create(WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER,
                    RECT{0, 0, 200, 100}, this, kStyleClassList))
    return false;
  list->InsertColumn(0, u"");
  // Rows without pictures serve as well.
  auto pictures = std::make_unique<CImageList>();
  if (pictures->Create(kClassPictureSize, kClassPictureSize, ILC_COLOR24 | ILC_MASK, 0, 0)) {
    if (const HBITMAP strip = ::LoadBitmapW(AfxGetResourceHandle(), pl::MakeIntResource(kClassListPictures))) {
      // The image list copies the strip in pieces 14 pixels wide and makes the key colour
      // transparent, so the bitmap can be deleted right after.
      pictures->Add(strip, kClassPictureKeyColour);
      ::DeleteObject(strip);
    }
    list->SetImageList(pictures->m_hImageList, LVSIL_SMALL);
    classPictures_ = std::move(pictures);
  }
  auto partner = std::make_unique<CWnd>();
  if (!partner->Create(u"STATIC", nullptr, WS_CHILD, RECT{0, 0, 0, 0}, this, kStyleClassListPartner)) return false;
  classList_ = std::move(list);
  classListPartner_ = std::move(partner);
  return true;
}

// Without its tips the panel works as well.
void StylePaletteView::AddToolTips() {
  // toolTips_ is set once the control exists and has its tools, so the two tip methods below can
  // take a null pointer to mean that there are no tips.
  auto tips = std::make_unique<CAutoToolTipCtrl>();
  if (!tips->Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) return;
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    tips->AddWindowTool(buttons_[i].get(), LookupNumberedString(kStylePaletteButtons[i].tipText));
  tips->AddWindowTool(modeButtons_[0].get(), LookupLocalizedString(u"cssPanel/Style Applier Tooltip"));
  tips->AddWindowTool(modeButtons_[1].get(), LookupLocalizedString(u"cssPanel/Style Editor Tooltip"));
  toolTips_ = std::move(tips);
}

CString StylePaletteView::GetToolTip(UINT buttonId) const {
  CWnd* button = GetDlgItem(static_cast<int>(buttonId));
  if (!toolTips_ || !toolTips_->m_hWnd || !button) return CString();
  // Zeroed, so that a button without a tip gives an empty string. The buffer holds 255 characters
  // and the ending null.
  char16_t text[256] = {};
  TTTOOLINFOW info{};
  info.cbSize = sizeof(info);
  info.hwnd = m_hWnd;
  // The view's window and the button's handle together name the tool; SetEditToolTip fills in the
  // same pair.
  info.uId = reinterpret_cast<UINT_PTR>(button->m_hWnd);
  info.lpszText = text;
  toolTips_->SendMessage(TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&info));
  return CString(text);
}

void StylePaletteView::SetEditToolTip(const CString& text) {
  CWnd* button = GetDlgItem(static_cast<int>(kStyleEditButton));
  if (!toolTips_ || !toolTips_->m_hWnd || !button) return;
  TTTOOLINFOW info{};
  info.cbSize = sizeof(info);
  info.hwnd = m_hWnd;
  info.uId = reinterpret_cast<UINT_PTR>(button->m_hWnd);
  // The field is not const because other tooltip messages write through it; this one just reads
  // the text, which makes the cast possible.
  info.lpszText = const_cast<LPWSTR>(text.GetString());
  toolTips_->SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

// The frame resizes the view; its buttons and tree follow.
BEGIN_MESSAGE_MAP(StylePaletteView, CWnd)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

// The buttons draw over the view's background, which a form paints itself.
BOOL StylePaletteView::OnEraseBkgnd(CDC* dc) {
  RECT client{};
  GetClientRect(&client);
  dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  // TRUE tells Windows that the background is done, so it is not erased a second time.
  return TRUE;
}

void StylePaletteView::OnSize(UINT type, int cx, int cy) {
  LayoutControls(cx, cy);
  CWnd::OnSize(type, cx, cy);
}

void StylePaletteView::LayoutControls(int cx, int cy) {
  // The window is sized as it is made, before its buttons are.
  const int h = buttons_.empty() ? 0 : WindowSizeOf(*buttons_.front()).cy;
  // Buttons go from the right edge leftward. With cx 300 and four buttons 26 wide they stand at
  // 274, 248, 222 and 196.
  int x = cx;
  for (const auto& button : buttons_) {
    x -= WindowSizeOf(*button).cx;
    button->SetWindowPos(nullptr, x, cy - h, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  // With cx 300 the hidden pair starts at (300 - 120) / 2 = 90 and its second button at 90 + 62 =
  // 152.
  const int modeLeft = (cx - 2 * kStyleModeButtonWidth) / 2;
  for (std::size_t i = 0; i < modeButtons_.size(); ++i) {
    const int left = modeLeft + static_cast<int>(i) * (kStyleModeButtonWidth + 2);
    modeButtons_[i]->SetWindowPos(nullptr, left, 2, kStyleModeButtonWidth, h,
                                  SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  }
  // With cy 200 and h 22 the height is 172: the tree runs from 4 to 176 and the buttons begin at
  // 178. A panel too low for this gets 0 instead of a negative height.
  const int listHeight = std::max(0, cy - h - 6);
  if (tree_ && tree_->m_hWnd) tree_->MoveWindow(0, 4, cx, listHeight);
  if (classList_) {
    classList_->MoveWindow(0, 4, cx, listHeight);
    RECT client{};
    classList_->GetClientRect(&client);
    // A list control reads the widths -1 and -2 as requests to size the column itself, so a client
    // area narrower than 2 is held at 0.
    classList_->SetColumnWidth(0, std::max(0L, static_cast<long>(client.right - client.left - 2)));
  }
  UpdateModeButtons();
  for (const auto& button : buttons_) button->Invalidate();
}

void StylePaletteView::OnDestroy() {
  // Focus inside the view would go down with its windows, so the main window takes it first.
  if (CWnd* focus = CWnd::GetFocus(); focus && (focus == this || ::IsChild(m_hWnd, focus->m_hWnd)))
    if (CWnd* main = AfxGetMainWnd()) main->SetFocus();
  pl::AppProfile().WriteProfileString(kStylePreferenceSection, kStylePanelModeEntry,
                                      mode_ == 1 ? u"EDITOR" : u"APPLIER");
  frame_.ForgetView();
  CWnd::OnDestroy();
}

// Scripts send the panel's commands only when it answers them enabled, as
// its buttons and context menu would be.
BOOL StylePaletteView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  // Just the queries for a command's state are answered here; the commands themselves arrive in
  // OnCommand.
  if (code != CN_UPDATE_COMMAND_UI || !extra) return CWnd::OnCmdMsg(id, code, extra, info);
  auto* ui = static_cast<CCmdUI*>(extra);
  switch (id) {
    case kStyleDuplicateCommand: ui->Enable(CanDuplicate()); return TRUE;
    case kStyleApplyCommand: ui->Enable(CanApply()); return TRUE;
    case kStyleDeleteCommand: ui->Enable(IsDeleteButtonEnabled()); return TRUE;
    case kStyleEditCommand:
    case kStyleOpenSheetCommand: ui->Enable(IsEditButtonEnabled()); return TRUE;
    case kStyleNewCommand:
      // The answer is read from the button, so its state has to be brought up to date first. The
      // Edit and Delete cases do this inside their own helpers.
      UpdateButtons();
      ui->Enable(IsButtonEnabled(kStyleNewButton));
      return TRUE;
    default: return CWnd::OnCmdMsg(id, code, extra, info);
  }
}

BOOL StylePaletteView::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kStyleDuplicateCommand: DuplicateSelected(); return TRUE;
    case kStyleDeleteCommand:
    case kStyleDeleteButton: {
      const HeldButton held(*this, kStyleDeleteButton);
      DeleteSelected();
      return TRUE;
    }
    case kStyleNewCommand:
    case kStyleNewButton: {
      const HeldButton held(*this, kStyleNewButton);
      CreateNewStyle();
      return TRUE;
    }
    case kStyleEditCommand:
    case kStyleEditButton: {
      const HeldButton held(*this, kStyleEditButton);
      EditSelected();
      return TRUE;
    }
    case kStyleOpenSheetCommand: OpenSelectedSheet(); return TRUE;
    case kStyleApplyCommand: ApplySelected(); return TRUE;
    case kStyleAttachButton: {
      const HeldButton held(*this, kStyleAttachButton);
      AttachStyleSheet();
      return TRUE;
    }
    case kStyleApplierModeButton:
    case kStyleEditorModeButton:
      mode_ = 1;
      UpdateButtons();
      return TRUE;
    default: return CWnd::OnCommand(wParam, lParam);
  }
}

CString StylePaletteView::GetIdName(int index) const {
  const std::vector<CString>& ids = frame_.Index().IdNames();
  return index >= 0 && index < static_cast<int>(ids.size()) ? ids[static_cast<std::size_t>(index)] : CString();
}

int StylePaletteView::GetClassRowCount() const { return classList_ ? classList_->GetItemCount() : 0; }

CString StylePaletteView::GetClassRowText(int row) const {
  return row >= 0 && row < GetClassRowCount() ? classList_->GetItemText(row, 0) : CString();
}

int StylePaletteView::GetClassRowImage(int row) const {
  if (row < 0 || row >= GetClassRowCount()) return -1;
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  return classList_->GetItem(&item) ? item.iImage : -1;
}

int StylePaletteView::GetSelectedClassRow() const {
  return classList_ ? classList_->GetNextItem(-1, LVNI_SELECTED) : -1;
}

void StylePaletteView::EnableClassList(bool enable) {
  if (classList_) classList_->EnableWindow(enable);
  if (classListPartner_) classListPartner_->EnableWindow(enable);
}

CString StylePaletteView::ClassName(int index) {
  // The index counts from 0, while the same class stands one row lower in the list, because row 0
  // is the one for no class.
  const std::vector<CString>& names = frame_.Index().ClassNames();
  return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(index)] : CString();
}

CString StylePaletteView::SelectedClassName() {
  const int row = GetSelectedClassRow();
  // Row 0 and a list without a selection give the same empty name; GetSelectedClassRow tells them
  // apart.
  return row > 0 ? GetClassRowText(row) : CString();
}

void StylePaletteView::SelectClassRow(int row) {
  if (!classList_) return;
  // Row -1 addresses all rows at once and clears the old selection. A negative argument then
  // leaves no row selected.
  classList_->SetItemState(-1, 0, LVIS_SELECTED);
  if (row >= 0) classList_->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

void StylePaletteView::Refill() {
  RefreshClassList();
  if (!tree_) return;
  tree_->SetRootFolder(frame_.GetRootFolder());
  tree_->Rebuild();
  // The buttons come last, since their state is taken from the selection in the rebuilt tree.
  UpdateButtons();
}

void StylePaletteView::RefreshClassList() {
  const StyleClassIndex& index = frame_.Index();
  const std::vector<CString>& names = index.ClassNames();
  if (!classList_) return;
  const auto listed = [&](const CString& name) {
    LVFINDINFOW find{};
    find.flags = LVFI_STRING;
    find.psz = name.GetString();
    return classList_->SendMessage(LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)) >= 0;
  };
  // When the row count is the number of names plus one and the names are all found, the rows are
  // kept, and with them the selection and the scroll position.
  if (GetClassRowCount() == static_cast<int>(names.size()) + 1 && std::ranges::all_of(names, listed)) return;
  classList_->DeleteAllItems();
  classList_->InsertItem(0, LookupNumberedString(kNoClassRowText), kNoClassPicture);
  for (std::size_t i = 0; i < names.size(); ++i)
    classList_->InsertItem(static_cast<int>(i) + 1, names[i].GetString(),
                           index.IsDefinedInPage(static_cast<int>(i)) ? kPageClassPicture : kSheetClassPicture);
}

void StylePaletteView::SyncClassListSelection() {
  CorvelDoc* document = frame_.GetDocument();
  if (document && GetRootFolder()) {
    RunRange range;
    document->GetSelection(&range);
    if (range.start.run && range.end.run) {
      const CString shared = CommonClassOfRange(range);
      const int found = frame_.Index().FindClass(shared);
      // An empty class gives row 0 and a known one its position plus one, so position 1 is row 2.
      // A value the index does not have, such as "a x" with two names, gives -1 and clears the
      // selection.
      const int target = shared.IsEmpty() ? 0 : (found >= 0 ? found + 1 : -1);
      if (target != GetSelectedClassRow()) SelectClassRow(target);
    }
  }
  UpdateButtons();
}

void StylePaletteView::OnDocumentSelection(const RunRange& range, DWORD changes) {
  // A repeated notice for the stored range is dropped unless its flags say that the range changed.
  // Without this the tree's selection would be cleared again each time.
  if (range == storedRange_ && !(changes & kSelectionRangeChanged)) return;
  storedRange_ = range;
  SyncClassListSelection();
  // A caret that moved on leaves the sheet the user chose in the tree,
  // unless it stands in that page's own STYLE element.
  if (tree_ && !IsRangeInOneStyleElement(range)) {
    tree_->SelectRule(nullptr, 0, false);
    UpdateButtons();
  }
}

void StylePaletteView::UpdateModeButtons() {
  for (std::size_t i = 0; i < modeButtons_.size(); ++i)
    modeButtons_[i]->SetCheck(i == (mode_ == 0 ? 0u : 1u) ? BST_CHECKED : BST_UNCHECKED);
}

void StylePaletteView::UpdateButtons() {
  if (!tree_ || !tree_->m_hWnd) return;
  UpdateModeButtons();
  // The applier would show the class list in place of the tree.
  if (classList_) classList_->ShowWindow(mode_ == 0 ? SW_SHOWNA : SW_HIDE);
  tree_->ShowWindow(mode_ == 0 ? SW_HIDE : SW_SHOWNA);
  const int row = tree_->GetSelectedRow();
  StyleFolder* folder = nullptr;
  const int index = tree_->GetSelectedEntry(folder);
  // A folder's entries are numbered with its child sheets first and its rules after them. With
  // nothing selected the root stands in and the negative index lies below its child count, which
  // gives the tip for sheets.
  StyleFolder* holder = index < 0 || !folder ? GetRootFolder() : folder;
  SetEditToolTip(LookupLocalizedString(holder && index < holder->GetChildCount() ? kEditSheetTipKey : kEditRuleTipKey));
  const bool lockedSheet = folder && folder->IsEmbedded() && folder->IsInLockedRegion();
  const bool usable = row >= 0 && !tree_->IsInertRow(row);
  const auto enable = [this](UINT id, bool on) {
    if (CWnd* button = GetDlgItem(static_cast<int>(id))) button->EnableWindow(on);
  };
  // With no row selected New and Attach stay enabled, while Edit and Delete go off. Delete also
  // needs a folder and is off for a sheet embedded in a locked region.
  enable(kStyleDeleteButton, usable && folder && !lockedSheet);
  enable(kStyleEditButton, usable);
  enable(kStyleNewButton, row < 0 || usable);
  enable(kStyleAttachButton, row < 0 || usable);
}

bool StylePaletteView::IsButtonEnabled(UINT id) {
  CWnd* button = GetDlgItem(static_cast<int>(id));
  return button && button->IsWindowEnabled();
}

bool StylePaletteView::IsEditButtonEnabled() {
  UpdateButtons();
  return IsButtonEnabled(kStyleEditButton);
}

bool StylePaletteView::IsDeleteButtonEnabled() {
  UpdateButtons();
  return IsButtonEnabled(kStyleDeleteButton);
}

bool StylePaletteView::CanRename(const CString& className) { return frame_.Index().FindClass(className) >= 0; }

bool StylePaletteView::CanDuplicate() { return tree_ && tree_->IsRuleRow(tree_->GetSelectedRow()); }

bool StylePaletteView::CanApply() {
  CString name;
  bool isClass = false;
  // Asks the same question as ApplySelected, so the command is enabled just for rules that can be
  // applied.
  return GetSelectedRuleName(name, isClass);
}

void StylePaletteView::RenameSelectedStyle(const CString& className, CorvelDoc* page, int flag) {
  // The member hides the free function of the same name, so the leading :: is needed to reach it.
  // Without a page nothing is done.
  if (page) ::RenameSelectedStyle(nullptr, *page, className, flag);
}

Rule* StylePaletteView::SelectedRule(StyleFolder*& folder) {
  folder = nullptr;
  if (!tree_) return nullptr;
  // Rules are numbered after the child sheets: with 2 children, entry 5 is rule 3 and entry 1 is a
  // sheet. For a sheet the result is null although folder is set, so callers must test the rule.
  const int index = tree_->GetSelectedEntry(folder);
  if (index < 0 || !folder || index < folder->GetChildCount()) return nullptr;
  try {
    return folder->GetRuleAt(index - folder->GetChildCount());
  } catch (const StyleFolder::Exception&) {
    return nullptr;
  }
}

CString StylePaletteView::GetSelectedRuleSelector() {
  StyleFolder* folder = nullptr;
  CString text;
  if (Rule* rule = SelectedRule(folder)) rule->GetSelectorText(text);
  return text;
}

bool StylePaletteView::GetSelectedRuleName(CString& name, bool& isClass) {
  StyleFolder* folder = nullptr;
  Rule* rule = SelectedRule(folder);
  const SelectorList* selectors = rule ? rule->GetSelectors() : nullptr;
  // Accepts a rule whose one selector is a single class or a single id: ".note" and "#top" pass,
  // while "p.note", ".a.b", ".a .b" and ".a, .b" do not. When the answer is false, isClass is left
  // as it was.
  if (!selectors || selectors->GetCount() != 1) return false;
  const Selector* selector = selectors->GetSelector(0);
  if (!selector || selector->GetCount() != 1) return false;
  const SimpleSelector* simple = selector->GetAt(0);
  bool isId = false;
  if (!simple || simple->HasElementName() || !simple->GetPseudoClasses().empty() ||
      simple->GetClasses().size() + (simple->GetId().empty() ? 0 : 1) != 1 || !selector->GetSelectorName(name, isId))
    return false;
  isClass = !isId;
  return true;
}

// The lowest bit can report a press since an earlier call, so it is masked off and the key's
// present state remains.
bool StylePaletteView::ShiftHeld() { return (::GetAsyncKeyState(VK_SHIFT) & ~1) != 0; }

void StylePaletteView::ApplyStyle(int attributeId, const CString& value, bool newSpan) {
  CorvelDoc* document = frame_.GetDocument();
  if (!document || !GetRootFolder()) return;
  StyleApplyRequest request;
  request.attributeId = attributeId;
  request.value = value;
  request.newSpan = newSpan;
  // The request names no element, so the document's selection decides where the value goes. The
  // class row is brought in line afterwards whether or not an edit was made.
  ApplyStyleToSelection(*document, request);
  SyncClassListSelection();
}

void StylePaletteView::ApplyStyleAttribute(int attributeId, const CString& value) {
  ApplyStyle(attributeId, value, ShiftHeld());
}

void StylePaletteView::ApplyIdByIndex(int) {
  // Ids go on the element of a tag context, which nothing sets here.
}

void StylePaletteView::SetCurrentElementId(const CString&, bool) {}

void StylePaletteView::ApplyClassByIndex(int n) {
  // n is a row and not a position in the index: with 3 names the rows 0 to 3 pass. The row is
  // selected first because ApplyCurrentClass reads the selection.
  if (n < 0 || n - 1 >= ClassNameCount()) return;
  SelectClassRow(n);
  ApplyCurrentClass();
}

void StylePaletteView::ApplyCurrentClass() {
  const int row = GetSelectedClassRow();
  if (row < 0) return;
  // Row 0 shows a caption and no class name, so it is turned into the empty value that takes a
  // class off.
  ApplyStyle(ATTR_CLASS, row == 0 ? CString() : GetClassRowText(row), ShiftHeld());
}

void StylePaletteView::ApplySelected() {
  CString name;
  bool isClass = false;
  if (GetSelectedRuleName(name, isClass)) ApplyStyle(isClass ? ATTR_CLASS : ATTR_ID, name, ShiftHeld());
}

void StylePaletteView::CreateNewStyle() {
  StyleFolder* root = GetRootFolder();
  if (!root) return;
  // The dialogs' messages may make the page's folders again; these stay
  // while the style is made.
  const std::shared_ptr<StyleFolder> heldRoot = root->shared_from_this();
  CorvelDoc* document = frame_.GetDocument();
  if (document) RecordSelectionBeforeNewStyle(*document);
  // The page's own sheet the model writes new styles to, kept while the
  // style is made.
  const PageStyleSheet pageSheet = document ? FindPageStyleSheet(*document) : PageStyleSheet();
  // The new rule goes to the sheet file selected in the tree, else to the page's own sheet, else
  // to the root folder.
  StyleFolder* target = SelectedSheetFile();
  if (!target) target = pageSheet.sheet ? pageSheet.sheet : root;
  const std::shared_ptr<StyleFolder> heldTarget = target->shared_from_this();
  NewStyleResult result;
  // The name, the rule and its definition change the sheets several times;
  // the panel is filled once at the end.
  frame_.LockRebuild();
  const bool made = NewStyleRule(this, *target, kStyleNewStyleTitleTextId, CString(), CString(), &result);
  bool kept = made && result.folder && result.rule;
  if (kept) {
    // A style whose definition was left without a change is not kept.
    bool changed = false;
    // The rule is deleted when the edit returns false and reports no change. If it returns false
    // after a change, the rule stays.
    if (!EditRuleInSheet(*result.rule, *result.folder, &changed) && !changed) {
      DeleteStyleRule(*result.rule, *result.folder);
      kept = false;
    }
  }
  // Stands before the early return below, so that the lock is also released when no style was
  // made.
  frame_.UnlockRebuild();
  if (!made || !result.folder) return;
  // The null view lets go of the root folder, so the second call refills the panel even when the
  // page hands back the same one.
  frame_.SetActiveView(nullptr);
  frame_.SetActiveView(GetActiveCorvelView());
  SyncClassListSelection();
  int index = -1;
  // A style that was deleted again is not looked up; for one that was kept, the row is found by
  // the rule's present place in its folder.
  if (kept && result.rule && result.folder->IndexOfRule(result.rule, index))
    tree_->SelectRule(result.folder, index, true);
  UpdateButtons();
}

StyleFolder* StylePaletteView::SelectedSheetFile() {
  StyleFolder* folder = nullptr;
  const int index = tree_ ? tree_->GetSelectedEntry(folder) : -1;
  if (!folder) folder = GetRootFolder();
  // A selected sheet gives its own folder, a selected rule the folder that holds it, and no
  // selection the root. The result must have an address and no document, so a sheet without a file
  // gives null and callers turn to the page.
  if (folder && index >= 0 && index < folder->GetChildCount()) folder = folder->GetChild(index);
  return folder && !folder->GetDocument() && !folder->GetURL().IsEmpty() ? folder : nullptr;
}

void StylePaletteView::DuplicateSelected() {
  StyleFolder* folder = nullptr;
  Rule* rule = SelectedRule(folder);
  StyleFolder* root = GetRootFolder();
  if (!rule || !root) return;
  NewStyleResult result;
  DuplicateStyleRule(*rule, *root, &result);
  // folder is set here, because SelectedRule returns a rule only together with the folder that
  // holds it.
  ReloadStyleFolder(*folder);
  frame_.RebuildIndex();
}

void StylePaletteView::DeleteSelected() {
  StyleFolder* folder = nullptr;
  const int index = tree_ ? tree_->GetSelectedEntry(folder) : -1;
  if (index < 0 || !folder) return;
  // An entry below the child count is a sheet, whose link is removed; the entries after it are
  // rules, which are deleted from the folder.
  if (index < folder->GetChildCount()) {
    RemoveLinkedSheet(*folder, index);
  } else if (Rule* rule = SelectedRule(folder)) {
    DeleteStyleRule(*rule, *folder);
  }
  ReloadStyleFolder(*folder);
  frame_.SetActiveView(GetActiveCorvelView());
  // SetActiveView refills just when the root folder is another one, so a rebuild is asked for here
  // as well.
  frame_.RebuildIndex();
}

void StylePaletteView::EditSelected() {
  StyleFolder* folder = nullptr;
  int index = tree_ ? tree_->GetSelectedEntry(folder) : -1;
  if (index < 0 || !folder) folder = GetRootFolder();
  if (!folder) return;
  CString selector;
  // With no selection the index is -1, so neither branch runs and the root folder is opened with
  // an empty selector.
  if (index >= folder->GetChildCount()) {
    // A rule is edited in the style definition sheet unless Control asks
    // for its sheet's text or an outside editor takes style sheets.
    Rule* rule = ::GetKeyState(VK_CONTROL) < 0 || HasExternalCSSEditor(*folder) ? nullptr : SelectedRule(folder);
    if (rule) {
      bool changed = false;
      // The reload depends on the result and the rebuild on the changed flag, so a change made
      // before the edit returned false still shows in the panel.
      if (EditRuleInSheet(*rule, *folder, &changed)) ReloadStyleFolder(*folder);
      if (changed) frame_.RebuildIndex();
      return;
    }
    selector = GetSelectedRuleSelector();
  } else if (index >= 0) {
    folder = folder->GetChild(index);
  }
  if (folder) EditStyleSheet(this, *folder, selector, folder->GetPageDocument());
}

void StylePaletteView::OpenSelectedSheet() {
  StyleFolder* folder = nullptr;
  const int index = tree_ ? tree_->GetSelectedEntry(folder) : -1;
  if (index < 0 || !folder) folder = GetRootFolder();
  if (!folder) return;
  // Taken before folder may become the child sheet, because the index counts within the folder it
  // came from. An index of -1 is no rule.
  const bool rule = index >= folder->GetChildCount();
  if (index >= 0 && !rule) folder = folder->GetChild(index);
  // A sheet inside the page is open with the page already.
  if (folder && !folder->GetURL().IsEmpty() && !folder->IsProgramSheet() && MakeSheetFileWritable(folder->GetURL()))
    OpenSheetDocument(folder);
  // The tag inspector shows the rule's element.
  if (rule)
    if (CFloaterManager* panels = GetFloaterManager()) panels->ShowFloater(kTagInspectorPanelId, 1, CString());
}

void StylePaletteView::AttachStyleSheet() {
  StyleFolder* folder = SelectedSheetFile();
  // Noted now, because folder is set to the root next and the two cases could no longer be told
  // apart. After the dialog it decides whether the root is asked for anew.
  const bool onPage = !folder;
  if (!folder) folder = GetRootFolder();
  if (!folder) return;
  // The dialog's messages (a preview, the page's notices) may make the
  // page's folders again: the sheet chosen stays, the page's is asked anew.
  const std::shared_ptr<StyleFolder> held = folder->shared_from_this();
  StyleAttachChoice choice;
  if (!RunAttachStyleSheetDialog(this, *folder, choice) || choice.address.IsEmpty()) return;
  frame_.SetActiveView(GetActiveCorvelView());
  StyleFolder* root = GetRootFolder();
  StyleFolder* target = onPage ? root : folder;
  if (!target) return;
  if (!target->GetDocument() && target->GetURL().IsEmpty() && choice.mode <= 0) target = root;
  // A new LINK makes the page's folders again.
  const std::shared_ptr<StyleFolder> kept = target->shared_from_this();
  ::AttachStyleSheet(*target, choice.address, choice.mode == 0 ? kStyleFolderLink : kStyleFolderImport);
  ReloadStyleFolder(*target);
  // As after a new style, the null view forces a refill even if the root folder is unchanged.
  frame_.SetActiveView(nullptr);
  frame_.SetActiveView(GetActiveCorvelView());
}

StylePaletteFrame* GetStylePaletteFrame() {
  // The frame's constructor registers it, so if this lookup creates the panel, the line below
  // returns it; otherwise the result is null and callers test for that.
  if (!LiveStylePalette()) FindFloaterByID(kStylePanelId, false);
  return LiveStylePalette();
}

StylePaletteView* GetStylePaletteView() {
  StylePaletteFrame* frame = GetStylePaletteFrame();
  if (!frame) return nullptr;
  // A change of the active page that sent the panel no selection notice.
  frame->SetActiveView(GetActiveCorvelView());
  return frame->View();
}

void RefreshStylePaletteForFolder(StyleFolder* folder) {
  StylePaletteFrame* frame = GetStylePaletteFrame();
  if (!frame || !frame->GetRootFolder() || !folder) return;
  // Folders of pages the panel does not show are ignored. During a lock, as while a new style is
  // made, the rebuild waits for the unlock.
  if (folder->GetPageFolder() == frame->GetRootFolder() || folder == frame->GetRootFolder()) frame->RebuildIndex();
}
