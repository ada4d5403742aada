/*
 * Runs the form panes that cover a frame's status bar and turns their button clicks into calls on
 * the bar. CreatePane makes the window and then runs OnInitialUpdate, which builds the toggle
 * button; until that has set initialised, the height is 0 and link text is dropped.
 * UpdateFromDraft gets its version through VersionToShow, which also sets the bar's details flag,
 * and prints it into the controls. A WM_SIZE leads to LayoutControls, where the overrides let the
 * base move the toggle button and then fit their own controls to the width.
 */
#include "shell/app/frames/status/status_panes.h"

#include <algorithm>

#include "foundation/drawing/ui_font_table.h"
#include "foundation/drawing/ui_look.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/strings/string_tables.h"
#include "images/store/stored_url_object.h"
#include "images/store/url_object_store.h"
#include "platform/base/system/show_window.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/messages/control_messages.h"
#include "shell/app/frames/status/cz_status_bar.h"
#include "shell/app/frames/status/draft_metadata.h"
#include "shell/app/frames/status/status_texts.h"

namespace {

// The toggle button's look: child, visible, tab stop, owner drawn.
constexpr DWORD kToggleButtonStyle = 0x5001000B;
// A COLORREF keeps red in its low byte, so 255 is pure red.
constexpr COLORREF kToggleKeyColour = 255;

// The last version of the page's message, when the details can show.
const DraftVersionView* ShownVersion(const CString& pageAddress, int workspaceState,
                                     const DraftMetadataView** message) {
  *message = GetDraftMetadataSource().FindForFile(pageAddress);
  // The null test has to come first, as the later ones read the message. The message is handed out
  // even when no version is, and the returned pointer points into its versions, so it is good only
  // while that list is unchanged.
  if (!*message || (*message)->versions.empty() || workspaceState == kWorkspaceBrowse) return nullptr;
  return &(*message)->versions.back();
}

// The first file marked primary wins; a version without one gives an empty title.
CString PrimaryTitle(const DraftVersionView& version) {
  for (const DraftFileView& file : version.files) {
    if (file.primary) return file.title;
  }
  return CString();
}

// The panes' background.
COLORREF PaneBackground() {
  UILook* look = GetUILook();
  return look != nullptr ? look->UIColors().panelBackground : ::GetSysColor(COLOR_BTNFACE);
}

}  // namespace

// WS_CHILD without WS_VISIBLE keeps the new pane hidden. OnInitialUpdate is virtual, so a derived
// pane sets its bold labels on this path too.
BOOL CZStatusPaneBase::CreatePane(CWnd* parent) {
  if (!Create(nullptr, nullptr, WS_CHILD, RECT{0, 0, 200, 22}, parent, 0xE900)) return FALSE;
  OnInitialUpdate();
  return TRUE;
}

void CZStatusPaneBase::OnInitialUpdate() {
  // A second call does nothing more, so the toggle button is created once.
  if (initialised) return;
  CWnd* link = GetDlgItem(static_cast<int>(kPaneLinkText));
  // The template's font stays unless a CJK language is set and the font table has a font to give.
  if (link != nullptr && GetUICJKLanguage() != 0)
    if (CFont* font = UIFontTable::Instance().GetFont(0, 0))
      link->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject));
  // The toggle button takes its placeholder's place; without its picture
  // the pane has none.
  if (CWnd* placeholder = GetDlgItem(static_cast<int>(kPaneTogglePlaceholder))) {
    // The rectangle is in pane coordinates, as a child window's Create needs it, so the dialog
    // template decides where the button sits and how large it is.
    const RECT place = ControlRect(kPaneTogglePlaceholder);
    placeholder->ShowWindow(SW_HIDE);
    CorvelURLObjectStore* store = GetURLObjectStore();
    StoredURLObject* image = store != nullptr ? store->GetResourceImage(ToggleImage(), kToggleKeyColour) : nullptr;
    // The button gets its own id, not the placeholder's, and OnCommand and ControlRect find it by
    // that id. If this fails, HasToggleButton stays false and the pane works on without it.
    if (image != nullptr && toggleButton_.Create(u"", kToggleButtonStyle, place, this, kPaneToggleButton)) {
      toggleButton_.SetButtonStyle(0);
      toggleButton_.SetImages(image, nullptr, nullptr, nullptr);
      toggleButton_.SetStateValue(1);
      toggleButton_.SetBackgroundColor(PaneBackground());
      toggleButton_.Invalidate();
      // The style includes visible, so the button is hidden here until VersionToShow or
      // ShowRestore shows it.
      toggleButton_.ShowWindow(SW_HIDE);
    }
    // Gives back the reference taken from the store, also when the button could not be created.
    if (image != nullptr) image->Release();
  }
  // Set last, so that a WM_SIZE arriving during the setup does not lay out a half-built pane.
  initialised = true;
}

void CZStatusPaneBase::BoldLabels(std::initializer_list<UINT> ids) {
  CFont* bold = UIFontTable::Instance().GetFont(0, kFontBold);
  if (bold == nullptr) return;
  for (UINT id : ids)
    if (CWnd* label = GetDlgItem(static_cast<int>(id)))
      label->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(bold->m_hObject), TRUE);
}

RECT CZStatusPaneBase::ControlRect(UINT id) const {
  RECT place{0, 0, 0, 0};
  CWnd* control = GetDlgItem(static_cast<int>(id));
  if (control == nullptr) return place;
  // GetWindowRect answers in screen coordinates; both corners are then mapped into the pane.
  control->GetWindowRect(&place);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

// Top and bottom stay as they are. For a control from 20 to 80, left 50 with right -1 moves it to
// 50..110, while left -1 with right 60 cuts it to 20..60.
void CZStatusPaneBase::PlaceControl(UINT id, int left, int right) {
  CWnd* control = GetDlgItem(static_cast<int>(id));
  if (control == nullptr) return;
  RECT place = ControlRect(id);
  if (left >= 0) {
    const int width = place.right - place.left;
    place.left = left;
    if (right < 0) place.right = left + width;
  }
  // A right edge before the left one gives width 0, not a negative width.
  if (right >= 0) place.right = std::max(right, static_cast<int>(place.left));
  control->MoveWindow(place.left, place.top, place.right - place.left, place.bottom - place.top);
}

int CZStatusPaneBase::GetPaneHeight() const {
  if (!initialised) return 0;
  return ControlRect(kPaneLinkText).bottom + 3;
}

void CZStatusPaneBase::SetLinkText(const CString& text) {
  if (!initialised) return;
  CWnd* link = GetDlgItem(static_cast<int>(kPaneLinkText));
  if (link == nullptr) return;
  link->SetWindowText(text);
  // Statics get an empty brush in WindowProc, so the pane has to erase this area itself or the
  // former text would show through the new one.
  const RECT place = ControlRect(kPaneLinkText);
  InvalidateRect(&place, TRUE);
}

CString CZStatusPaneBase::ControlText(UINT id) const {
  CString text;
  if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->GetWindowText(text);
  return text;
}

void CZStatusPaneBase::SetControlText(UINT id, const CString& text) {
  if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->SetWindowText(text);
}

bool CZStatusPaneBase::IsToggleButtonShown() const {
  // Reads the button's own style bit, so the answer can be true while the pane around it is
  // hidden.
  return HasToggleButton() && (toggleButton_.GetStyle() & WS_VISIBLE) != 0;
}

void CZStatusPaneBase::ShowToggleButton(bool show) {
  if (HasToggleButton()) toggleButton_.ShowWindow(show ? SW_SHOWNA : SW_HIDE);
}

void CZStatusPaneBase::LayoutControls(int width) {
  if (!HasToggleButton()) return;
  const RECT place = ControlRect(kPaneToggleButton);
  const int buttonWidth = place.right - place.left;
  // Keeps 9 pixels free at the right: at width 300 a button 16 wide starts at 300 - 9 - 16 = 275.
  toggleButton_.MoveWindow(width - 9 - buttonWidth, place.top, buttonWidth, place.bottom - place.top);
}

// Works from the width alone, so it holds whether or not the button has been moved yet. Without a
// button the result is width - 9.
int CZStatusPaneBase::ToggleLeft(int width) const {
  const RECT place = ControlRect(kPaneToggleButton);
  return width - 9 - (place.right - place.left);
}

LRESULT CZStatusPaneBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    RECT client;
    GetClientRect(&client);
    HBRUSH brush = ::CreateSolidBrush(PaneBackground());
    ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
    ::DeleteObject(brush);
    // A nonzero answer tells Windows that the background is already erased.
    return 1;
  }
  // The statics write on the pane's own background.
  if (message == WM_CTLCOLORSTATIC) {
    const auto dc = reinterpret_cast<HDC>(wParam);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    // The empty brush leaves the background that WM_ERASEBKGND painted.
    return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
  }
  // A pane is never the frame's active view.
  if (message == WM_MOUSEACTIVATE) return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
  const LRESULT result = CFormView::WindowProc(message, wParam, lParam);
  // The form view handles the size first; the low word of lParam is the new client width.
  if (message == WM_SIZE && initialised) LayoutControls(LOWORD(lParam));
  return result;
}

BOOL CZStatusPaneBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != kPaneDetailsButton || GetDlgItem(static_cast<int>(kPaneDetailsButton)) == nullptr)
    return CFormView::OnCommand(wParam, lParam);
  OpenDocumentTracking();
  return TRUE;
}

void CZStatusPaneBase::OpenDocumentTracking() {
  DraftMetadataSource& source = GetDraftMetadataSource();
  // Looks up the bar's current address, not the one last given to UpdateFromDraft.
  const DraftMetadataView* message = source.FindForFile(bar_->currentURL);
  if (message != nullptr && !message->versions.empty()) source.ShowDocumentTracking(bar_->currentURL);
}

void CZStatusPaneMinimized::ShowRestore(bool show) {
  // Set before the layout, which reads it to choose the link's right margin. The layout is called
  // by hand because the pane's size does not change here.
  restoreVisible = show;
  ShowToggleButton(show);
  RECT client;
  GetClientRect(&client);
  LayoutControls(client.right);
}

void CZStatusPaneMinimized::LayoutControls(int width) {
  CZStatusPaneBase::LayoutControls(width);
  // At width 400 the link text ends at 380 beside the restore button and at 390 without it.
  PlaceControl(kPaneLinkText, -1, width - (restoreVisible ? 20 : 10));
}

BOOL CZStatusPaneMinimized::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != kPaneToggleButton) return CZStatusPaneBase::OnCommand(wParam, lParam);
  bar_->Restore();
  return TRUE;
}

const DraftVersionView* CZStatusPaneBase::VersionToShow(const CString& pageAddress, const DraftMetadataView** message) {
  const DraftVersionView* version = ShownVersion(pageAddress, bar_->workspaceState, message);
  // Depends on the version alone: one without files still sets 1, although ClearDetails then
  // empties the fields and hides the toggle button again.
  bar_->detailsShown = version ? 1 : 0;
  if (version) ShowToggleButton(true);
  if (!version || version->files.empty()) {
    ClearDetails();
    return nullptr;
  }
  return version;
}

void CZStatusPaneDraft::OnInitialUpdate() {
  BoldLabels({kDraftLabelTo, kDraftLabelFrom, kDraftLabelSent});
  CZStatusPaneBase::OnInitialUpdate();
}

void CZStatusPaneDraft::LayoutControls(int width) {
  if (GetDlgItem(static_cast<int>(kDraftRecipient)) == nullptr) return;
  CZStatusPaneBase::LayoutControls(width);
  // At width 400 the left fields end at 190, the comment label starts at 200, and the comment runs
  // from 210 to 390.
  const int half = width / 2;
  PlaceControl(kPaneSeparator, -1, width - 5);
  PlaceControl(kDraftCommentLabel, half, -1);
  for (UINT id : {kDraftRecipient, kDraftSender, kDraftDateSent}) PlaceControl(id, -1, half - 10);
  PlaceControl(kPaneDetailsButton, half + 10, -1);
  PlaceControl(kDraftComment, half + 10, width - 10);
  PlaceControl(kPaneLinkText, -1, ToggleLeft(width) - 11);
}

void CZStatusPaneDraft::UpdateFromDraft(const CString& pageAddress) {
  const DraftMetadataView* message = nullptr;
  const DraftVersionView* version = VersionToShow(pageAddress, &message);
  // The fields are already cleared at this point, so nothing old stays on show.
  if (!version) return;
  SetControlText(kDraftRecipient, RecipientsText(pageAddress, version->recipientIds));
  SetControlText(kDraftSender, GetDraftMetadataSource().UserDisplayName(pageAddress, version->senderId));
  SetControlText(kDraftDateSent, ShortDateTime(version->sent));
  SetControlText(kDraftComment, DraftCommentText(version->comment));
}

void CZStatusPaneDraft::ClearDetails() {
  ShowToggleButton(false);
  for (UINT id : {kDraftRecipient, kDraftSender, kDraftDateSent, kDraftComment}) SetControlText(id, CString());
}

BOOL CZStatusPaneDraft::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != kPaneToggleButton) return CZStatusPaneBase::OnCommand(wParam, lParam);
  bar_->Collapse(kPaneDraft);
  return TRUE;
}

void CZStatusPaneTracking::OnInitialUpdate() {
  BoldLabels({kTrackingLabelPage, kTrackingLabelStatus});
  CZStatusPaneBase::OnInitialUpdate();
}

void CZStatusPaneTracking::LayoutControls(int width) {
  if (GetDlgItem(static_cast<int>(kTrackingTitle)) == nullptr) return;
  CZStatusPaneBase::LayoutControls(width);
  PlaceControl(kPaneSeparator, -1, width - 5);
  // With a toggle button 16 wide and a pane of 400, both fields end at 375 - 14 = 361.
  for (UINT id : {kTrackingTitle, kTrackingStatus}) PlaceControl(id, -1, ToggleLeft(width) - 14);
}

void CZStatusPaneTracking::UpdateFromDraft(const CString& pageAddress) {
  const DraftMetadataView* message = nullptr;
  const DraftVersionView* version = VersionToShow(pageAddress, &message);
  if (!version) return;
  DraftMetadataSource& source = GetDraftMetadataSource();
  const CString sender = source.UserDisplayName(pageAddress, version->senderId);
  const CString date = ShortDateTime(version->sent);
  // A draft in the edit state names the message's own recipient; otherwise the names come from the
  // last version's recipient list.
  const CString who = message->state == kDraftStateEdit ? source.UserDisplayName(pageAddress, message->recipientId)
                                                        : RecipientsText(pageAddress, version->recipientIds);
  CString status;
  // Either the workspace or the message being in edit is enough for the editing text, so who may
  // come from either source above.
  if (bar_->workspaceState == kWorkspaceEdit || message->state == kDraftStateEdit) {
    FormatLocalizedString(status, u"status/tracking editing", who);
  } else {
    FormatLocalizedString(status, u"status/tracking sent", sender, who, date);
  }
  SetControlText(kTrackingTitle, PrimaryTitle(*version));
  SetControlText(kTrackingStatus, status);
}

void CZStatusPaneTracking::ClearDetails() {
  ShowToggleButton(false);
  SetControlText(kTrackingTitle, CString());
  SetControlText(kTrackingStatus, CString());
}

BOOL CZStatusPaneTracking::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != kPaneToggleButton) return CZStatusPaneBase::OnCommand(wParam, lParam);
  bar_->Collapse(kPaneTracking);
  return TRUE;
}
