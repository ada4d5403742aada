// Drafts edited in programs outside this one: the design-note marks that
// bring them back, the choice and start of the editor, and whether the
// outside program still holds the draft's file.
#include <algorithm>
#include <iterator>

#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/drawing/image_data.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file.h"
#include "platform/reg/registry.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/app/prefs/helpers/shell_editors.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "workflow/workspace/workspace_manager.h"
#include "workflow/workspace/workspace_neighbours.h"

namespace {

constexpr int kEditorNotStartedText = 3047;

struct OfficeProgram {
  const char16_t* extension;
  const char16_t* programId;
};
// Serves both the extension test and the registry lookup. The extensions carry their dot and are
// compared without regard to case.
constexpr OfficeProgram kOfficePrograms[] = {
    {u".doc", u"Word.Application"},
    {u".xls", u"Excel.Application"},
    {u".ppt", u"PowerPoint.Application"},
    {u".mpp", u"Project.Application"},
};

// A file URL is converted directly; any other address goes through LocalPathOf. The result can be
// empty, which IsFileFree checks for.
CString OutsideEditingLocalPath(const CString& address) {
  CString path;
  return FileURLToLocalPath(address, path) ? path : LocalPathOf(address);
}

// The preferences' editor for the extension, the registered one whose
// program exists, else (when allowed) the desktop's.
bool ChooseOutsideEditor(const CString& path, bool allowSystemEditor, CString& editor) {
  // A path without a usable extension skips the preferences and goes on to the registered editors.
  const CString extension = GetExtensionIfShort(path, true);
  if (!extension.IsEmpty() && GetPrefsModel().helperApps.FindEditorForExtension(extension, editor) && !editor.IsEmpty())
    return true;
  // The neighbour's function may be unset, in which case this step is passed over.
  const auto find = GetWorkspaceNeighbours().findEditorForFile;
  if (find && find(editor, path)) return true;
  return allowSystemEditor && GetAssociatedEditor(path, editor) && !editor.IsEmpty();
}

}  // namespace

// A missing note counts as off, and so does any value other than 1.
bool WorkspaceManager::IsLaunchInExternalEditor(const CString& address) {
  CString mark;
  return GetFileDesignNote(address, note_keys::kLaunchInExternalEditor, mark) && mark == u"1";
}

void WorkspaceManager::SetLaunchInExternalEditor(const CString& address, bool on) {
  // Switching off writes 0 and keeps the note; IsLaunchInExternalEditor reads that as false.
  SetFileDesignNote(address, note_keys::kLaunchInExternalEditor, CString(on ? u"1" : u"0"));
}

bool WorkspaceManager::HasExtEditImageParent(const CString& address) {
  CString parent;
  return GetFileDesignNote(address, note_keys::kExtEditImageParentDraft, parent) && !parent.IsEmpty();
}

bool WorkspaceManager::IsOfficeFileExtension(const CString& extension) {
  return std::any_of(std::begin(kOfficePrograms), std::end(kOfficePrograms),
                     [&](const OfficeProgram& office) { return extension.CompareNoCase(office.extension) == 0; });
}

bool WorkspaceManager::IsOfficeApplicationInstalled(const CString& extension) {
  for (const OfficeProgram& office : kOfficePrograms) {
    if (extension.CompareNoCase(office.extension) != 0) continue;
    // For .doc this gives SOFTWARE\Classes\Word.Application\CurVer. Being able to open the key is
    // the whole test; its value isn't read.
    const CString key = CString(u"SOFTWARE\\Classes\\") + office.programId + u"\\CurVer";
    HKEY opened = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key.GetString(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
  }
  // An extension outside the table counts as not installed.
  return false;
}

bool IsOfficeDocumentURL(const CString& address) {
  CString query, fragment;
  // The query and fragment go first, or report.DOC?v=2 would not end in its extension. Of the
  // table's programs, only .doc and .xls count here.
  const CString extension = GetExtensionIfShort(CZSiteManager::StripQueryAndFragment(address, query, fragment), true);
  return extension.CompareNoCase(u".doc") == 0 || extension.CompareNoCase(u".xls") == 0;
}

// Asks for the lock a writer would need instead of moving the file: the
// draft stays where it is whatever happens to this process.
bool WorkspaceManager::IsFileFree(const CString& address) {
  CString draftAddress;
  GetDraftFileURL(address, kStateDraft, draftAddress);
  const CString path = OutsideEditingLocalPath(draftAddress);
  // No local path means not free, so ContinueEditingInEditor asks for the program to be closed and
  // doesn't reopen the draft.
  if (path.IsEmpty()) return false;
  CFile file;
  // Sharing is denied to nobody, so this probe doesn't shut the outside program out. Reading alone
  // is tried second, for a file that can't be opened for writing. A missing file fails both and
  // counts as not free.
  if (!file.Open(path.GetString(), CFile::modeReadWrite | CFile::shareDenyNone) &&
      !file.Open(path.GetString(), CFile::modeRead | CFile::shareDenyNone))
    return false;
  try {
    file.LockRange(0, 0);
    file.UnlockRange(0, 0);
  } catch (CFileException* failure) {
    // MFC throws this exception as a pointer, and the code that catches it has to release it with
    // Delete.
    failure->Delete();
    return false;
  }
  return true;
}

// Tells the two failures apart for the user: no editor found, or an editor that didn't start. True
// means that the launch function returned 0.
bool WorkspaceManager::LaunchOutsideEditor(const CString& address, bool allowSystemEditor) {
  const CString path = OutsideEditingLocalPath(address);
  CString editor;
  if (!ChooseOutsideEditor(path, allowSystemEditor, editor)) {
    LocalizedMessageBox(u"fsmexception/no editor", MB_ICONEXCLAMATION);
    return false;
  }
  const auto launch = GetWorkspaceNeighbours().launchExternalEditor;
  if (!launch || launch(editor, path) != 0) {
    CString text(LookupNumberedString(kEditorNotStartedText));
    // The numbered text holds %1 where the editor's name belongs.
    text.Replace(u"%1", editor);
    AppMessageBox(nullptr, text, MB_OK, 0);
    return false;
  }
  // Marked only after a successful start, so a failed launch leaves no note on the image.
  if (IsLoadableImageFile(path.GetString(), FALSE))
    SetFileDesignNote(address, note_keys::kIsExternalEditImage, CString(u"1"));
  return true;
}
