/*
 * Opens pages by path, finds those already open and settles which page a save dialog is for.
 * OpenDocumentFile looks for the page first and goes on to OpenFileForEditing only when there is
 * none; that in turn ends with the same lookup, FindDocumentByPath, so both answer with a document
 * listed in a page template. The prompt document is a bare pointer held between calls, so it is
 * checked against the open documents before use.
 */
#include "shell/app/frames/managers/corvel_doc_manager.h"

#include <algorithm>

#include "engine/view/frame/corvel_frame.h"
#include "foundation/desktop/modal_state.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/document.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/file_url.h"
#include "platform/win/system/message_beep.h"
#include "script/translators/translation_scope.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/frames/managers/corvel_doc_template.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/controls/choosers/pxfile_dialog.h"

namespace {

// The program's frame manager; null before start-up made it.
CorvelFrameManager* FramesOfDocManager() {
  CorvelApp* app = GetCorvelApp();
  return app != nullptr ? app->GetFrameManager() : nullptr;
}

// Only the pointers are compared and the document is never touched, so one that has already been
// destroyed can be asked about. Documents of every template count.
bool IsOpenPageOfDocManager(CDocument* document) {
  const CWinApp* app = AfxGetApp();
  if (app == nullptr) return false;
  for (CDocTemplate* docTemplate : app->GetDocTemplates())
    for (CDocument* open : docTemplate->GetDocuments())
      if (open == document) return true;
  return false;
}

}  // namespace

// For C:\Apps\Quill\q.exe the drive is "C:" and the last separator is at 13, so the folder is the
// 12 characters from 2: "\Apps\Quill\". A network path has no colon at 1, so the drive is empty
// and the folder starts at 0. Without a separator or a drive both are empty.
CString FormatProgramPath(const CString& format, const CString& programFile) {
  const int colon = programFile.Find(u':');
  const CString drive = colon == 1 ? programFile.Left(2) : CString();
  const int lastSeparator = std::max(programFile.ReverseFind(u'\\'), programFile.ReverseFind(u'/'));
  const CString folder = programFile.Mid(drive.GetLength(), lastSeparator + 1 - drive.GetLength());
  const CString slash(u"\\");
  CString path;
  path.FormatMessage(format.GetString(), drive.GetString(), folder.GetString(), slash.GetString(), slash.GetString(),
                     slash.GetString(), slash.GetString(), slash.GetString());
  return path;
}

CString FormatProgramPath() {
  CString format;
  if (!format.LoadString(kProgramPathText)) return CString();
  char16_t program[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  return FormatProgramPath(format, CString(program));
}

CDocument* CorvelDocManager::OpenDocumentFile(const CString& path) {
  // Every path below runs on to the matching End call; an early return in between would leave the
  // updates deferred.
  BeginJSDeferredUpdates();
  CDocument* document = FindDocumentByPath(path);
  if (document != nullptr) {
    CorvelFrameManager* frames = FramesOfDocManager();
    // A page without a frame is still returned, only nothing is activated.
    CorvelFrame* shown = frames != nullptr ? frames->FindFrameForDocumentURL(document->GetPathName()) : nullptr;
    if (shown != nullptr) frames->ActivateFrame(shown);
  } else {
    document = OpenFileForEditing(path, 1);
  }
  EndJSDeferredUpdates();
  return document;
}

CDocument* CorvelDocManager::OpenFileForEditing(const CString& path, int flag) {
  CorvelApp* app = GetCorvelApp();
  if (app == nullptr) return nullptr;
  // The modal test counts only once the program is initialised, so a file can still be opened
  // during start-up. The refusal comes before the wait cursor is raised, which keeps its +1 and -1
  // paired.
  if (app->initialised && IsModalStateActive()) {
    ::MessageBeep(0);
    return nullptr;
  }
  app->DoWaitCursor(1);
  const CString full = GetLongPath(NormaliseOpenPath(path));
  // Without its main window the program would end at the next idle: the
  // pointer is cleared only for the open.
  CWnd* main = app->m_pMainWnd;
  if (flag == 0) app->m_pMainWnd = nullptr;
  // The window it answers is the one active before the open, whose page
  // may be another: the page itself is looked for, so that a file that did
  // not open gives null.
  app->OpenFileForDirectEdit(full);
  // The old main window goes back only if the open set no other and the old one still exists.
  if (flag == 0 && app->m_pMainWnd == nullptr && main != nullptr && ::IsWindow(main->m_hWnd)) app->m_pMainWnd = main;
  app->DoWaitCursor(-1);
  // The lookup normalises this path a second time, so NormaliseOpenPath must leave its own result
  // unchanged.
  return FindDocumentByPath(full);
}

BOOL CorvelDocManager::PromptForFileName(CString& fileName, UINT titleId, const CString& startURL) {
  CPXFileDialog dialog(TRUE, u".htm", fileName.IsEmpty() ? nullptr : fileName.GetString(), OFN_HIDEREADONLY, nullptr,
                       nullptr);
  // The dialog keeps bare pointers to the title and folder text, so both strings must live,
  // unchanged, until DoModal returns.
  CString title;
  title.LoadString(titleId);
  const CString startFolder(pl::FileURLToPath(startURL.View()).c_str());
  if (!title.IsEmpty()) dialog.m_ofn.lpstrTitle = title.GetString();
  if (!startFolder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = startFolder.GetString();
  // On cancel fileName keeps what the caller passed in.
  if (dialog.DoModal() != IDOK) return FALSE;
  fileName = dialog.GetPathName();
  return TRUE;
}

CDocument* CorvelDocManager::GetPromptDocument() {
  CDocument* pending = promptDocument_;
  // Cleared before the check, so a set page serves one call at most, even when it turns out to be
  // closed.
  promptDocument_ = nullptr;
  if (pending != nullptr && IsOpenPageOfDocManager(pending)) return pending;
  // An active frame without a page doesn't end the search; the head of the frame list is tried
  // next.
  if (CorvelFrame* active = GetActiveCorvelFrame())
    if (CDocument* document = FramePage(active)) return document;
  CorvelFrameManager* frames = FramesOfDocManager();
  CorvelFrame* head = frames != nullptr ? frames->GetActiveFrame() : nullptr;
  return head != nullptr ? FramePage(head) : nullptr;
}

CDocument* CorvelDocManager::FindDocumentByPath(const CString& path) const {
  const CWinApp* app = AfxGetApp();
  if (app == nullptr || path.IsEmpty()) return nullptr;
  const CString wanted = NormaliseOpenPath(path);
  for (CDocTemplate* docTemplate : app->GetDocTemplates()) {
    if (dynamic_cast<CorvelDocTemplate*>(docTemplate) == nullptr) continue;
    // A page with no path yet is skipped, and an empty path was refused above, so unsaved pages
    // are never matched.
    for (CDocument* document : docTemplate->GetDocuments())
      if (!document->GetPathName().IsEmpty() && document->GetPathName().CompareNoCase(wanted) == 0) return document;
  }
  return nullptr;
}
