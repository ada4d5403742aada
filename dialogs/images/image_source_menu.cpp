/*
 * Asks where an image should come from and runs the file chooser for the local case.
 */
#include "dialogs/images/image_source_menu.h"

#include "SiteFTP/definitions/working_online.h"
#include "engine/document/core/corvel_doc.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/menu.h"
#include "platform/menu/menu.h"
#include "shell/controls/choosers/browse_for_file_url.h"

namespace {

constexpr int kImageSourceBrowseKind = 1;

}  // namespace

UINT ChooseImageSource(CWnd* owner, CWnd* button, UINT onComputer, UINT onWebsite) {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, onComputer, LookupLocalizedString(u"page properties/images on my computer"));
  // The website entry stays visible but cannot be chosen while offline.
  menu.AppendMenu(MF_STRING | (IsWorkingOnline() ? 0 : MF_GRAYED), onWebsite,
                  LookupLocalizedString(u"page properties/images on website"));
  RECT place{};
  if (button) button->GetWindowRect(&place);
  // TPM_RETURNCMD makes the call return the chosen id instead of posting a command to the owner.
  return menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, place.left, place.bottom, owner);
}

bool BrowseImageOnComputer(CWnd* owner, CorvelDoc* page, CString& address) {
  // The incoming address is overwritten here, so it is lost even if the user cancels.
  address = ServiceLocalPathToURI(CString(u"~"));
  CString folder = page ? page->GetDocumentURL() : CString();
  folder = folder.Left(folder.ReverseFind(u'/') + 1);
  return BrowseForFileURL(owner, kImageSourceBrowseKind, folder.IsEmpty() ? CString(u"/") : folder, CString(),
                          CString(), address, 0, kBrowseUseLastFolder, 0, nullptr, TRUE, FALSE, FALSE, 0, FALSE) == 1;
}
