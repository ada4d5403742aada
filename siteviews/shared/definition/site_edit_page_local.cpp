/*
 * Edits a site's name, local root, images folder, web address and two cache and refresh switches.
 * Values are copied from the working definition into members, exchanged with the controls and
 * written back by SaveToSite() when the page was changed. Some edits reach the working definition
 * sooner: a browsed folder, and a typed images folder that lies inside the local root. The images
 * folder is judged against the root held in the working definition, so the root has to be stored
 * there first.
 */
#include "siteviews/shared/definition/site_edit_page_local.h"

#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "siteviews/shared/definition/definition_edits.h"
#include "siteviews/shared/definition/definition_validators.h"
#include "siteviews/shared/definition/folder_browse_button.h"
#include "siteviews/shared/definition/site_definition.h"
#include "siteviews/shared/definition/site_edit_sheet.h"

namespace {

CString WithTrailingSeparator(CString text, char16_t separator) {
  if (!text.IsEmpty() && text[text.GetLength() - 1] != separator) text += separator;
  return text;
}

CString LocalPageText(const CWnd& control) {
  CString text;
  control.GetWindowText(text);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(SiteEditPageLocal, SiteEditPage)
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

SiteEditPageLocal::SiteEditPageLocal(SiteEditSheet& sheet)
    : SiteEditPage(kLocalFolderPageTemplate, sheet), siteIndex_(definition_.siteIndex) {
  // Fills the members before any control exists. Inside a constructor the call runs this class's
  // version, even if a derived class overrides it.
  LoadFromSite();
}

void SiteEditPageLocal::LoadFromSite() {
  const CSiteInfo& site = definition_.site;
  name_ = site.m_SiteName;
  localRoot_ = site.m_LocalDirectory;
  imagesFolder_ = site.m_ImageDirectory;
  webAddress_ = site.m_RootURL;
  useCache_ = site.m_UseCache ? TRUE : FALSE;
  refreshAutomatically_ = site.m_RefreshRemote ? TRUE : FALSE;
}

bool SiteEditPageLocal::SaveToSite() {
  if (!IsChanged()) return false;
  CSiteInfo& site = definition_.site;
  site.m_SiteName = name_;
  // Has to come before the images folder is tested below, since IsInsideLocalRoot() reads the root
  // from here and not from localRoot_.
  site.m_LocalDirectory = localRoot_;
  site.m_RootURL = webAddress_;
  site.m_UseCache = useCache_ != FALSE;
  site.m_RefreshRemote = refreshAutomatically_ != FALSE;
  // An empty folder is accepted and clears the setting. One outside the root is skipped, and the
  // site keeps the images folder it had.
  if (imagesFolder_.IsEmpty() || IsInsideLocalRoot(imagesFolder_)) site.m_ImageDirectory = imagesFolder_;
  if (site.m_LocalDirectory.IsEmpty() || site.m_LocalDirectory[site.m_LocalDirectory.GetLength() - 1] != u'\\')
    site.m_LocalDirectory += u'\\';
  site.m_RootURL = WithTrailingSeparator(site.m_RootURL, u'/');
  ClearChanged();
  return true;
}

bool SiteEditPageLocal::IsInsideLocalRoot(const CString& path) const {
  if (path.IsEmpty()) return false;
  const CString& root = definition_.site.m_LocalDirectory;
  // Keeps everything up to the last backslash: "C:\work\shop\" stays whole. With no backslash
  // ReverseFind() gives -1, so Left(0) leaves an empty folder.
  const CString folder = root.Left(root.ReverseFind(u'\\') + 1);
  return FolderExists(folder) && IsFolderInside(path, folder);
}

void SiteEditPageLocal::DoDataExchange(CDataExchange* pDX) {
  SiteEditPage::DoDataExchange(pDX);
  DDX_Control(pDX, kSiteNameEdit, nameEdit_);
  DDX_Control(pDX, kLocalRootEdit, localRootEdit_);
  DDX_Control(pDX, kImagesFolderEdit, imagesEdit_);
  DDX_Control(pDX, kWebAddressEdit, addressEdit_);
  DDX_Control(pDX, kBrowseLocalRootButton, browseRoot_);
  DDX_Control(pDX, kBrowseImagesButton, browseImages_);
  DDX_Control(pDX, kUseCacheBox, cacheBox_);
  DDX_Control(pDX, kRefreshLocalBox, refreshBox_);
  DDX_Text(pDX, kWebAddressEdit, webAddress_);
  DDX_Text(pDX, kSiteNameEdit, name_);
  // Checks directly follow the exchange of their field, because validation in this style reports
  // against the control that was exchanged last.
  ValidateNotEmpty(pDX, name_, kEmptySiteNameText);
  ValidateSiteName(pDX, name_, siteIndex_);
  DDX_Text(pDX, kLocalRootEdit, localRoot_);
  ValidateNotEmpty(pDX, localRoot_, kEmptyLocalRootText);
  CheckLocalRootConflict(pDX, localRoot_, siteIndex_);
  WarnHomePageOutsideRoot(pDX, localRoot_, definition_.site.m_HomePage);
  DDX_Text(pDX, kImagesFolderEdit, imagesFolder_);
  // Only a warning: the folder is left out when the page is saved.
  if (pDX->m_bSaveAndValidate && !imagesFolder_.IsEmpty() && !IsInsideLocalRoot(imagesFolder_))
    AfxMessageBox(LookupNumberedString(kImagesOutsideRootText), MB_OK);
}

void SiteEditPageLocal::PrepareControls() {
  ThemeCheckBoxes({&cacheBox_, &refreshBox_});
  ShowFolderBrowsePictures(browseRoot_);
  ShowFolderBrowsePictures(browseImages_);
  // The two switches have no DDX_Check, so their marks are set here and OnCommand() reads them
  // back on each click.
  cacheBox_.SetCheck(useCache_ ? BST_CHECKED : BST_UNCHECKED);
  refreshBox_.SetCheck(refreshAutomatically_ ? BST_CHECKED : BST_UNCHECKED);
}

BOOL SiteEditPageLocal::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Text set by the program also raises EN_CHANGE. Without this test, filling the boxes would mark
  // the page as changed.
  if (code == EN_CHANGE && IsUserChange()) {
    switch (id) {
      case kSiteNameEdit:
        OnSiteNameEdited(definition_, nameEdit_, name_);
        // The title is built from name_, so the edit is handled first.
        sheet_.UpdateTitle(name_);
        break;
      case kImagesFolderEdit: OnImagesFolderEdited(); break;
      case kLocalRootEdit:
      // These two are just marked as changed; their text is picked up by the next data exchange.
      case kWebAddressEdit: break;
      // Returns before MarkChanged(), so controls this page does not handle leave its state alone.
      default: return SiteEditPage::OnCommand(wParam, lParam);
    }
    MarkChanged();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kBrowseLocalRootButton: OnBrowseLocalRoot(); break;
      case kBrowseImagesButton: OnBrowseImagesFolder(); break;
      case kUseCacheBox: useCache_ = cacheBox_.GetCheck() == BST_CHECKED; break;
      case kRefreshLocalBox: refreshAutomatically_ = refreshBox_.GetCheck() == BST_CHECKED; break;
      default: return SiteEditPage::OnCommand(wParam, lParam);
    }
    MarkChanged();
    return TRUE;
  }
  return SiteEditPage::OnCommand(wParam, lParam);
}

void SiteEditPageLocal::OnImagesFolderEdited() {
  // The separator is added before the test, so the stored folder has it too. While a path is half
  // typed and not inside the root, the last accepted folder stays in place.
  const CString folder = WithTrailingSeparator(LocalPageText(imagesEdit_), u'\\');
  if (!IsInsideLocalRoot(folder)) return;
  imagesFolder_ = folder;
  definition_.site.m_ImageDirectory = folder;
}

void SiteEditPageLocal::OnBrowseLocalRoot() {
  CString title;
  FormatNumberedString(title, kLocalRootPickerTitleText, name_.GetString());
  definition_.pickerOwner = this;
  BrowseLocalFolder(definition_, title, localRoot_, localRootEdit_);
  // Stored at once, so that a later check of the images folder uses the new root without waiting
  // for a save.
  definition_.site.m_LocalDirectory = localRoot_;
}

void SiteEditPageLocal::OnBrowseImagesFolder() {
  CString title;
  FormatNumberedString(title, kImagesPickerTitleText, name_.GetString());
  definition_.pickerOwner = this;
  BrowseLocalFolder(definition_, title, imagesFolder_, imagesEdit_);
  definition_.site.m_ImageDirectory = imagesFolder_;
}

void SiteEditPageLocal::OnSetFocus(CWnd* oldFocus) {
  SiteEditPage::OnSetFocus(oldFocus);
  // Comes after the base handler so that the focus ends on the name box. SetSel(0, -1) then
  // selects the whole name, and typing replaces it.
  nameEdit_.SetFocus();
  nameEdit_.SetSel(0, -1);
}
