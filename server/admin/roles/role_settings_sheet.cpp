/*
 * Lists a site's templates, then runs the modal sheet that edits one role. RunRoleSettingsSheet
 * refuses a missing site or settings object, a failed template listing and an unsupported access
 * type before it builds the sheet. The constructor copies the settings into a working object, and
 * OnInitDialog hands that one object to the pages, so their edits meet there. Only an accepted OK
 * copies it back; Cancel leaves the caller's object alone. The settings and the template list are
 * borrowed and must outlive the sheet.
 */
#include "server/admin/roles/role_settings_sheet.h"
#include "foundation/files/site_file_endings.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/win/system/message_box.h"
#include "server/admin/roles/role_dependent_files_page.h"
#include "server/admin/roles/role_editing_page.h"
#include "server/admin/roles/role_folder_access_page.h"
#include "server/admin/roles/role_general_page.h"
#include "server/admin/roles/role_new_documents_page.h"
#include "server/admin/roles/role_new_images_page.h"
#include "server/admin/roles/role_shared_assets_page.h"
#include "server/admin/roles/role_styles_fonts_page.h"

QuilloryGroupMasterPage::QuilloryGroupMasterPage(int siteIndex, CZAdminSettings* settings,
                                                 const std::vector<CString>* templates, int roleIndex)
    : CListSheetDialog(nullptr, false, kTemplate, true, kSheetTemplate),
      workingSettings(std::make_unique<CZAdminSettings>(false, CString())),
      settings(settings),
      siteIndex(siteIndex),
      site(CSites::Get().GetAt(siteIndex)),
      templates(templates),
      roleIndex(roleIndex) {
  if (site) siteURL = site->m_RootURL;
  if (settings) *workingSettings = *settings;
}

QuilloryGroupMasterPage::~QuilloryGroupMasterPage() {
  // The sheet deletes the pages while the working copy they edit still lives.
  if (m_hWnd) DestroyWindow();
}

CZAdminListPage* QuilloryGroupMasterPage::PageAt(int position) const {
  if (position < 0 || position >= static_cast<int>(pages.size())) return nullptr;
  return pages[static_cast<size_t>(position)];
}

BOOL QuilloryGroupMasterPage::OnInitDialog() {
  CZAdminSettings* working = workingSettings.get();
  // Static, so a page that holds on to the reference still has a live list after OnInitDialog
  // returns.
  static const std::vector<CString> kNoTemplates;
  pages = {new QuilloryGroupGeneralPage(working, roleIndex, siteIndex),
           new QuilloryGroupFolderAccessPage(working, roleIndex, siteIndex, siteURL),
           new QuilloryGroupEditingPage(working, roleIndex, siteIndex),
           new QuilloryGroupStylesFontsPage(working, roleIndex, siteIndex),
           new QuilloryGroupNewDocumentsPage(working, roleIndex, siteIndex, templates ? *templates : kNoTemplates),
           new QuilloryGroupNewImagesPage(working, roleIndex, siteIndex),
           new QuilloryGroupDependentFilesPage(working, roleIndex, siteIndex),
           new QuilloryGroupSharedAssetsPage(working, roleIndex, siteIndex)};
  // The list position equals the index in pages, which is what lets PageAt turn a position into a
  // page.
  for (size_t i = 0; i < pages.size(); ++i) InsertPage(static_cast<int>(i), pages[i]);
  const BOOL result = CListSheetDialog::OnInitDialog();
  SelectPageById(QuilloryGroupGeneralPage::kTemplate);
  CollapseButtonRow();
  // Creates the windows of pages not yet shown as well, so their controls can be read and filled
  // without a visit.
  Sheet().CreateAllPages();
  CString title;
  const CZGroupSettings* role = pages[0]->Role();
  FormatLocalizedString(title, u"QuilloristAdmin/StrPermissionsWindowTitle", role ? role->group_name : CString(),
                        site ? site->m_SiteName : CString());
  SetWindowText(title);
  return result;
}

void QuilloryGroupMasterPage::OnOK() {
  // A refused Apply returns before EndDialog, so the sheet stays open and the caller's settings
  // stay untouched.
  if (!Apply()) return;
  EndDialog(IDOK);
  if (settings) *settings = *workingSettings;
}

bool ListRoleSheetTemplates(CSiteInfo& site, std::vector<CString>& paths) {
  std::vector<QVVerIR::NetDirEntry> entries;
  try {
    CZSiteManager::GetInstance().ListFolder(site.m_RootURL + u"Templates/", kLocationLive, entries);
  } catch (const CZSiteManagerException& failure) {
    // A site without a Templates folder is no failure: paths stays empty and the sheet may still
    // open. A cancelled listing returns false without a message.
    if (failure.code == kSMNotFound) return true;
    if (failure.code != kSMCancelled && !failure.message.IsEmpty()) AfxMessageBox(failure.message, MB_OK | MB_ICONSTOP);
    return false;
  }
  for (const QVVerIR::NetDirEntry& entry : entries) {
    const CString path = CString(u"/Templates/") + CString(pl::FromUtf8(entry.name));
    CString lower = path;
    lower.MakeLower();
    // Lock files are dropped whatever their case: a path such as /Templates/news.tlt.LCK is
    // lowered first and then found to contain .lck.
    if (IsTemplateFileName(path) && lower.Find(u".lck") < 0) paths.push_back(path);
  }
  return true;
}

bool RunRoleSettingsSheet(int siteIndex, CZAdminSettings* settings, int roleIndex) {
  CSiteInfo* site = CSites::Get().GetAt(siteIndex);
  if (!site || !settings) return false;
  std::vector<CString> templates;
  if (!ListRoleSheetTemplates(*site, templates)) return false;
  switch (site->m_RemoteAccess.m_AccessType) {
    case kAccessFTP:
    case kAccessLocalFolder:
    case kAccessSFTP:
    case kAccessWebDAV: break;
    default: LocalizedMessageBox(u"QuilloristAdmin/WrongProtocolStr", MB_OK | MB_ICONSTOP); return false;
  }
  // The sheet keeps a pointer to the local template list, which outlives it because DoModal
  // returns before either goes out of scope.
  QuilloryGroupMasterPage sheet(siteIndex, settings, &templates, roleIndex);
  return sheet.DoModal() == IDOK;
}
