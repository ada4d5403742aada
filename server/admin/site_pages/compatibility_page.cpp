/*
 * Switches a site between being readable by this program version only and by older ones too. A
 * click on either radio button goes through OnCommand to SetCompatibility, which sets
 * read_vers_major in the shared settings and then renames quillory.xml in the site's _qv folder to
 * a backup, or a backup back to quillory.xml. CanActivate sets the buttons from that same settings
 * field.
 */
#include "server/admin/site_pages/compatibility_page.h"

#include <random>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "server/admin/settings_file/settings_store.h"

namespace {

constexpr char16_t kCompatibilityName[] = u"quillory.xml";
constexpr char16_t kBackupPrefix[] = u"quillory.xml-old";
constexpr char16_t kBackupSuffix[] = u".bak";

CString RandomBackupTag() {
  static std::mt19937_64 generator{std::random_device{}()};
  constexpr char16_t kDigits[] = u"0123456789abcdef";
  CString tag;
  std::uint64_t value = generator();
  // Takes the value four bits at a time, lowest first, so 64 random bits give 16 hex digits; a
  // value ending in 0x2F starts the tag with "f2".
  for (int i = 0; i < 16; ++i, value >>= 4) tag += kDigits[value & 0xF];
  return tag;
}

// from on the server becomes to on the server, by way of the local copy.
void MoveOnServer(CZSiteManager& manager, const CString& from, const CString& to) {
  // The live original is deleted last, so an exception from an earlier step leaves it in place on
  // the server.
  manager.CopyItem(from, from, kLocationLive, kLocationLocal, false, true, true);
  manager.CopyWithinLocation(from, to, kLocationLocal, false);
  manager.CopyItem(to, to, kLocationLocal, kLocationLive, false, true, true);
  manager.DeleteItem(from, kLocationLocal, false);
  manager.DeleteItem(from, kLocationLive, false);
}

}  // namespace

AdminPage_Compatibility::AdminPage_Compatibility(int siteIndex, CZAdminSettings* settings)
    : AdminListPage(kTemplate), siteIndex_(siteIndex), settings_(settings) {}

BOOL AdminPage_Compatibility::CanActivate() {
  const bool thisVersionOnly = settings_->read_vers_major == CZAdminSettings::kReadVersMajor;
  CheckDlgButton(kThisVersionOnlyRadio, thisVersionOnly ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kOlderVersionsRadio, thisVersionOnly ? BST_UNCHECKED : BST_CHECKED);
  return TRUE;
}

void AdminPage_Compatibility::SetCompatibility(bool thisVersionOnly) {
  const CSiteInfo* site = CSites::Get().GetAt(siteIndex_);
  if (!site) return;
  const CString folder = site->m_RootURL + u"_qv/";
  const CString file = folder + kCompatibilityName;
  CZSiteManager& manager = CZSiteManager::GetInstance();
  try {
    if (thisVersionOnly) {
      // Set before the server is asked anything, so the choice stands even when a call below
      // throws.
      settings_->read_vers_major = CZAdminSettings::kReadVersMajor;
      if (manager.ItemExists(file, kLocationLive))
        MoveOnServer(manager, file, folder + kBackupPrefix + RandomBackupTag() + kBackupSuffix);
      return;
    }
    settings_->read_vers_major = kOlderReadVersion;
    DeleteCompatibilityFile(siteIndex_);
    CString backup;
    // The tag in a backup's name is random and is not kept, so the backup is found by prefix and
    // suffix alone. Without one, nothing is moved back.
    if (manager.FindItemByAffixes(folder, kBackupPrefix, kBackupSuffix, backup, kLocationLive) && !backup.IsEmpty())
      MoveOnServer(manager, folder + backup, file);
  } catch (const CZSiteManagerException&) {
    // The files stay as far as they got; the choice itself is kept.
  }
}

BOOL AdminPage_Compatibility::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && (id == kOlderVersionsRadio || id == kThisVersionOnlyRadio)) {
    CheckDlgButton(kOlderVersionsRadio, id == kOlderVersionsRadio ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kThisVersionOnlyRadio, id == kThisVersionOnlyRadio ? BST_CHECKED : BST_UNCHECKED);
    SetCompatibility(id == kThisVersionOnlyRadio);
    return TRUE;
  }
  return AdminListPage::OnCommand(wParam, lParam);
}
