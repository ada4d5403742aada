/*
 * Has a local file copied into a site and hands back the link to the copy. LinkCopyOfOutsideFile
 * first finds out whether the file lies outside the site's root and only then goes on to
 * LinkCopyPlacedInSite. Exceptions from the placement end there, as a message box and a false
 * result.
 */
#include "shell/controls/choosers/outside_file_links.h"

#include "SiteManager/drafts/outside_files.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/fsm_exception.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_exception.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/choosers/file_urls.h"
#include "shell/controls/choosers/relative_links.h"

namespace {

// The text of the failure being handled while a file is placed in a site.
CString PlacementFailureText() {
  CString text;
  try {
    // Needs an exception in flight, so this function may only be called from a catch block; the
    // bare throw raises that exception again to sort it by type.
    throw;
  } catch (const FSMException& failure) {
    text = failure.message;
  } catch (const CZSiteManagerException& failure) {
    text = failure.message;
  } catch (CFileException* failure) {
    // Caught by pointer, so it is freed here; text stays empty and the general message below is
    // used.
    failure->Delete();
  }
  if (text.IsEmpty()) GetLocalizedString(text, u"workspace error handling/unspecified FSMException");
  return text;
}

}  // namespace

bool LinkCopyPlacedInSite(const CString& chosen, const CString& docFolderURL, CString& value) {
  CString link;
  try {
    link = LinkToCopyPlacedInSite(chosen, docFolderURL, GetLinkRelativeMode() == kRelativeToRoot);
  } catch (...) {
    AfxMessageBox(PlacementFailureText(), MB_OK | MB_ICONEXCLAMATION, 0);
    return false;
  }
  // An empty link still counts as success and leaves value as it was.
  if (!link.IsEmpty()) value = link;
  return true;
}

bool LinkCopyOfOutsideFile(const CString& localFile, const CString& pageAddress, const CString& siteRootURL,
                           CString& link) {
  const CString folder = pageAddress.Left(pageAddress.ReverseFind(u'/') + 1);
  CString fileURL;
  LocalPathToFileURL(localFile, fileURL);
  CString relative;
  if (MakeRelativeLinkPath(folder, siteRootURL, fileURL, relative, kRelativeToDocument, FALSE) != kLinkOutsideRoot)
    return true;
  return LinkCopyPlacedInSite(localFile, folder, link);
}
