#include "shell/app/frames/status/status_panes.h"

#include <algorithm>

#include "foundation/strings/string_tables.h"
#include "platform/win/windows/show_window.h"
#include "shell/app/frames/status/cz_status_bar.h"
#include "shell/app/frames/status/draft_metadata.h"
#include "shell/app/frames/status/status_texts.h"

namespace {

constexpr int kLineHeight = 16;
constexpr int kTopMargin = 3;
constexpr int kButtonWidth = 16;
constexpr int kDetailsButtonWidth = 48;
constexpr UINT kStaticStyle = WS_CHILD | WS_VISIBLE;

// The last version of the page's message, when the details can show.
const DraftVersion* ShownVersion(const CString& pageAddress, int workspaceState, const DraftMetadata** message) {
  *message = GetDraftMetadataSource().FindForFile(pageAddress);
  if (!*message || (*message)->versions.empty() || workspaceState == kWorkspaceBrowse) return nullptr;
  return &(*message)->versions.back();
}

CString PrimaryTitle(const DraftVersion& version) {
  for (const DraftFile& file : version.files) {
    if (file.primary) return file.title;
  }
  return CString();
}

}  // namespace

BOOL CZStatusPaneBase::CreatePane(CWnd* parent) {
  if (!Create(nullptr, nullptr, WS_CHILD, RECT{0, 0, 200, 22}, parent, 0xE900)) return FALSE;
  CreateDetails();
  CreateLine(linkText_, kPaneLinkText, DetailLines());
  toggleButton_.Create(u"", WS_CHILD | WS_TABSTOP, RECT{0, 0, kButtonWidth, kLineHeight}, this, kPaneToggleButton);
  if (DetailLines() > 0)
    detailsButton_.Create(LookupLocalizedString(u"status/details"), WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                          RECT{0, 0, kDetailsButtonWidth, kLineHeight}, this, kPaneDetailsButton);
  initialised = true;
  return TRUE;
}

void CZStatusPaneBase::CreateLine(CStatic& control, UINT id, int line) {
  const int top = kTopMargin + line * kLineHeight;
  control.Create(u"", kStaticStyle, RECT{4, top, 196, top + kLineHeight}, this, id);
}

int CZStatusPaneBase::GetPaneHeight() const {
  if (!initialised) return 0;
  RECT link;
  linkText_.GetWindowRect(&link);
  POINT bottom{0, link.bottom};
  ScreenToClient(&bottom);
  return bottom.y + 3;
}

void CZStatusPaneBase::SetLinkText(const CString& text) {
  if (!initialised) return;
  linkText_.SetWindowText(text);
  linkText_.Invalidate();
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
  return ::IsWindow(toggleButton_.m_hWnd) && (toggleButton_.GetStyle() & WS_VISIBLE) != 0;
}

void CZStatusPaneBase::ShowToggleButton(bool show) {
  if (::IsWindow(toggleButton_.m_hWnd)) toggleButton_.ShowWindow(show ? SW_SHOWNA : SW_HIDE);
}

void CZStatusPaneBase::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (!initialised) return;
  // The lines take the width; the button stands at the right of the last.
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT place;
    ::GetWindowRect(child, &place);
    POINT topLeft{place.left, place.top};
    ScreenToClient(&topLeft);
    if (child == toggleButton_.m_hWnd) {
      ::MoveWindow(child, cx - kButtonWidth - 2, kTopMargin, kButtonWidth, kLineHeight, TRUE);
    } else if (child == detailsButton_.m_hWnd) {
      // Under the toggle button, at the right of the second line.
      ::MoveWindow(child, cx - kDetailsButtonWidth - 2, kTopMargin + kLineHeight, kDetailsButtonWidth, kLineHeight,
                   TRUE);
    } else {
      ::MoveWindow(child, 4, topLeft.y, std::max(0, cx - kButtonWidth - 10), kLineHeight, TRUE);
    }
  }
}

BOOL CZStatusPaneBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != kPaneDetailsButton || !::IsWindow(detailsButton_.m_hWnd))
    return CWnd::OnCommand(wParam, lParam);
  OpenDocumentTracking();
  return TRUE;
}

void CZStatusPaneBase::OpenDocumentTracking() {
  DraftMetadataSource& source = GetDraftMetadataSource();
  const DraftMetadata* message = source.FindForFile(bar_->currentURL);
  if (message != nullptr && !message->versions.empty()) source.ShowDocumentTracking(bar_->currentURL);
}

void CZStatusPaneMinimized::ShowRestore(bool show) {
  restoreVisible = show;
  ShowToggleButton(show);
}

BOOL CZStatusPaneMinimized::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != kPaneToggleButton) return CZStatusPaneBase::OnCommand(wParam, lParam);
  bar_->Restore();
  return TRUE;
}

const DraftVersion* CZStatusPaneBase::VersionToShow(const CString& pageAddress, const DraftMetadata** message) {
  const DraftVersion* version = ShownVersion(pageAddress, bar_->workspaceState, message);
  bar_->detailsShown = version ? 1 : 0;
  if (version) ShowToggleButton(true);
  if (!version || version->files.empty()) {
    ClearDetails();
    return nullptr;
  }
  return version;
}

void CZStatusPaneDraft::CreateDetails() {
  CreateLine(recipient_, kDraftRecipient, 0);
  CreateLine(sender_, kDraftSender, 1);
  CreateLine(date_, kDraftDateSent, 2);
  CreateLine(comment_, kDraftComment, 3);
}

void CZStatusPaneDraft::UpdateFromDraft(const CString& pageAddress) {
  const DraftMetadata* message = nullptr;
  const DraftVersion* version = VersionToShow(pageAddress, &message);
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

void CZStatusPaneTracking::CreateDetails() {
  CreateLine(title_, kTrackingTitle, 0);
  CreateLine(status_, kTrackingStatus, 1);
}

void CZStatusPaneTracking::UpdateFromDraft(const CString& pageAddress) {
  const DraftMetadata* message = nullptr;
  const DraftVersion* version = VersionToShow(pageAddress, &message);
  if (!version) return;
  DraftMetadataSource& source = GetDraftMetadataSource();
  const CString sender = source.UserDisplayName(pageAddress, version->senderId);
  const CString date = ShortDateTime(version->sent);
  const CString who = message->state == kDraftStateEdit ? source.UserDisplayName(pageAddress, message->recipientId)
                                                        : RecipientsText(pageAddress, version->recipientIds);
  CString status;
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
