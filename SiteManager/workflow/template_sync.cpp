/*
 * Makes a local folder follow the same folder on the live server, mainly for a site's templates.
 * The call for all sites goes through the site list, the call for one site works out the folder
 * address and the names the role may use, and SynchronizeFolder does the work. It lists both
 * sides, deletes local files that should not be there, then fetches what is missing or has another
 * time. A cancel travels up as an exception and ends the whole run, while another failure costs
 * one file or one site.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/locations/location_cache.h"
#include "SiteManager/locations/location_call.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/workflow/site_workflow_settings.h"
#include "foundation/files/site_file_endings.h"
#include "foundation/strings/string_tables.h"

using QVVerIR::NetDirEntry;
using QVVerIR::URI;
using namespace location_call;

namespace {

constexpr char16_t kTitleKey[] = u"sitemanager/synchronizing templates title";
constexpr char16_t kFileKey[] = u"sitemanager/synchronizing template file";

// A link to a folder counts as a folder too, so it is neither deleted nor copied as a file.
bool IsFolderLike(const NetDirEntry& entry) {
  return entry.kind == QVVerIR::kNetItemFolder ||
         (entry.kind == QVVerIR::kNetItemLink && entry.linkTargetKind == QVVerIR::kNetItemFolder);
}

CString LowerName(const NetDirEntry& entry) {
  CString name = Text(entry.name);
  name.MakeLower();
  return name;
}

// A null list allows every name, but an empty one allows none. The names in the list must already
// be in lower case.
bool Allowed(const std::vector<CString>* allowed, const CString& lowerName) {
  return !allowed || std::find(allowed->begin(), allowed->end(), lowerName) != allowed->end();
}

// A folder listing; an absent folder lists as empty.
std::vector<NetDirEntry> ListOrEmpty(CZLocationBase& location, const CString& folder) {
  std::vector<NetDirEntry> entries;
  try {
    location.ListFolder(folder, entries);
  } catch (const CZSiteManagerException& failure) {
    // Other failures must go on to the caller. If a broken live listing passed for an empty one,
    // every local file would look like an orphan and be deleted.
    if (failure.code != kSMNotFound) throw;
    entries.clear();
  }
  return entries;
}

// Pumps the progress and turns the user's cancel into the site manager's.
void Advance(NetProgressEntry& progress, long long position, long long total) {
  progress.SetProgress(std::max(position, 0LL), total);
  // Pumping comes before the question, so a cancel that arrives meanwhile stops this step and not
  // the next.
  GetNetProgressHost().Pump();
  if (progress.IsCancelled()) {
    CString message;
    throw CZSiteManagerException(message, kSMOpUnspecified, kSMCancelled, kLocationLocal, CString(),
                                 CString(u"SiteManager\\Templates"), __LINE__);
  }
}

}  // namespace

// Answers 0 when a location cannot be made. A 1 means the run reached its end, not that every file
// was copied, since failed copies are passed over.
int CZSiteManager::SynchronizeFolder(const CString& folderAddress, bool deleteOrphans,
                                     const std::vector<CString>* allowed, const CString& filter, bool checkAllTypes) {
  CSiteInfo* site = GetSiteForURL(folderAddress);
  auto live = CZLocationBase::MakeLocation(site, kLocationLive);
  auto local = CZLocationBase::MakeLocation(site, kLocationLocal);
  if (!live || !local) return 0;
  CString title;
  GetLocalizedString(title, kTitleKey);
  auto progress = GetNetProgressHost().Open(title, title, true);

  const std::vector<NetDirEntry> liveEntries = ListOrEmpty(*live, folderAddress);
  std::vector<NetDirEntry> localEntries = ListOrEmpty(*local, folderAddress);
  // Both loops advance the same position, so local entries count only when the first loop runs.
  // With 2 local and 5 live entries the total is 7, and the positions run from 0 to 6.
  const long long total = static_cast<long long>(liveEntries.size() + (deleteOrphans ? localEntries.size() : 0));
  long long position = -1;
  // Compares names exactly, case included, unlike the check against the role's list.
  auto sameName = [](const std::vector<NetDirEntry>& entries, const std::string& name) {
    return std::find_if(entries.begin(), entries.end(), [&](const NetDirEntry& e) { return e.name == name; });
  };

  if (deleteOrphans) {
    Advance(*progress, 0, total);
    std::vector<NetDirEntry> kept;
    for (const NetDirEntry& entry : localEntries) {
      ++position;
      if (IsFolderLike(entry)) {
        kept.push_back(entry);
        continue;
      }
      // A local file stays only if the server has it and the role may use it. The filter plays no
      // part here, so a file of another type without a server twin goes too.
      if (sameName(liveEntries, entry.name) != liveEntries.end() && Allowed(allowed, LowerName(entry))) {
        kept.push_back(entry);
        continue;
      }
      try {
        local->DeleteFile(Text(Utf8(folderAddress) + URI::Escape(entry.name)));
      } catch (const CZSiteManagerException& failure) {
        // A file that is already gone is as good as deleted.
        if (failure.code != kSMNotFound) throw;
      }
    }
    localEntries = std::move(kept);
  }

  CString suffix = filter;
  // Lets the caller write the filter as "dwt" or ".dwt".
  if (!suffix.IsEmpty() && suffix[0] != u'.') suffix = u"." + suffix;
  bool noDateCheck = true;
  for (const NetDirEntry& entry : liveEntries) {
    ++position;
    const CString name = LowerName(entry);
    CString text;
    progress->SetText(FormatLocalizedString(text, kFileKey, name));
    Advance(*progress, position, total);
    if (IsFolderLike(entry)) continue;
    if (!suffix.IsEmpty()) {
      const int dot = name.ReverseFind(u'.');
      const CString extension = dot < 0 ? CString() : name.Mid(dot);
      // The suffix may stand anywhere in the name, so "x.dwt.lck" would match ".dwt"; lock files
      // are therefore turned away by their own extension.
      if (extension.CompareNoCase(u".lck") == 0 || name.Find(suffix.GetString()) < 0) continue;
    }
    if (!Allowed(allowed, name)) continue;
    if (auto here = sameName(localEntries, entry.name); here != localEntries.end()) {
      // Times are compared in whole seconds, and any difference leads to a fetch, even when the
      // local file is the newer one.
      if (FileTimeToSeconds(here->modified) == FileTimeToSeconds(entry.modified)) continue;
      if (site->m_RemoteAccess.m_AccessType == kAccessFTP) noDateCheck = false;
    }
    const CString address = Text(Utf8(folderAddress) + URI::Escape(entry.name));
    try {
      CopyItem(address, address, kLocationLive, kLocationLocal, true, noDateCheck, checkAllTypes);
    } catch (const CZSiteManagerException& failure) {
      // Only a cancel ends the loop; after another failure the next file gets its turn.
      if (failure.code == kSMCancelled) throw;
    }
  }
  return 1;
}

int CZSiteManager::SynchronizeTemplates(CSiteInfo* site) {
  if (!site) return 0;
  URI folder(Utf8(site->GetRootURL()));
  if (!folder.IsDirectory()) folder.SetPath(folder.GetPath() + "/");
  folder.SetPath(folder.GetPath() + "Templates/");
  LocationCache scope;
  std::vector<CString> names;
  if (site->hasSharedSettings) {
    for (CString name : GetSiteWorkflowSettings().RoleTemplateNames(*site)) {
      name.MakeLower();
      names.push_back(name);
    }
  }
  // An empty list is passed as null, meaning every template. Passed as it is, it would refuse
  // every name, and the orphan pass would delete all local files.
  return SynchronizeFolder(Text(folder.ToString()), true, names.empty() ? nullptr : &names, TemplateFileExtension(),
                           true);
}

int CZSiteManager::SynchronizeAllTemplates() {
  CString title;
  GetLocalizedString(title, kTitleKey);
  auto progress = GetNetProgressHost().Open(title, title, true);
  LocationCache scope;
  CSites& sites = CSites::Get();
  const int count = sites.GetCount();
  for (int i = 0; i < count; ++i) {
    try {
      SynchronizeTemplates(sites.GetAt(i));
    } catch (const CZSiteManagerException& failure) {
      // A cancel ends the run for the remaining sites as well, and the answer is still 1. Another
      // failure skips only its own site.
      if (failure.code == kSMCancelled) break;
    }
    progress->SetProgress(i + 1, count);
  }
  return 1;
}
