#include "shell/app/launch/outside_changes.h"

#include <fcntl.h>
#include <unistd.h>

#include <set>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/win_app.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/show_window.h"
#include "platform/win/windows/window_placement.h"
#include "script/translators/translation_scope.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/app/open_documents.h"
#include "shell/app/prefs/prefs_model.h"

namespace {

// Numbered text shown when another program still holds a changed file.
constexpr UINT kFileStillInUseText = 11532;

struct WatchState {
  int suspended = 0;
  std::set<std::u16string> directEditFiles;  // lower case
};

WatchState& Watch() {
  static WatchState state;
  return state;
}

std::u16string Key(const CString& path) {
  CString lower = path;
  lower.MakeLower();
  return std::u16string(lower.View());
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

}  // namespace

void AddDirectEditFile(const CString& path) { Watch().directEditFiles.insert(Key(path)); }
bool IsDirectEditFile(const CString& path) { return Watch().directEditFiles.count(Key(path)) != 0; }
void ForgetDirectEditFiles() { Watch().directEditFiles.clear(); }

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
  if (path.IsEmpty() || !document->HasFileChangedOnDisk()) return 0;
  const bool directEdit = IsDirectEditFile(path);
  if (!FileExists(path)) {
    if (directEdit) {
      document->SetModifiedFlag(TRUE);
      CString text;
      FormatLocalizedString(text, u"workspace/direct edit/warning/file moved or deleted", path);
      ShowMessageOnMainWindow(text, MB_OK | MB_ICONEXCLAMATION);
    }
    return 0;
  }
  if (!CanReadFile(path)) {
    CString text;
    text.Format(u"%s\n\n%s", path.GetString(), LookupNumberedString(kFileStillInUseText));
    ShowMessageOnMainWindow(text, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  if (directEdit && SynchType() == 2) {
    CString question;
    FormatLocalizedString(question, u"workspace/direct edit/question/file modified externally", path);
    if (ShowMessageOnMainWindow(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      // Kept as it is; the change is not reported again.
      document->RefreshFileStamp();
      return 1;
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
