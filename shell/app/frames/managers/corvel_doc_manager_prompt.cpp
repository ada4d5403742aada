// The document manager's page dialog.
#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/desktop/modal_state.h"
#include "platform/base/strings/numbered_text.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/frames/managers/corvel_doc_manager.h"
#include "shell/app/frames/managers/corvel_file_dialog.h"
#include "shell/app/frames/managers/file_prompt.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/app/utilities/last_folder.h"

namespace {

// The later of the two kinds of separator ends the folder and stays on the result, so "C:\a\b.htm"
// gives "C:\a\". A path without a separator gives an empty folder, which KeepsPromptedFolder turns
// down.
CString FolderPartOfPrompted(const CString& path) {
  const int end = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return end < 0 ? CString() : path.Left(end + 1);
}

// A dot counts only behind the last separator: in "C:\a.b\page" the dot is at 4 and the separator
// at 6, so the extension is empty. Otherwise the result keeps its dot.
CString ExtensionOfPrompted(const CString& path) {
  const int dot = path.ReverseFind(u'.');
  return dot > std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/')) ? path.Mid(dot) : CString();
}

// The folder is kept unless it is the start folder, the file is a library
// item, or it lies in the design notes' folder without being a notes file.
bool KeepsPromptedFolder(const CString& folder, const CString& path, const CString& startFolder) {
  if (folder.IsEmpty() || folder == startFolder) return false;
  const CString libraryExtension = LoadNumberedText(kLibraryItemExtensionText);
  if (!libraryExtension.IsEmpty() && ExtensionOfPrompted(path).CompareNoCase(libraryExtension) == 0) return false;
  CString lower = folder;
  lower.MakeLower();
  const CString notesFolder = LoadNumberedText(kNotesFolderText);
  return notesFolder.IsEmpty() || lower.Find(notesFolder) < 0 || lower.Find(u".qno") >= 0;
}

}  // namespace

// Gathers a request and three hooks, then lets PromptFileName drive them. fileName is the proposal
// on entry and is written only on success, so a cancelled dialog leaves the caller's text alone.
BOOL CorvelDocManager::DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL openDialog) {
  CorvelApp* app = GetCorvelApp();
  CorvelFrame* owner = GetActiveCorvelFrame();
  if (owner == nullptr && app != nullptr && app->GetFrameManager() != nullptr)
    owner = app->GetFrameManager()->GetActiveFrame();
  // Leaving here comes before GetPromptDocument, so a page set for the dialog is not used up by a
  // call that shows none.
  if (app == nullptr || owner == nullptr) return FALSE;
  // A set page is handed out once, so it is fetched a single time and shared by the extension, the
  // library item check and the dialog.
  auto* page = dynamic_cast<CorvelDoc*>(GetPromptDocument());

  FilePromptRequest request;
  request.name = fileName;
  request.open = openDialog != FALSE;
  GetLastFolder(request.startFolder);
  if (page != nullptr) page->GetDefaultExtension(request.defaultExtension);
  // Covers both no page at all and a page that names no extension.
  if (request.defaultExtension.IsEmpty()) request.defaultExtension = u"htm";
  const CString libraryExtension = LoadNumberedText(kLibraryItemExtensionText);
  if (!request.open && page != nullptr && page->IsLibraryItem() && !libraryExtension.IsEmpty())
    request.defaultExtension = libraryExtension;
  std::vector<std::pair<CString, CString>> types;
  const FileTypeList& documentTypes = app->documentTypes;
  for (INT_PTR i = 0; i < documentTypes.extensions.GetSize(); ++i)
    request.extensionTable.push_back(documentTypes.extensions[i]);
  // Descriptions and filters pair up by index; the shorter list sets the bound so that neither is
  // read past its end.
  for (INT_PTR i = 0; i < std::min(documentTypes.descriptions.GetSize(), documentTypes.filters.GetSize()); ++i)
    types.emplace_back(documentTypes.descriptions[i], documentTypes.filters[i]);
  const CString filter = FileTypeFilter(types, LoadNumberedText(kAllFilesText));
  // The dialog structure holds a bare pointer to this text, so the string must outlive each run of
  // the dialog.
  const CString title = LoadNumberedText(titleId);

  FilePromptHooks hooks;
  // Captures locals by reference, which holds because PromptFileName is called before this
  // function returns. The hook may run again after a refused replacement, so it builds a new
  // dialog each time.
  hooks.runDialog = [&](CString& name, int filterIndex) {
    CString extension = request.defaultExtension;
    // The Windows file dialog takes its default extension without the dot: ".html" goes in as
    // "html".
    if (extension[0] == u'.') extension = extension.Mid(1);
    CorvelFileDialog dialog(openDialog, extension.GetString(), name.IsEmpty() ? nullptr : name.GetString(), flags,
                            filter.GetString(), owner, page);
    if (!title.IsEmpty()) dialog.m_ofn.lpstrTitle = title.GetString();
    if (!request.startFolder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = request.startFolder.GetString();
    dialog.m_ofn.nFilterIndex = static_cast<DWORD>(filterIndex);
    ModalWindowState modal;
    modal.Enter(nullptr);
    SetDefaultModalOwner(owner, false);
    const INT_PTR answer = dialog.DoModal();
    ClearDefaultModalOwner(owner);
    // The owner and the modal state are undone in reverse order and before the answer is looked
    // at, so Cancel restores them too.
    modal.Leave(true);
    if (answer != IDOK) return false;
    name = dialog.GetPathName();
    return true;
  };
  hooks.fileExists = [](const CString& path) {
    const DWORD attributes = ::GetFileAttributes(path);
    // A folder with the chosen name does not count as an existing file, so it raises no question
    // about replacing.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  };
  hooks.askReplace = [owner](const CString&) {
    return AppMessageBoxId(owner, kReplaceFileQuestion, MB_YESNO | MB_ICONQUESTION, 0) == IDYES;
  };
  CString chosen;
  if (!PromptFileName(request, hooks, chosen)) return FALSE;
  const CString folder = FolderPartOfPrompted(chosen);
  // Runs only after a name was accepted; a cancelled dialog never moves the remembered folder.
  if (KeepsPromptedFolder(folder, chosen, request.startFolder)) SetLastFolder(folder);
  fileName = chosen;
  return TRUE;
}
