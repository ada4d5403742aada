/*
 * Stores a site's settings in a local file first and then copies that file to the server, because
 * SendToServer gives one address and only changes the location. WriteSiteSettings is the centre:
 * it installs the new settings in the site, since WriteLocalSettingsFile takes its text from the
 * installed object, then uploads, and on failure installs the former settings again.
 * CreateSiteSettingsFile prepares the first settings and a file name and then goes the same way.
 * Removal works in the other order, deleting the files before the defaults are installed.
 */
#include "server/admin/settings_file/settings_store.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "SiteFTP/definitions/files/whole_file.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/guard/guard_page.h"
#include "SiteManager/site_manager.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "server/admin/admin_neighbours.h"
#include "server/admin/records/initial_settings.h"
#include "server/admin/settings_file/settings_file_places.h"
#include "server/admin/settings_file/settings_install.h"
#include "shell/dialogs/progress/wait_cursor.h"

namespace {

constexpr char16_t kRobotsFileName[] = u"robots.txt";
constexpr char16_t kCompatibilityRoleName[] = u"TLCompatibility";

// A local file's bytes and time, kept to put back after a failed store.
struct KeptFile {
  // Tells an empty file, which Restore writes again, from a missing one, which it removes.
  bool existed = false;
  std::string bytes;
  std::filesystem::file_time_type written;
};

bool NativePath(const CString& path, std::string& native) {
  return !path.IsEmpty() && pl::ToNative(path.View(), pl::PathLookup::kCreate, native) == 0;
}

KeptFile Keep(const std::string& native) {
  KeptFile kept;
  std::error_code error;
  if (!std::filesystem::is_regular_file(native, error)) return kept;
  std::ifstream in(native, std::ios::binary);
  kept.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  kept.written = std::filesystem::last_write_time(native, error);
  kept.existed = in.good() || in.eof();
  return kept;
}

bool WriteUtf8(const CString& path, const CString& text) {
  std::string native;
  return NativePath(path, native) && WriteWholeNativeFile(native, pl::ToUtf8(text.View()));
}

void Restore(const std::string& native, const KeptFile& kept) {
  std::error_code error;
  if (!kept.existed) {
    std::filesystem::remove(native, error);
    return;
  }
  // The time goes last because writing the bytes stamps the file anew.
  if (WriteWholeNativeFile(native, kept.bytes)) std::filesystem::last_write_time(native, kept.written, error);
}

// The site manager's failures answer false here; whoever asked shows what
// went wrong.
template <class Operation>
bool Succeeds(Operation operation) {
  // Only CZSiteManagerException becomes false; any other exception passes on to the caller.
  try {
    return operation();
  } catch (const CZSiteManagerException&) {
    return false;
  }
}

bool SendToServer(const CString& address) {
  return Succeeds([&] {
    // The same address names both ends, so the file must already lie in the local copy before this
    // is called.
    return CZSiteManager::GetInstance().CopyItem(address, address, kLocationLocal, kLocationLive, false, true, false) !=
           0;
  });
}

CZAdminSettings* SettingsOf(CSiteInfo* site) {
  // Null for a missing site, for a site without settings and for settings of another class, so
  // callers need to test only one pointer.
  return site ? dynamic_cast<CZAdminSettings*>(site->m_pAdminSettings.get()) : nullptr;
}

bool IsTutorialSite(const CSiteInfo& site) {
  const AdminNeighbours& neighbours = GetAdminNeighbours();
  // The hook may be unset; then no site counts as the tutorial site.
  return neighbours.isTutorialSite && neighbours.isTutorialSite(site);
}

// False when the administrator did not agree to replace a server copy
// written after the expected time, or the time could not be read.
bool ServerCopyMayBeReplaced(CSiteInfo& site, int64_t expected) {
  CString address;
  site.GetHubFileURL(address);
  int64_t written = 0;
  try {
    // The cursor ends with the try block, before the message box can appear.
    WaitCursor busy;
    if (!CZSiteManager::GetInstance().GetModificationTime(address, kLocationLive, written)) return true;
  } catch (const CZSiteManagerException&) {
    return false;
  }
  // With an expected time of 1000, a copy written at 990 or 1000 is replaced without a question;
  // one written at 1120 brings up the box, and only OK lets the store go on.
  return written <= expected ||
         LocalizedMessageBox(u"AdminDialog/changed before write", MB_OKCANCEL | MB_ICONSTOP) == IDOK;
}

void ShowStoreFailure(bool localWritten) {
  CString title;
  GetLocalizedString(title, u"app/title");
  LocalizedMessageBoxFormat(
      localWritten ? u"AdminDialog/write hub remote failed" : u"AdminDialog/write hub local failed",
      MB_OK | MB_ICONSTOP, title);
}

}  // namespace

bool WriteLocalSettingsFile(int siteIndex) {
  CSiteInfo* site = CSites::Get().GetAt(siteIndex);
  const CZAdminSettings* settings = SettingsOf(site);
  CString path, text;
  // The file is opened for writing only after WriteXML succeeded, so settings it refuses leave the
  // old local copy as it was.
  if (!settings || !GetLocalSettingsPath(site, path) || !settings->WriteXML(text, true)) return false;
  return WriteUtf8(path, text);
}

bool UploadSiteSettings(int siteIndex) {
  CString address;
  GetSettingsFileURLByIndex(siteIndex, address);
  if (address.IsEmpty()) return false;
  WaitCursor busy;
  return SendToServer(address);
}

bool WriteSiteSettings(int siteIndex, std::unique_ptr<CZAdminSettings> settings,
                       std::optional<int64_t> expectedServerTime) {
  CSiteInfo* site = CSites::Get().GetAt(siteIndex);
  if (!site || !settings) return false;
  // Asked before anything changes: a refusal leaves the installed settings and both files alone,
  // and no store failure is shown.
  if (expectedServerTime && !ServerCopyMayBeReplaced(*site, *expectedServerTime)) return false;
  // If the site has no settings of this class, the object made here is what a failure installs.
  auto kept = std::make_unique<CZAdminSettings>(true, site->GetRootURL());
  if (const CZAdminSettings* current = SettingsOf(site)) *kept = *current;
  // Read now, because settings is given away on the next line.
  const bool compatible = settings->read_vers_major == 5;
  InstallSiteSettings(*site, std::move(settings));

  CString path;
  std::string native;
  const bool hasPath = GetLocalSettingsPath(site, path) && NativePath(path, native);
  // Taken before the local write, which replaces both the bytes and the time.
  const KeptFile former = hasPath ? Keep(native) : KeptFile();
  // Each step runs only if the one before it succeeded. The failure branch uses written twice: to
  // decide whether the local file is put back and to choose the message.
  const bool written = hasPath && WriteLocalSettingsFile(siteIndex);
  bool stored = written && UploadSiteSettings(siteIndex);
  // A failed compatibility file fails the whole store. Settings with a read_vers_major of 4, for
  // example, skip this step.
  if (stored && compatible) {
    WaitCursor busy;
    stored = WriteCompatibilityFile(siteIndex);
  }
  if (stored) return true;
  // The local copy is what an offline start reads: it must not hold
  // settings the server never got.
  if (written) Restore(native, former);
  InstallSiteSettings(*site, std::move(kept));
  ShowStoreFailure(written);
  return false;
}

bool WriteCompatibilityFile(int siteIndex) {
  CSiteInfo* site = CSites::Get().GetAt(siteIndex);
  const CZAdminSettings* current = SettingsOf(site);
  if (!current || site->m_LocalDirectory.IsEmpty()) return false;
  // A separate object with a single named role, since WriteXML refuses settings without roles and
  // roles without a name. Of the site's current settings only revision_history_levels is carried
  // over.
  CZAdminSettings compatibility(false, site->GetRootURL());
  auto role = std::make_unique<CZGroupSettings>(false);
  role->SetName(kCompatibilityRoleName);
  compatibility.roles.push_back(std::move(role));
  compatibility.revision_history_levels = current->revision_history_levels;
  CString text;
  if (!compatibility.WriteXML(text, true)) return false;
  // No separator is added, so m_LocalDirectory is expected to end in one, as the root URL is
  // below.
  const CString folder = site->m_LocalDirectory + kReservedFolder;
  if (!WriteUtf8(folder + u"\\" + kCompatibilityFileName, text)) return false;
  return SendToServer(site->GetRootURL() + kReservedFolder + u"/" + kCompatibilityFileName);
}

bool DeleteCompatibilityFile(int siteIndex) {
  const CSiteInfo* site = CSites::Get().GetAt(siteIndex);
  if (!site) return false;
  return DeleteFromBothLocations(site->GetRootURL() + kReservedFolder + u"/" + kCompatibilityFileName);
}

bool DeleteFromBothLocations(const CString& address) {
  CZSiteManager& sites = CZSiteManager::GetInstance();
  return Succeeds([&] {
    // With nothing on the server the answer is true at once, and a local copy is not looked for.
    if (!sites.ItemExists(address, kLocationLive)) return true;
    CSiteInfo* site = sites.GetSiteForURL(address);
    // A WebDAV server refuses to delete a locked file, so the lock under the site's check-out name
    // is released first. The result of the unlock is not looked at.
    if (site && site->m_RemoteAccess.m_AccessType == kAccessWebDAV) {
      CString owner;
      site->GetCheckOutName(owner);
      sites.UnlockItem(address, kLocationLive, owner, false);
    }
    const bool hadLocalCopy = sites.ItemExists(address, kLocationLocal) != 0;
    // The server's copy goes first; if that fails, the local one stays.
    if (!sites.DeleteItem(address, kLocationLive, false)) return false;
    return !hadLocalCopy || sites.DeleteItem(address, kLocationLocal, false) != 0;
  });
}

bool RemoveSiteSettings(int siteIndex) {
  CSiteInfo* site = CSites::Get().GetAt(siteIndex);
  CString address;
  GetSettingsFileURLByIndex(siteIndex, address);
  if (!site || address.IsEmpty() || !DeleteFromBothLocations(address)) return false;
  InstallSiteSettings(*site, MakeDefaultAdminSettings(site->GetRootURL()));
  // Emptied so that CreateSiteSettingsFile makes a new name the next time.
  site->m_HubFileName.Empty();
  return true;
}

bool WriteRobotsFile(int siteIndex) {
  CSiteInfo* site = CSites::Get().GetAt(siteIndex);
  if (!site || site->m_LocalDirectory.IsEmpty()) return false;
  const CString address = site->GetRootURL() + kRobotsFileName;
  // Not done through Succeeds, because a failed question and a missing file need different
  // answers: the first returns false, the second goes on to write.
  int onServer = 0;
  try {
    onServer = CZSiteManager::GetInstance().ItemExists(address, kLocationLive);
  } catch (const CZSiteManagerException&) {
    return false;
  }
  // The site's own robots file is never replaced.
  if (onServer) return true;
  const CString text = CString(u"User-agent: *\r\n") + u"Disallow: /" + kReservedFolder + u"/\r\n" +
                       u"Disallow: /_notes/\r\n" + u"Disallow: /_baks/\r\n" + u"Disallow: /QVWIP/\r\n" + u"\r\n" +
                       u"User-agent: googlebot\r\n" + u"Disallow: *.qsi\r\n";
  if (!WriteUtf8(site->m_LocalDirectory + kRobotsFileName, text)) return false;
  return SendToServer(address);
}

bool CreateSiteSettingsFile(bool makeDefaults, int siteIndex, const unsigned char passwordDigest[16],
                            const CString& salt) {
  CSiteInfo* site = CSites::Get().GetAt(siteIndex);
  if (!site) return false;
  const bool tutorial = IsTutorialSite(*site);
  // The tutorial site gets index.html whatever its settings say; another site keeps the page its
  // settings name, and only without one is the server probed.
  CString guardPage;
  if (const CZAdminSettings* current = SettingsOf(site)) guardPage = current->guard_index_filename;
  if (tutorial) guardPage = u"index.html";
  if (guardPage.IsEmpty() && !tutorial) {
    const int found = AutodetectGuardPage(site->GetRootURL(), guardPage);
    if (found != kGuardPageFound && found != kGuardPageListingsOff && found != kGuardPageAccepted) return false;
  }
  auto settings = std::make_unique<CZAdminSettings>(makeDefaults, site->GetRootURL());
  if (!MakeInitialAdminSettings(*settings, siteIndex, passwordDigest, salt)) return false;
  // Set after MakeInitialAdminSettings, so the page chosen above wins over whatever that function
  // left there.
  settings->guard_index_filename = guardPage;
  // A name already in use is kept. A new one must be in the site before WriteSiteSettings runs, as
  // the file is stored under it.
  if (site->m_HubFileName.IsEmpty() || site->m_HubFileName == kNoSettingsFileName) {
    const CString name = MakeSettingsFileName();
    if (name.IsEmpty()) return false;
    site->m_HubFileName = name;
  }
  if (!WriteSiteSettings(siteIndex, std::move(settings), std::nullopt)) return false;
  if (!tutorial) {
    // Neither result below is looked at: once the settings are stored, the site counts as set up
    // even if the guard pages or the robots file could not be written.
    Succeeds([&] {
      return CZSiteManager::GetInstance().EnsureGuardPages(site->GetRootURL() + kReservedFolder + u"/") != 0;
    });
    WriteRobotsFile(siteIndex);
  }
  return true;
}
