#include "dialogs/links/link_web_view.h"

#include <string>

#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/states/file_state_manager.h"
#include "dialogs/links/link_address_rules.h"
#include "dialogs/links/link_dialog_neighbours.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/strings/string_tables.h"
#include "images/store/url_object_store.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "server/admin/records/group_settings.h"
#include "server/admin/records/role_lookups.h"

using QVVerIR::URI;

namespace {

constexpr int kWebBrowseImage = 1026;
constexpr int kWebChooseImage = 1094;

CString TrimmedRight(CString text) {
  text.TrimRight();
  return text;
}

// The typed text in the address library's normal form, "http" assumed.
CString NormalWebAddress(const CString& text) {
  URI uri;
  // Empty text, or text the library cannot read as an address, is returned as it was typed.
  if (text.IsEmpty() || !URI::UnknownToURI(pl::ToUtf8(text.View()), uri, "http")) return text;
  return CString(pl::FromUtf8(uri.ToString()));
}

CString WebAddressFileName(const CString& address) {
  return CString(pl::FromUtf8(URI(pl::ToUtf8(address.View())).GetFilename()));
}

}  // namespace

BEGIN_MESSAGE_MAP(CZLinkWebAddressView, CZLinkPropertyView)
ON_COMMAND(CZLinkWebAddressView::kBrowse, OnBrowse)
ON_COMMAND(CZLinkWebAddressView::kChoose, OnChoose)
ON_CONTROL(EN_KILLFOCUS, CZLinkWebAddressView::kAddressBox, OnAddressLeft)
END_MESSAGE_MAP()

void CZLinkWebAddressView::SetUpButton(CButtonBitmapMasked& button, UINT id, int image, COLORREF mask,
                                       const char16_t* caption) {
  // If the dialog has no such control, the rest of the setup is skipped. A missing picture only
  // leaves the button without an image.
  if (!button.SubclassDlgItem(id, this)) return;
  CorvelURLObjectStore* store = GetURLObjectStore();
  if (CorvelURLObject* picture = store ? store->GetResourceImage(image, mask) : nullptr)
    button.SetImages(picture, nullptr, nullptr, nullptr);
  button.SetCaption(LookupLocalizedString(caption), 0);
  button.SetMargins(3, 0, 0, 0);
  button.DetectDialogParent(this);
  // Both buttons reach the server.
  button.EnableWindow(IsWorkingOnline());
}

BOOL CZLinkWebAddressView::InitPage() {
  const BOOL made = CZLinkPropertyView::InitPage();
  SetUpButton(browse_, kBrowse, kWebBrowseImage, 0xFFFFFF, u"link dialog/browse");
  SetUpButton(choose_, kChoose, kWebChooseImage, 0x0000FF, u"link dialog/choose");
  return made;
}

bool CZLinkWebAddressView::TakeAddress(const CString& address) {
  // An empty address leaves the box as it was. The answer is true either way, since this page can
  // hold any address as text.
  if (!address.IsEmpty()) {
    SetDlgItemText(kAddressBox, address);
    // Storing the address as well keeps a mere loss of focus from proposing it back to the dialog.
    storedAddress_ = address;
  }
  return true;
}

bool CZLinkWebAddressView::SetAnchorBase(const CString& address) {
  // An empty base does not erase the one set earlier.
  if (!address.IsEmpty()) anchorBase_ = address;
  return true;
}

void CZLinkWebAddressView::Commit() {
  const CString typed = BoxText(kAddressBox);
  // Unchanged text ends here, so a link text proposed from a browsed page's title is not replaced
  // when the box loses focus.
  if (typed == storedAddress_) return;
  const CString address = NormalWebAddress(TrimmedRight(typed));
  if (address != typed) SetDlgItemText(kAddressBox, address);
  // The stored copy takes the normalised form, the same text the box now shows; otherwise the next
  // loss of focus would treat it as a new entry.
  storedAddress_ = address;
  Propose(address, LinkTextForWebAddress(address), true);
  ShowPreview(address);
}

CString CZLinkWebAddressView::BrowseStart() const {
  CString start = BoxText(kAddressBox);
  const URI typed(pl::ToUtf8(start.View()));
  // Text typed without a scheme is not used as a start; the role's home page is tried in its
  // place.
  if (typed.GetScheme().empty() || std::string("javascript").starts_with(typed.GetScheme())) start.Empty();
  URI valid;
  if (start.IsEmpty() || start == u"http://" || !URI::UnknownToURI(pl::ToUtf8(start.View()), valid, "http")) {
    start.Empty();
    if (CZGroupSettings* role = GetCurrentGroupSettings()) start = role->GetHomePage(1);
  }
  // The home page may be missing or empty too, and the bare prefix is then the last choice.
  if (start.IsEmpty()) start = u"http://";
  return start;
}

void CZLinkWebAddressView::OnBrowse() {
  const auto browse = GetLinkDialogNeighbours().browseWeb;
  if (!browse) NoteEmptySlot("LinkDialogNeighbours.browseWeb", "the embedded browser dialog");
  CString address, title;
  // A missing dialog and a cancelled one end alike: the box, the stored address and the preview
  // stay untouched.
  if (!browse || !browse(this, LookupLocalizedString(u"link dialog/web browser dialog/title"),
                         LookupLocalizedString(u"link dialog/web browser dialog/label"), BrowseStart(), address, title))
    return;
  SetDlgItemText(kAddressBox, address);
  // Must match the box before focus moves on, or Commit would propose a link text made from the
  // address over the page's title.
  storedAddress_ = address;
  if (!title.IsEmpty()) Propose(address, title, true);
  ShowPreview(address);
}

void CZLinkWebAddressView::OnChoose() {
  const auto browse = GetLinkDialogNeighbours().browseRemoteFile;
  if (!browse) NoteEmptySlot("LinkDialogNeighbours.browseRemoteFile", "the server file browser");
  CString chosen;
  if (!browse || !browse(this, BoxText(kAddressBox), chosen)) return;
  SetDlgItemText(kAddressBox, chosen);
  storedAddress_ = chosen;
  // A server file brings no title, so its file name serves as the link text.
  Propose(chosen, WebAddressFileName(chosen), true);
  ShowPreview(chosen);
}

bool CZLinkWebAddressView::Activate() {
  if (CWnd* box = GetDlgItem(kAddressBox)) box->SetFocus();
  ShowPreview(GetLinkAddress());
  ClearDescription();
  return true;
}

bool CZLinkWebAddressView::Validate() {
  const CString address = BoxText(kAddressBox);
  if (!address.IsEmpty() && address != u"http://") {
    // GetLinkAddress reads the box itself, so the trimmed text has to be written back there to
    // take effect.
    SetDlgItemText(kAddressBox, TrimmedRight(address));
    return true;
  }
  LocalizedMessageBox(u"link dialog/web address mode/no url", 0);
  if (CWnd* box = GetDlgItem(kAddressBox)) box->SetFocus();
  return false;
}
