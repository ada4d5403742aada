/*
 * Decides how a local file is opened for editing and carries it out. LaunchAndEdit sorts the file
 * by icon kind and extension: pages and design-view files open in this program, an exe is started
 * itself, and the rest, scripts among them, go to an outside editor from the preferences or the
 * desktop. A read-only file is settled before its editor starts. The answer to that question and
 * the cancel mark live in the shared CSites, so a run over several files can carry one answer from
 * call to call.
 */
#include "shell/app/outside/launch_and_edit.h"

#include <algorithm>
#include <vector>

#include "SiteFTP/definitions/commands/site_views.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/files/file_names.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "images/store/stored_url_object.h"
#include "images/store/url_object_store.h"
#include "platform/fs/file_ops.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/app/outside/detached_start.h"
#include "shell/app/prefs/helpers/shell_editors.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/app/services/app_services.h"
#include "shell/dialogs/questions/read_only_dialog.h"

namespace {

// The kinds the file views give files (their icon kinds).
constexpr int kLaunchKindPlainFile = 2;
constexpr int kLaunchKindPage = 10;
constexpr int kLaunchYesToAllChoice = 20001;

// Without a backslash ReverseFind gives -1, and the added 1 then keeps the whole path.
CString LaunchFileName(const CString& path) { return path.Mid(path.ReverseFind(u'\\') + 1); }

// The known extensions carry their dot, so html is compared as .html, without regard to case.
bool HasDesignView(const CString& extension) {
  const std::vector<CString> extensions = GetPrefsModel().helperApps.GetDesignViewExtensions();
  const CString dotted = u"." + extension;
  return std::ranges::any_of(extensions, [&](const CString& known) { return known.CompareNoCase(dotted) == 0; });
}

// The outside editor of the extension; empty when none is known.
CString OutsideEditorFor(const CString& path, const CString& extension) {
  const CString dotted = u"." + extension;
  CString editor;
  if (GetPrefsModel().helperApps.FindEditorForExtension(dotted, editor) && !editor.IsEmpty()) return editor;
  // The preferences may have changed on disk since the program read them.
  HelperAppPrefs fresh;
  fresh.Load();
  // The first look takes the editor's path unchecked; here its file must also exist, or the search
  // goes on to the desktop's choice.
  if (fresh.FindEditorForExtension(dotted, editor) && !editor.IsEmpty() && FileExists(editor)) return editor;
  // The look above may have left a rejected path in editor, so it is emptied before the desktop is
  // asked.
  editor.Empty();
  // A style sheet is never given the desktop's editor; the empty result makes LaunchAndEdit open
  // it in this program.
  if (extension.CompareNoCase(u"css") != 0 && GetAssociatedEditor(path, editor)) return editor;
  return {};
}

// The read-only question, or the answer kept for every file of this open.
int AskAboutReadOnlyFile(const CString& path) {
  CSites& sites = CSites::Get();
  const bool forAll = sites.m_MultiFileOpen;
  // Only the middle and last answers are reused; any other stored value, such as -1, leads to the
  // question again.
  if (forAll && (sites.m_ReadOnlyAnswer == kReadOnlyMiddleChoice || sites.m_ReadOnlyAnswer == kReadOnlyLastChoice))
    return sites.m_ReadOnlyAnswer;
  CString text;
  FormatNumberedString(text, kReadOnlyEditText, LaunchFileName(path));
  CReadOnlyDlg dialog(forAll ? kReadOnlyManyFilesTemplate : kReadOnlyOneFileTemplate, text, true, nullptr, true);
  const int answer = static_cast<int>(dialog.DoModal());
  if (forAll) sites.m_ReadOnlyAnswer = answer;
  return answer;
}

// False when the user cancelled; the file is then left alone.
bool SettleReadOnlyFile(const CString& path, DWORD attributes) {
  const int answer = AskAboutReadOnlyFile(path);
  CSites& sites = CSites::Get();
  if (answer == IDCANCEL) {
    sites.m_MultiFileCancelled = true;
    return false;
  }
  // OK, or the middle choice during a multiple open, starts the editor with the file still
  // read-only. The remaining answers go on to make it writable.
  if (answer == IDOK || (answer == kReadOnlyMiddleChoice && sites.m_MultiFileOpen)) return true;
  int choice = kLaunchYesToAllChoice;
  LocalFileSavedArgs notice;
  notice.path = path;
  notice.choice = &choice;
  // The site views are told before the attribute changes, so a cancel from them leaves the file
  // read-only.
  if (GetSiteViews().OnLocalFileSaved(notice) == kLocalFileNoticeCancelled) {
    sites.m_MultiFileCancelled = true;
    return false;
  }
  // Drops the read-only bit alone; the other attributes are written back as LaunchAndEdit first
  // read them.
  SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);
  return true;
}

// A server entry's store object of the file is resolved again, so that the
// pages showing it follow the edit.
void ResolveServerEntryFile(const CString& path) {
  const CSiteInfo* site = CSites::Get().FindSiteByLocalPath(path);
  CorvelURLObjectStore* store = GetURLObjectStore();
  if (!site || !site->m_ServerConfiguration || !store) return;
  CString folderURL, siteRootURL, fileURL;
  MakeFolderFileURLs(path, folderURL, siteRootURL);
  PathToFileURL(path.GetString(), fileURL);
  // Only the resolving is wanted, so the reference that comes back is released at once.
  if (StoredURLObject* object = store->ResolveAndGet(folderURL, siteRootURL, fileURL)) object->Release();
}

// Gives 0 only when there is no frame manager; the result of the opening itself is not looked at.
int OpenInThisProgram(const CString& path, const CString& extension) {
  GetSiteStatusDialog().CloseIfIdle();
  CorvelApp* app = GetCorvelApp();
  CorvelFrameManager* frames = app ? app->GetFrameManager() : nullptr;
  if (!frames) return 0;
  if (CorvelFrame* active = frames->GetActiveFrame()) active->ActivateFrame();
  // A library item takes the interface's code page when it declares none.
  const bool libraryItem = extension.CompareNoCase(u"lbi") == 0;
  const int formerEncoding = GetDefaultEncodingSetting();
  if (libraryItem) SetDefaultEncodingSetting(DefaultCodePageForCharset());
  CString url;
  PathToFileURL(path.GetString(), url);
  // A page that is already shown is brought forward, whatever the new-window preference says.
  if (CorvelFrame* shown = frames->FindFrameForURL(url)) {
    frames->ActivateFrame(shown);
  } else if (GetPrefsModel().general.openFilesInNewWindow) {
    frames->OpenDocument(url, CString(), false, false);
  } else {
    app->Services().OpenDocumentFromPath(path);
  }
  // The default encoding outlives this call, so a return added between the change and this line
  // would leave it altered for later documents.
  if (libraryItem) SetDefaultEncodingSetting(formerEncoding);
  return 1;
}

}  // namespace

int LaunchAndEdit(const CString& path, EditRequest request) {
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  const int kind = GetFileTypeIconId(path, false);
  const CString extension = GetFileExtensionOf(path);
  const bool designView = HasDesignView(extension);
  const bool ownEditor = kind == kLaunchKindPage || designView;
  const bool runItself = kind == kLaunchKindPlainFile && extension.CompareNoCase(u"exe") == 0;
  if (runItself && request == EditRequest::kLink) return 0;
  // A js file has the page kind but goes to an outside editor unless it has a design view. With
  // .js among the design-view extensions, designView is true, scriptToEditor is false and the file
  // opens here.
  const bool scriptToEditor = kind == kLaunchKindPage && extension.CompareNoCase(u"js") == 0 && !designView;
  if (ownEditor && !scriptToEditor) return OpenInThisProgram(path, extension);

  CString editor;
  std::vector<CString> files;
  if (runItself) {
    editor = path;
  } else {
    editor = OutsideEditorFor(path, extension);
    if (editor.IsEmpty()) {
      if (extension.CompareNoCase(u"css") == 0) return OpenInThisProgram(path, extension);
      CString text;
      AppMessageBox(nullptr, GetLocalizedString(text, u"launch and edit/no valid editor"), MB_OK, 0);
      return 0;
    }
    // A cancel ends with 0 and no message. An exe does not come this way, so its read-only
    // attribute is neither asked about nor changed.
    if ((attributes & FILE_ATTRIBUTE_READONLY) && !SettleReadOnlyFile(path, attributes)) return 0;
    files.push_back(path);
  }
  // For an exe the list is empty, so it starts without file arguments; in both cases the working
  // folder is the one that holds path.
  if (!StartDetachedWithFiles(editor, files, GetPathFolder(path))) {
    CString text;
    AppMessageBox(nullptr, FormatNumberedString(text, kEditorDidNotStartText, editor), MB_OK, 0);
    return 0;
  }
  ResolveServerEntryFile(path);
  return 1;
}
