/*
 * Gives the link dialog's pages their shared behaviour: switching the common preview area and
 * broadcasting proposals to the dialog. The area shows either the thumbnail browser or a text with
 * its frame, and the functions here hide one side whenever they show the other. The controls
 * belong to the dialog and any of them may be null, so each is tested before use.
 */
#include "dialogs/links/link_property_view.h"

#include "SiteFTP/definitions/working_online.h"
#include "foundation/strings/string_tables.h"
#include "shell/app/thumbnails/thumbnail_browser_view.h"
#include "shell/controls/texts/static_hyperlink.h"

CZLinkPropertyView::CZLinkPropertyView(UINT pageId, const LinkPreviewControls& preview)
    : CPageView(pageId), pageId_(pageId), previewControls_(preview) {}

// The broadcasters detach their listeners as they go.
CZLinkPropertyView::~CZLinkPropertyView() = default;

bool CZLinkPropertyView::IsPreviewBusy() const {
  return previewControls_.preview && previewControls_.preview->GetState() == ThumbnailBrowserView::kLoading;
}

CString CZLinkPropertyView::GetPreviewAddress() const {
  return previewControls_.preview ? previewControls_.preview->CurrentURL() : CString();
}

// The text is set before it is shown, so the message of an earlier failure does not appear first.
void CZLinkPropertyView::ShowNoPreviewText(const CString& text) {
  if (previewControls_.noPreviewText) previewControls_.noPreviewText->SetWindowText(text);
  if (previewControls_.preview && previewControls_.preview->m_hWnd) previewControls_.preview->ShowWindow(SW_HIDE);
  if (previewControls_.noPreviewText) previewControls_.noPreviewText->ShowWindow(SW_SHOW);
  if (previewControls_.previewFrame) previewControls_.previewFrame->ShowWindow(SW_SHOW);
}

void CZLinkPropertyView::ShowNoPreview() {
  CString text;
  GetLocalizedString(text,
                     IsWorkingOnline() ? u"new doc dialog/no preview str" : u"new doc dialog/offline no preview str");
  ShowNoPreviewText(text);
}

void CZLinkPropertyView::ShowPreview(const CString& address) {
  if (!IsWorkingOnline() || address.IsEmpty() || address == u"http://") {
    ShowNoPreview();
    return;
  }
  ThumbnailBrowserView* view = previewControls_.preview;
  // The text and frame are hidden only after the browser accepts the address; a refusal falls
  // through to the bad-document text.
  if (view && view->m_hWnd && view->ShowURL(address)) {
    if (previewControls_.noPreviewText) previewControls_.noPreviewText->ShowWindow(SW_HIDE);
    if (previewControls_.previewFrame) previewControls_.previewFrame->ShowWindow(SW_HIDE);
    view->ShowWindow(SW_SHOW);
    return;
  }
  CString text;
  ShowNoPreviewText(GetLocalizedString(text, u"link dialog/bad document type"));
}

void CZLinkPropertyView::ClearDescription() {
  if (previewControls_.description && previewControls_.description->m_hWnd)
    previewControls_.description->SetLinkText(u" ");
}

void CZLinkPropertyView::Propose(const CString& address, const CString& linkText, bool hasAddress) {
  // The message lives only for the broadcast, so a listener must copy whatever it wants to keep.
  const ChangeMsg message{address, linkText, hasAddress};
  changes.Broadcast(this, message);
}

void CZLinkPropertyView::BroadcastEnableOK(bool enable) {
  const EnableOKMsg message{enable};
  enableOK.Broadcast(this, message);
}

bool CZLinkPropertyView::FocusAndSelectAll(UINT boxId) {
  CWnd* box = GetDlgItem(boxId);
  // A missing or disabled box gives false, and the focus stays where it was.
  if (!box || !box->IsWindowEnabled()) return false;
  box->SetFocus();
  box->SendMessage(EM_SETSEL, 0, -1);
  return true;
}

CString CZLinkPropertyView::BoxText(UINT boxId) const {
  CString text;
  // A missing box reads the same as an empty one.
  if (CWnd* box = GetDlgItem(boxId)) box->GetWindowText(text);
  return text;
}
