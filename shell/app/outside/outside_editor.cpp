/*
 * Starts the user's outside HTML editor on a page once an editor is set, the page has a path and
 * its changes are dealt with as the save setting says. When the editor is missing, an installed
 * handler is called and the preferences are read again right after it, so the handler must have
 * stored the new path by the time it returns.
 */
#include "shell/app/outside/outside_editor.h"

#include <string>

#include "engine/document/core/corvel_doc.h"
#include "platform/base/strings/cstring.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/win/system/message_box.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/app/outside/detached_start.h"
#include "shell/app/prefs/store/prefs_model.h"

namespace {

// Numbered texts: a page never saved, and a page with changes.
constexpr UINT kSaveNewPageText = 11528;
constexpr UINT kSaveChangesText = 11529;

// A static inside a function is built at first use, so the handler can be installed at any point
// of startup.
std::function<void()>& HelperAppsHandler() {
  static std::function<void()> handler;
  return handler;
}

// The editor's native path; empty when none is set or it names no file.
std::string EditorProgram() {
  const CString& path = GetPrefsModel().externalEditor.path;
  if (path.IsEmpty() || ::GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) return std::string();
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kExisting, native) != 0) return std::string();
  return native;
}

// Takes whichever separator comes last and keeps it: /a/b.html gives /a/, and a bare name gives an
// empty folder.
CString PageFolder(const CString& path) {
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return slash < 0 ? CString() : path.Left(slash + 1);
}

}  // namespace

void SetHelperAppsPreferencesHandler(std::function<void()> handler) { HelperAppsHandler() = std::move(handler); }

void ShowHelperAppsPreferences() {
  if (HelperAppsHandler()) HelperAppsHandler()();
}

int EditInOutsideEditor(CWnd* owner, CorvelDoc* document) {
  if (!document) return 0;
  std::string program = EditorProgram();
  if (program.empty()) {
    ShowHelperAppsPreferences();
    program = EditorProgram();
    if (program.empty()) return 0;
  }
  // The path may still be empty after DoFileSave, so the question returns until there is one or
  // the user cancels.
  while (document->GetPathName().IsEmpty()) {
    if (AfxMessageBox(kSaveNewPageText, MB_OKCANCEL, 0) != IDOK) return 0;
    document->DoFileSave();
  }
  if (document->IsModified()) {
    const int saveOnLaunch = GetPrefsModel().externalEditor.saveOnLaunch;
    if (saveOnLaunch == 1 ||
        (saveOnLaunch == 2 && AppMessageBoxId(owner, kSaveChangesText, MB_YESNO | MB_ICONQUESTION, 0) == IDYES)) {
      document->DoFileSave();
    }
  }
  // Read after the saving, which may have changed the path.
  const CString path = document->GetPathName();
  return StartDetachedWithFiles(GetPrefsModel().externalEditor.path, {path}, PageFolder(path)) ? 1 : 0;
}
