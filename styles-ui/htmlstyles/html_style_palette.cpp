/*
 * Runs the panel that lists the HTML styles and lets the user apply, create, edit, duplicate and
 * delete them. The frame follows the active page and holds its site URL and folder; the view asks
 * it for that folder whenever it reads or writes through store_. Rows start with the built-in
 * clearing entries, followed by styles_ in order, so a row number minus kBuiltInCount is an index
 * into styles_. Changes are made to a copy of styles_, written by WriteAndReload and read back, so
 * the list follows the file.
 */
#include "styles-ui/htmlstyles/html_style_palette.h"

#include <algorithm>
#include <iterator>

#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/menu.h"
#include "platform/afx/msg_map.h"
#include "platform/afx/win_app.h"
#include "platform/commctrl/list_view.h"
#include "platform/fs/file_ops.h"
#include "platform/gdi/sys_colors.h"
#include "platform/image/resource_bitmaps.h"
#include "platform/win/system/message_beep.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/controls/choosers/file_urls.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/dialogs/optional/warning_dialogs.h"
#include "shell/dialogs/questions/custom_message_dialog.h"
#include "styles-ui/htmlstyles/html_style_apply.h"
#include "styles-ui/htmlstyles/html_style_dialog.h"

namespace {

constexpr UINT kHStylePaletteViewId = 0xE901;
constexpr int kSiteFolderFailedText = 11213;
constexpr int kWriteFailedText = 11214;
constexpr int kClearSelectionText = 11215;
constexpr int kClearParagraphText = 11216;
constexpr int kMakeWritableText = 11217;
constexpr int kNewStyleNameText = 11221;
constexpr int kMakeWritableButtonText = 10066;
constexpr int kLeaveReadOnlyButtonText = 10406;
constexpr UINT kDeleteWarningTemplate = 592;
constexpr int kImagesBitmap = 18330;
constexpr int kImageSize = 16;
constexpr COLORREF kPaletteKeyColour = RGB(255, 0, 255);
constexpr int kRowHeight = 22;
constexpr int kApplyWidth = 60;
constexpr int kMargin = 2;

// Returns a reference so that the frame's constructor and destructor can set and clear the one
// shared pointer.
HStylePaletteFrame*& LiveHStylePalette() {
  static HStylePaletteFrame* frame = nullptr;
  return frame;
}

// Null when no view is active, so callers have to test it.
CorvelDoc* ActivePage() {
  CorvelView* active = GetActiveCorvelView();
  return active ? active->GetCorvelDocument() : nullptr;
}

}  // namespace

HStylePaletteFrame* GetHStylePaletteFrame() { return LiveHStylePalette(); }

HStylePaletteFrame::HStylePaletteFrame() { LiveHStylePalette() = this; }

HStylePaletteFrame::~HStylePaletteFrame() {
  // Clears the pointer only if it is still this frame's; a frame created later keeps its own
  // registration.
  if (LiveHStylePalette() == this) LiveHStylePalette() = nullptr;
}

bool HStylePaletteFrame::OnCreateContent(CREATESTRUCTW*, CCreateContext*) {
  RECT client{};
  GetClientRect(&client);
  auto* view = new HStylePaletteView(*this);
  // Until Create succeeds the view belongs to this function, which deletes it on failure.
  if (!view->Create(this, client)) {
    delete view;
    return false;
  }
  view_ = view;
  if (CorvelDoc* page = ActivePage()) {
    // Sets the members directly instead of calling SetSiteURL, which would load the styles here
    // and again below.
    siteURL_ = page->GetSiteRootURL();
    FileURLToLocalPath(siteURL_, siteFolder_, TRUE);
  }
  // Must follow both the assignment of view_ and the site folder, which the view reads back
  // through the frame.
  view_->Reload(false);
  return true;
}

void HStylePaletteFrame::OnSize(UINT type, int cx, int cy) {
  CFloaterFrame::OnSize(type, cx, cy);
  // A size message can arrive before the content has been created, hence the tests.
  if (view_ && view_->m_hWnd) view_->MoveWindow(0, 0, cx, cy);
}

LRESULT HStylePaletteFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CFloaterFrame::WindowProc(message, wParam, lParam);
  // Catches up with the active page when the panel is shown, after the base class has handled the
  // message.
  if (message == WM_SHOWWINDOW && wParam) FollowActivePage();
  return result;
}

void HStylePaletteFrame::SelectionChanged(DWORD, ICorvelSelection*) { FollowActivePage(); }

// A changed site makes SetSiteURL reload at once; the second call then reads again only if the
// store reports its data stale. With no active page the last site stays in place.
void HStylePaletteFrame::FollowActivePage() {
  if (CorvelDoc* page = ActivePage()) SetSiteURL(page->GetSiteRootURL());
  if (view_) view_->Reload(true);
}

void HStylePaletteFrame::SetSiteURL(const CString& siteURL) {
  // This runs on each selection change, so an unchanged URL must not cause a reload.
  if (siteURL == siteURL_) return;
  siteURL_ = siteURL;
  // Emptied first so that a page without a site doesn't keep the previous site's folder.
  siteFolder_.Empty();
  if (!siteURL.IsEmpty()) FileURLToLocalPath(siteURL, siteFolder_, TRUE);
  if (view_) view_->Reload(false);
}

HStylePaletteView::HStylePaletteView(HStylePaletteFrame& frame) : frame_(frame) {}

HStylePaletteView::~HStylePaletteView() = default;

// Creates the list and the two buttons with provisional sizes; Layout gives them their real places
// at the end. A failed image list is tolerated and leaves the rows without pictures, while a
// failed control makes the whole call fail.
BOOL HStylePaletteView::Create(CWnd* parent, const RECT& rect) {
  if (!CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, kHStylePaletteViewId)) return FALSE;
  if (!list_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER |
                        LVS_SHOWSELALWAYS,
                    RECT{0, 0, 100, 100}, this, kHStyleList))
    return FALSE;
  list_.InsertColumn(0, u"", LVCFMT_LEFT, 100);
  // Six images, one for each kind of row that EntryImage tells apart.
  if (images_.Create(kImageSize, kImageSize, ILC_COLOR24 | ILC_MASK, 6, 0)) {
    if (HBITMAP strip = ::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kImagesBitmap))) {
      // Pixels in the key colour become transparent. The image list copies the bitmap, so the
      // strip can be deleted right away.
      images_.Add(strip, kPaletteKeyColour);
      ::DeleteObject(strip);
    }
    list_.SetImageList(images_, LVSIL_SMALL);
  }
  if (!autoApply_.Create(LookupLocalizedString(u"htmlStylesPanel/Auto Apply"),
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, RECT{0, 0, 80, kRowHeight}, this,
                         kHStyleAutoApplyBox) ||
      !apply_.Create(LookupLocalizedString(u"htmlStylesPanel/Apply"), WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                     RECT{0, 0, kApplyWidth, kRowHeight}, this, kHStyleApplyButton))
    return FALSE;
  // The size message sent while the window was being created found no list and was ignored, so the
  // layout is done explicitly here.
  Layout(rect.right - rect.left, rect.bottom - rect.top);
  UpdateButtons();
  return TRUE;
}

BEGIN_MESSAGE_MAP(HStylePaletteView, CWnd)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL HStylePaletteView::OnEraseBkgnd(CDC* dc) {
  RECT client{};
  GetClientRect(&client);
  dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  // TRUE reports the background as erased, so Windows doesn't paint it again.
  return TRUE;
}

void HStylePaletteView::OnDestroy() {
  frame_.ForgetView();
  CWnd::OnDestroy();
}

void HStylePaletteView::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  Layout(cx, cy);
}

// The list fills the space above a single row of buttons. For 200 by 300 the list is 274 high (300
// - 22 - 4) and the row starts at 276; the check box is 134 wide from x 2, and Apply runs from 138
// to 198. The max calls keep sizes from going negative in a tiny panel.
void HStylePaletteView::Layout(int cx, int cy) {
  if (!list_.m_hWnd) return;
  const int listHeight = std::max(0, cy - kRowHeight - 2 * kMargin);
  list_.MoveWindow(0, 0, cx, listHeight);
  list_.SetColumnWidth(0, std::max(0, cx - 4));
  const int row = listHeight + kMargin;
  autoApply_.MoveWindow(kMargin, row, std::max(0, cx - kApplyWidth - 3 * kMargin), kRowHeight);
  apply_.MoveWindow(std::max(0, cx - kApplyWidth - kMargin), row, kApplyWidth, kRowHeight);
}

// Turns a row number into a style. A row past the end gives a default HStyle instead of reading
// beyond styles_.
HStyle HStylePaletteView::Entry(int entry) const {
  if (!IsBuiltIn(entry)) {
    const auto index = static_cast<std::size_t>(entry - kBuiltInCount);
    return index < styles_.size() ? styles_[index] : HStyle();
  }
  // The clearing entries replace with nothing set.
  HStyle clear;
  // Row 0 clears the selection's styling; the other built-in row clears the paragraph's.
  clear.selectionStyle = entry == 0;
  clear.name = LookupNumberedString(entry == 0 ? kClearSelectionText : kClearParagraphText);
  return clear;
}

int HStylePaletteView::EntryImage(int entry) const {
  if (IsBuiltIn(entry)) return entry == 0 ? kHStyleClearSelection : kHStyleClearParagraph;
  const HStyle style = Entry(entry);
  if (style.selectionStyle) return style.replace ? kHStyleSelectionReplaces : kHStyleSelectionAdds;
  return style.replace ? kHStyleParagraphReplaces : kHStyleParagraphAdds;
}

// -1 when no row is selected or the list doesn't exist yet; callers test for it before using the
// row.
int HStylePaletteView::Selected() const { return list_.m_hWnd ? list_.GetNextItem(-1, LVNI_SELECTED) : -1; }

void HStylePaletteView::Select(int entry) {
  // Ignores a row out of range, which lets Fill pass on the -1 of an empty selection.
  if (entry < 0 || entry >= list_.GetItemCount()) return;
  list_.SetItemState(entry, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list_.EnsureVisible(entry, FALSE);
}

bool HStylePaletteView::AutoApply() const { return autoApply_.m_hWnd && autoApply_.GetCheck() == BST_CHECKED; }

// With auto apply on, a click in the list already applies the style, so the Apply button is
// disabled.
void HStylePaletteView::UpdateButtons() {
  if (apply_.m_hWnd) apply_.EnableWindow(!AutoApply());
}

// Emptying the list loses the selection, so the caller passes the row to select again. It is
// clamped to the last row: if row 4 of 5 was deleted, min(4, 3) selects row 3.
void HStylePaletteView::Fill(int selected) {
  list_.DeleteAllItems();
  for (int entry = 0; entry < EntryCount(); ++entry) list_.InsertItem(entry, Entry(entry).name, EntryImage(entry));
  Select(std::min(selected, EntryCount() - 1));
}

void HStylePaletteView::Reload(bool onlyWhenStale) {
  if (onlyWhenStale && !store_.IsStale()) return;
  // Taken before Fill empties the list. The selection is restored by position, not by name, so it
  // may land on another style if the file's order changed.
  const int selected = Selected();
  styles_ = store_.Read(frame_.SiteFolder());
  Fill(selected);
}

BOOL HStylePaletteView::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    // An automatic check box has already changed its state when this arrives, so UpdateButtons
    // sees the new one.
    case kHStyleAutoApplyBox: UpdateButtons(); return TRUE;
    case kHStyleApplyButton:
    case kHStyleApplyCommand: ApplySelected(); return TRUE;
    case kHStyleEditCommand: EditSelected(); return TRUE;
    case kHStyleDuplicateCommand: DuplicateSelected(); return TRUE;
    case kHStyleDeleteCommand:
    case kHStyleDeleteMenuCommand: DeleteSelected(); return TRUE;
    case kHStyleNewCommand:
    case kHStyleNewMenuCommand: NewFromSelection(); return TRUE;
    case kHStyleReloadCommand: Reload(false); return TRUE;
    default: return CWnd::OnCommand(wParam, lParam);
  }
}

BOOL HStylePaletteView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == static_cast<UINT_PTR>(kHStyleList)) {
    // A double click edits stored styles, not the clearing entries; a single click with auto apply
    // on applies either kind.
    if (header->code == NM_DBLCLK && Selected() >= 0 && !IsBuiltIn(Selected())) EditSelected();
    if (header->code == NM_CLICK && AutoApply() && Selected() >= 0) ApplySelected();
    if (header->code == NM_RCLICK) {
      POINT at{};
      ::GetCursorPos(&at);
      ShowContextMenu(at);
    }
  }
  return CWnd::OnNotify(wParam, lParam, result);
}

void HStylePaletteView::ShowContextMenu(POINT screen) {
  CMenu menu;
  if (!menu.LoadMenu(frame_.GetMenuName().GetString())) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  const int selected = Selected();
  // Edit, duplicate and delete need a stored style; Apply further down accepts the clearing
  // entries too.
  const UINT styleOnly = selected >= 0 && !IsBuiltIn(selected) ? MF_ENABLED : MF_GRAYED;
  for (const UINT id : {kHStyleEditCommand, kHStyleDuplicateCommand, kHStyleDeleteMenuCommand})
    popup->EnableMenuItem(id, MF_BYCOMMAND | styleOnly);
  popup->EnableMenuItem(kHStyleApplyCommand, MF_BYCOMMAND | (selected >= 0 ? MF_ENABLED : MF_GRAYED));
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// Called before the edit dialogs open, so that nobody fills one in for a file that can't be
// written. A file that doesn't exist yet, or whose attributes can't be read, counts as writable.
// For a read-only file the user is asked, and false means they declined or the attribute couldn't
// be removed.
bool HStylePaletteView::MayWriteFile() {
  const CString path = store_.WriteTarget(frame_.SiteFolder());
  const DWORD attributes = GetFileAttributes(path.GetString());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return true;
  CString message;
  FormatNumberedString(message, kMakeWritableText, path.GetString());
  CustomMessageDialog ask(message, LookupNumberedString(kMakeWritableButtonText),
                          LookupNumberedString(kLeaveReadOnlyButtonText), this, kCustomMessageTemplate);
  if (ask.DoModal() != IDOK) return false;
  // Removes just the read-only bit and keeps the rest: 0x21 becomes 0x20.
  return SetFileAttributes(path.GetString(), attributes & ~FILE_ATTRIBUTE_READONLY) != FALSE;
}

void HStylePaletteView::WriteAndReload(const std::vector<HStyle>& styles, int selected) {
  const HStyleStore::WriteOutcome outcome = store_.Write(frame_.SiteFolder(), styles);
  if (outcome == HStyleStore::WriteOutcome::kFailed) {
    CString message;
    FormatNumberedString(message, kWriteFailedText, store_.Path().GetString());
    AppMessageBox(this, message, MB_ICONEXCLAMATION, 0);
    // styles_ and the list are still unchanged here, because callers pass an edited copy.
    return;
  }
  // The styles were saved, only to another place, so the user is told and the reload goes ahead.
  if (outcome == HStyleStore::WriteOutcome::kWrittenToConfigurationInstead)
    AppMessageBox(this, LookupNumberedString(kSiteFolderFailedText), MB_ICONEXCLAMATION, 0);
  // Reads the file back instead of adopting the copy, so the panel shows what was really stored.
  styles_ = store_.Read(frame_.SiteFolder());
  Fill(selected);
}

// Changes the caller's style only on OK; after a cancel it is as it was.
bool HStylePaletteView::RunDialog(HStyle& style) {
  HStyleNewDialog dialog(this, style);
  if (dialog.DoModal() != IDOK) return false;
  style = dialog.Style();
  return true;
}

// Tries 1, 2, 3 and so on until no stored style has the name, so gaps are reused: with 1 and 3
// taken the result is number 2. The loop ends because the number is part of the text; a string
// without a place for it would repeat the same name forever once that is taken.
CString HStylePaletteView::NextNewName() const {
  for (int number = 1;; ++number) {
    CString name;
    FormatNumberedString(name, kNewStyleNameText, number);
    if (std::ranges::none_of(styles_, [&](const HStyle& style) { return style.name == name; })) return name;
  }
}

void HStylePaletteView::EditSelected() {
  const int selected = Selected();
  if (selected < 0 || IsBuiltIn(selected) || !MayWriteFile()) return;
  std::vector<HStyle> styles = styles_;
  // Refers into the copy, so the dialog's result lands there and styles_ stays intact if the write
  // fails.
  HStyle& style = styles[static_cast<std::size_t>(selected - kBuiltInCount)];
  if (RunDialog(style)) WriteAndReload(styles, selected);
}

void HStylePaletteView::DuplicateSelected() {
  const int selected = Selected();
  if (selected < 0 || IsBuiltIn(selected) || !MayWriteFile()) return;
  HStyle copy = Entry(selected);
  copy.name = NextNewName();
  if (!RunDialog(copy)) return;
  std::vector<HStyle> styles = styles_;
  styles.push_back(copy);
  // EntryCount() is evaluated before the reload, so the old count is exactly the row of the style
  // just appended.
  WriteAndReload(styles, EntryCount());
}

void HStylePaletteView::DeleteSelected() {
  const int selected = Selected();
  if (selected < 0 || IsBuiltIn(selected) || !MayWriteFile()) return;
  CString message;
  FormatLocalizedString(message, u"htmlStylesPanel/deleteWarning/text", Entry(selected).name.GetString());
  CorvelYesNoWarningDialog ask(
      u"HStyle Delete Warning", message, LookupLocalizedString(u"htmlStylesPanel/deleteWarning/yes"),
      LookupLocalizedString(u"htmlStylesPanel/deleteWarning/no"), kDeleteWarningTemplate, this, TRUE);
  // Any answer other than yes, closing the box included, keeps the style.
  if (ask.DoModal() != IDYES) return;
  std::vector<HStyle> styles = styles_;
  styles.erase(styles.begin() + (selected - kBuiltInCount));
  // The same row now holds the style that followed the deleted one; Fill steps back if it was the
  // last.
  WriteAndReload(styles, selected);
}

void HStylePaletteView::NewFromSelection() {
  if (!MayWriteFile()) return;
  CorvelDoc* page = ActivePage();
  // Without an active page the dialog starts from a default style.
  HStyle style = page ? HStyleFromSelection(*page) : HStyle();
  style.name = NextNewName();
  if (!RunDialog(style)) return;
  std::vector<HStyle> styles = styles_;
  styles.push_back(style);
  WriteAndReload(styles, EntryCount());
}

void HStylePaletteView::ApplySelected() {
  const int selected = Selected();
  CorvelDoc* page = ActivePage();
  // Beeps when no row is selected, no page is open or the style couldn't be applied. The order of
  // the tests keeps a null page from being dereferenced.
  if (selected < 0 || !page || !ApplyHStyle(*page, Entry(selected))) MessageBeep(MB_ICONEXCLAMATION);
}

// Registers a factory under the panel's id; no frame is created here.
void InstallHStylePanel() {
  RegisterPanelClass(kHStylePanelId, []() -> CFloaterFrame* { return new HStylePaletteFrame; });
}

void RemoveHStylePanel() { RegisterPanelClass(kHStylePanelId, nullptr); }
