#include "shell/app/launch/outside_changes.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/core/corvel_doc.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/win_app.h"
#include "platform/base/system/show_window.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_placement.h"
#include "script/translators/translation_scope.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/app/open_documents.h"
#include "shell/app/prefs/store/prefs_model.h"

namespace {

namespace fs = std::filesystem;

// Numbered text shown when another program still holds a changed file.
constexpr UINT kFileStillInUseText = 11532;

struct WatchState {
  int suspended = 0;
};

WatchState& Watch() {
  static WatchState state;
  return state;
}

int SynchType() { return GetPrefsModel().externalSync.synchType; }

bool FileExists(const CString& path) { return ::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

// Whether the file can be read now; a program still writing it may hold
// it open exclusively elsewhere, here at least it must open.
bool CanReadFile(const CString& path) {
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kExisting, native) != 0) return false;
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Whether the check answered 1 for some page; stops at that page.
template <typename Check>
bool AnyPage(Check check) {
  for (CorvelDoc* page : OpenPageDocuments()) {
    if (check(page)) return true;
  }
  return false;
}

// The file a document edits and the site's own file it stands for: the
// same file for a page edited where it lies, the site's file for a copy in
// a site's local folder.
struct PageFiles {
  CSiteInfo* site = nullptr;
  CString siteAddress;
  CString sitePath;
};

PageFiles PageFilesOf(const CString& path) {
  PageFiles files;
  CString address;
  LocalPathToFileAddress(path, address);
  NormalizeSiteURL(address, files.siteAddress);
  files.site = CZSiteManager::GetInstance().GetSiteForURL(files.siteAddress);
  if (!FileURLToLocalPath(files.siteAddress, files.sitePath)) files.sitePath = path;
  return files;
}

std::optional<fs::file_time_type> ModificationTime(const CString& path) {
  std::string native;
  std::error_code error;
  if (pl::ToNative(path.View(), pl::PathLookup::kExisting, native) != 0) return std::nullopt;
  const fs::file_time_type time = fs::last_write_time(native, error);
  if (error) return std::nullopt;
  return time;
}

bool IsOlder(const CString& path, const CString& than) {
  const auto mine = ModificationTime(path);
  const auto theirs = ModificationTime(than);
  return mine && theirs && *mine < *theirs;
}

void TakeModificationTime(const CString& path, const CString& from) {
  const auto time = ModificationTime(from);
  std::string native;
  std::error_code error;
  if (time && pl::ToNative(path.View(), pl::PathLookup::kExisting, native) == 0)
    fs::last_write_time(native, *time, error);
}

// The file as the user knows it, not the drive form the program uses.
CString ShownPath(const CString& path) { return CString(pl::ToDisplayPath(path.View())); }

}  // namespace

void SuspendOutsideChangeWatch() { ++Watch().suspended; }
void ResumeOutsideChangeWatch() {
  if (Watch().suspended > 0) --Watch().suspended;
}

CorvelDoc* FindUpdateTemplateDocument() { return nullptr; }

int ShowMessageOnMainWindow(const CString& text, UINT type) {
  CWnd* main = AfxGetMainWnd();
  if (main && ::IsWindow(main->m_hWnd)) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (::GetWindowPlacement(main->m_hWnd, &placement) && placement.showCmd == SW_SHOWMINIMIZED) {
      main->ShowWindow(SW_RESTORE);
    }
  }
  return AppMessageBox(main, text, type, 0);
}

int CheckDocumentForOutsideChange(CorvelDoc* document, CorvelDoc*, int) {
  if (!document) return 0;
  const CString path = document->GetPathName();
  if (path.IsEmpty()) return 0;
  const PageFiles files = PageFilesOf(path);
  const bool directEdit = files.site && files.site->m_IsTemporary;
  if (!document->HasFileChangedOnDisk()) {
    // The editor's copy of a new page stands for the file it was made
    // from: that file's changes count.
    if (!directEdit || GetFileState(files.siteAddress, false) != kStateNew) return 0;
    if (FileExists(files.sitePath) && !IsOlder(path, files.sitePath)) return 0;
  }
  if (!FileExists(path) || (directEdit && !FileExists(files.sitePath))) {
    if (directEdit) {
      document->SetModifiedFlag(TRUE);
      CString text;
      FormatLocalizedString(text, u"workspace/direct edit/warning/file moved or deleted", ShownPath(files.sitePath));
      ShowMessageOnMainWindow(text, MB_OK | MB_ICONEXCLAMATION);
    }
    return 0;
  }
  if (!CanReadFile(path)) {
    CString text;
    text.Format(u"%s\n\n%s", ShownPath(files.sitePath).GetString(), LookupNumberedString(kFileStillInUseText));
    ShowMessageOnMainWindow(text, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  const bool copyIsOlder = directEdit && IsOlder(path, files.sitePath);
  if (directEdit && SynchType() == 2) {
    CString question;
    FormatLocalizedString(question, u"workspace/direct edit/question/file modified externally",
                          ShownPath(files.sitePath));
    if (ShowMessageOnMainWindow(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      // Kept as it is; the change is not reported again.
      if (copyIsOlder) TakeModificationTime(path, files.sitePath);
      document->RefreshFileStamp();
      return 1;
    }
  }
  // The editor's copy takes the file's change first.
  if (copyIsOlder) {
    try {
      CZSiteManager::GetInstance().CopyItem(files.siteAddress, files.siteAddress, kLocationLive, kLocationLocal, true,
                                            false, false);
    } catch (const std::exception&) {
      // The copy reloads as it is.
    }
  }
  document->ReloadDocument();
  // A file that could not be read is not offered again and again.
  document->RefreshFileStamp();
  BeginJSDeferredUpdates();
  document->RunTranslators(TRUE, FALSE, false);
  EndJSDeferredUpdates();
  return 1;
}

void CheckOpenDocumentsForOutsideChanges(bool force, int argument) {
  if (Watch().suspended > 0 || (!force && SynchType() == 0)) return;
  CorvelDoc* updateTemplate = FindUpdateTemplateDocument();
  // A reload can open or close documents: the walk starts over after one.
  while (AnyPage([&](CorvelDoc* page) { return CheckDocumentForOutsideChange(page, updateTemplate, argument) == 1; })) {
  }
}

bool AnyDocumentChangedOnDisk() {
  if (SynchType() != 2) return false;
  if (CorvelDoc* update = FindUpdateTemplateDocument(); update && update->HasFileChangedOnDisk()) return true;
  return AnyPage([](CorvelDoc* page) { return page->HasFileChangedOnDisk(); });
}
