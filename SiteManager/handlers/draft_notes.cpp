/*
 * Changes a page's design notes in groups through note calls that take the page's address, and
 * guards the notes file with a copy held in memory. RemoveReviewCopies reads its notes before
 * dropping them, since they name the files to delete. DesignNoteRestorePoint reads the notes file
 * when constructed and writes it back when destroyed unless Commit came first, so it has to exist
 * before the first change it is to undo.
 */
#include "SiteManager/handlers/draft_notes.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/drafts/local_files.h"
#include "SiteManager/handlers/page_workflow_services.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/workflow/page_notes.h"
#include "platform/fs/native_path.h"

namespace {

bool NativePath(const CString& path, std::string& native) {
  return !path.IsEmpty() && pl::ToNative(path.View(), pl::PathLookup::kCreate, native) == 0;
}

}  // namespace

void StampSubmitter(FileStateManager& manager) {
  QVNotesCache scope(NotesCacheKeepOpen);
  const CString address = manager.GetURL(false, false);
  SetFileDesignNote(address, CString(note_keys::kLastSubmitter), manager.GetUserName());
  SetFileDesignNote(address, CString(note_keys::kLastSubmitterEmail), manager.GetUserEmail());
  StampFileDesignNoteTime(address, CString(note_keys::kLastPublishDate));
}

void RemoveDraftNotes(const CString& address) {
  {
    // The inner block closes this scope before RemoveImageEditingNotes is called.
    QVNotesCache scope(NotesCacheKeepOpen);
    for (const char16_t* key :
         {note_keys::kCurrentState, note_keys::kTitleModified, note_keys::kParentFramesetURL, note_keys::kParentFrameID,
          note_keys::kLaunchInExternalEditor, note_keys::kHoldingLockFileURL, note_keys::kCannedContentDependentFlag,
          note_keys::kEditTimeStamp, note_keys::kIsDependency, note_keys::kIsPublishOrSendFromLocal,
          note_keys::kIsExternalEditImage, note_keys::kExtEditImageParentDraft}) {
      RemoveFileDesignNote(address, CString(key));
    }
  }
  GetPageWorkflowServices().RemoveImageEditingNotes(address);
}

void RemoveReviewCopies(const CString& address) {
  struct Copy {
    const char16_t* key;
    const char16_t* companion;
  };
  // The review address has a date note that goes with it; the preview address has none, so its
  // companion is null and is skipped below.
  for (const Copy& copy : {Copy{note_keys::kEmailReviewURL, note_keys::kLastEmailReviewDate},
                           Copy{note_keys::kBrowserPreviewURL, nullptr}}) {
    CString temporary;
    if (!GetFileDesignNote(address, CString(copy.key), temporary) || temporary.IsEmpty()) continue;
    // Each location has its own try, so a failed delete on the live side still lets the local one
    // run, and the notes are dropped either way.
    for (const int location : {kLocationLive, kLocationLocal}) {
      try {
        CZSiteManager::GetInstance().DeleteFolder(temporary, location);
      } catch (const CZSiteManagerException&) {
        // A copy already gone, or a server out of reach, leaves only a
        // temporary file behind; the page's work goes on.
      }
    }
    RemoveFileDesignNote(address, CString(copy.key));
    if (copy.companion) RemoveFileDesignNote(address, CString(copy.companion));
  }
}

DesignNoteRestorePoint::DesignNoteRestorePoint(const CString& address) : address_(address) {
  const CString local = LocalPathOf(address);
  // Each early return leaves saved_ false, and the destructor then touches nothing.
  if (local.IsEmpty()) return;
  notePath_ = GetDesignNotePathForLocalFile(local);
  std::string native;
  if (!NativePath(notePath_, native)) return;
  std::ifstream in(native, std::ios::binary);
  if (!in) return;
  text_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  saved_ = !in.bad();
}

DesignNoteRestorePoint::~DesignNoteRestorePoint() {
  if (!saved_) return;
  ForgetFileDesignNotes(address_);
  std::string native;
  if (!NativePath(notePath_, native)) return;
  // Written whole under another name first: a note cut short would read as
  // a page with no workflow notes at all.
  namespace fs = std::filesystem;
  const std::string temporary = native + ".restore";
  std::error_code error;
  fs::create_directories(fs::path(native).parent_path(), error);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text_;
    // Closing flushes the buffered text, so a write that fails only at that point still shows in
    // the test below.
    out.close();
    if (!out) {
      fs::remove(temporary, error);
      return;
    }
  }
  // The temporary file lies in the same folder as the notes file, so this is a plain rename; if it
  // fails, the notes stay as the effect left them.
  fs::rename(temporary, native, error);
  if (error) fs::remove(temporary, error);
}
