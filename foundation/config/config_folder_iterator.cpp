/*
 * Walks a file pattern through the user's, all users' and the program's folder as three phases of
 * one listing. First and Next hand each phase to StartPhase, which opens the folder's listing, and
 * TakeAccepted steps through it until Accept lets an entry pass. Accept notes the names from the
 * two data folders in listed_, and later phases skip them, so the phases have to run in this
 * order. When the pattern has no relative form, the program phase runs alone.
 */
#include "foundation/config/config_folder_iterator.h"

#include "foundation/config/config_overlay.h"
#include "foundation/config/deleted_config_list.h"
#include "foundation/config/folder_manifest.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/strings/chartype.h"

namespace {

// Keeps the last backslash, so a file name can be appended directly. Without a backslash
// ReverseFind gives -1 and the result is empty.
CString FolderPart(const CString& pattern) { return pattern.Left(pattern.ReverseFind(u'\\') + 1); }

// The part of path below folder (compared ignoring case), lower-cased; false
// when path is not strictly inside it.
bool RelativeBelow(const CString& path, const CString& folder, std::u16string& relative) {
  // The folder itself is refused, so the relative part is not empty. With the folder "D:\User\",
  // the path "D:\User\Menus\a.XML" gives "menus\a.xml".
  if (folder.IsEmpty() || path.GetLength() <= folder.GetLength() ||
      pl::CompareNoCase(path.View().substr(0, folder.GetLength()), folder.View()) != 0) {
    return false;
  }
  CString rest = path.Mid(folder.GetLength());
  rest.MakeLower();
  relative = rest.View();
  return true;
}

}  // namespace

void ConfigFolderIterator::SetPattern(const CString& pattern, DWORD type, DWORD creator, DWORD flags) {
  pattern_ = pattern;
  folder_ = FolderPart(pattern);
  type_ = type;
  creator_ = creator;
  flags_ = flags;
  // Counting as in the last phase, a call of Next with no listing open finds no further phase and
  // returns false.
  phase_ = kProgramPhase;
  listed_.clear();
}

bool ConfigFolderIterator::First() {
  Close();
  // Names left from an earlier run would count as already listed and drop out of this one.
  listed_.clear();
  GetConfigurationRelativePath(pattern_, relativePattern_);
  // Without a relative pattern only the program's folder can be listed.
  if (!relativePattern_.IsEmpty() && (StartPhase(kUserPhase) || StartPhase(kAllUsersPhase))) return true;
  return StartPhase(kProgramPhase);
}

bool ConfigFolderIterator::Next() {
  if (find_ != INVALID_HANDLE_VALUE && TakeAccepted(false)) return true;
  Close();
  // A phase whose data folder is unknown, or which has no acceptable entry, is passed over, so the
  // caller sees one unbroken listing.
  for (int phase = phase_ + 1; phase <= kProgramPhase; ++phase) {
    if (phase != kProgramPhase && relativePattern_.IsEmpty()) continue;
    if (StartPhase(phase)) return true;
  }
  phase_ = kProgramPhase;
  return false;
}

void ConfigFolderIterator::GetPath(CString& path) const { path = phaseFolder_ + m_findData.cFileName; }

void ConfigFolderIterator::Close() {
  if (find_ != INVALID_HANDLE_VALUE) FindClose(find_);
  find_ = INVALID_HANDLE_VALUE;
}

bool ConfigFolderIterator::StartPhase(int phase) {
  phase_ = phase;
  if (phase == kProgramPhase) {
    phaseFolder_ = folder_;
    find_ = FindFirstAcceptedFile(pattern_, type_, creator_, static_cast<WORD>(flags_), work_, manifest_);
  } else {
    CString dataFolder;
    const bool known =
        phase == kUserPhase ? NeighbourGetUserDataFolder(dataFolder) : NeighbourGetAllUsersDataFolder(dataFolder);
    if (!known) return false;
    // The parts are joined without a separator, so the data folder has to end in a backslash.
    const CString phasePattern = dataFolder + relativePattern_;
    phaseFolder_ = FolderPart(phasePattern);
    // A manifest left from an earlier program phase would make TakeAccepted filter this folder by
    // it.
    manifest_ = nullptr;
    find_ = FindFirstFileW(phasePattern, &work_);
  }
  if (find_ == INVALID_HANDLE_VALUE) return false;
  // Opening the listing has already put its first entry into work_, so that one is examined before
  // stepping on. Next passes false because its current entry was handed out before.
  if (TakeAccepted(true)) return true;
  Close();
  return false;
}

bool ConfigFolderIterator::TakeAccepted(bool includeCurrent) {
  for (bool current = includeCurrent;; current = false) {
    if (!current && !(manifest_ ? FindNextVisibleEntry(find_, work_, *manifest_) : FindNextFileW(find_, &work_)))
      return false;
    if (Accept(work_)) {
      // Rejected entries stay in work_; the caller's data changes only when an entry is accepted.
      m_findData = work_;
      return true;
    }
  }
}

bool ConfigFolderIterator::Accept(const WIN32_FIND_DATAW& entry) {
  const CString path = phaseFolder_ + entry.cFileName;
  CString relative;
  // A relative path means the entry is in the program's folder with the overlay on. This branch
  // alone asks the deleted list.
  if (GetConfigurationRelativePath(path, relative)) {
    CString lower = relative;
    lower.MakeLower();
    return !listed_.count(std::u16string(lower.View())) && !IsDeletedConfigurationFile(relative);
  }
  std::u16string below;
  CString dataFolder;
  if (NeighbourGetUserDataFolder(dataFolder) && RelativeBelow(path, dataFolder, below)) {
    // The user's folder comes first, so its entries pass in any case and are merely noted for the
    // later phases.
    listed_.insert(below);
    return true;
  }
  if (NeighbourGetAllUsersDataFolder(dataFolder) && RelativeBelow(path, dataFolder, below)) {
    // The insertion fails when the user's folder already gave this name: "a.XML" and "A.xml" in
    // Menus both become "menus\a.xml".
    return listed_.insert(below).second;
  }
  return true;
}
