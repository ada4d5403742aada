/*
 * Answers the style operations' hooks from the program's open pages, its file opening and its
 * preferences. A look-up by path wraps the page it finds in a DocStyleSource kept per page in one
 * static map; a save goes the other way, from a style view back to its page. Wiring changes five
 * hooks in a copy of the current set and stores it, so the other hooks keep their values.
 */
#include "shell/program/wiring/engine_services_styles.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/css/sheets/style_operations.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/rendering/doc_style_source.h"
#include "foundation/files/file_names.h"
#include "platform/afx/win_app.h"
#include "platform/fs/native_path.h"
#include "platform/fs/program_folder.h"
#include "platform/reg/profile.h"
#include "platform/win/input/activation.h"
#include "shell/app/corvel_app.h"
#include "shell/app/open_documents.h"
#include "shell/app/prefs/store/prefs_model.h"

namespace {

// The style layer's view of each open page it asked for; a closed page's
// view goes at the next look-up.
std::map<CorvelDoc*, std::unique_ptr<DocStyleSource>>& StylesPageViews() {
  static std::map<CorvelDoc*, std::unique_ptr<DocStyleSource>> views;
  return views;
}

IStyleDocument* StylesFindOpenDocument(const CString& path) {
  const std::vector<CorvelDoc*> open = OpenPageDocuments();
  // Pages are compared by address only and never followed here, since a closed one may already be
  // destroyed.
  std::erase_if(StylesPageViews(),
                [&](const auto& entry) { return std::ranges::find(open, entry.first) == open.end(); });
  CDocument* document = nullptr;
  CFrameWnd* frame = nullptr;
  if (!FindOpenDocumentAndFrame(path, document, frame)) return nullptr;
  // The path may belong to an open document of another kind, which has no style view.
  auto* page = dynamic_cast<CorvelDoc*>(document);
  if (!page) return nullptr;
  // The first request makes an empty entry that the next line fills; later requests for the same
  // open page return the same view. The map keeps ownership of it.
  std::unique_ptr<DocStyleSource>& view = StylesPageViews()[page];
  if (!view) view = std::make_unique<DocStyleSource>(*page);
  return view.get();
}

// The page's own style view and the ones made here share its tree.
CorvelDoc* StylesPageOf(IStyleDocument& document) {
  for (CorvelDoc* page : OpenPageDocuments())
    if (page->GetRootRun() == document.GetRootRun()) return page;
  return nullptr;
}

// The result is read from the page's state afterwards, not from the save calls. An untouched page
// without a path is still sent to DoFileSave when ask is false, and gives false if it comes back
// without one.
bool StylesSaveIfModified(IStyleDocument& document, bool ask) {
  CorvelDoc* page = StylesPageOf(document);
  if (!page) return false;
  if (ask)
    page->SaveModified();
  else if (page->IsModified() || page->GetPathName().IsEmpty())
    page->DoFileSave();
  return !page->IsModified() && !page->GetPathName().IsEmpty();
}

void StylesOpenDocument(const CString& path, bool) {
  CorvelApp* app = GetCorvelApp();
  if (!app) return;
  if (CWnd* main = app->GetMainWnd()) ::SetActiveWindow(main->m_hWnd);
  app->OpenDocumentFile(path.GetString());
}

bool StylesExternalCSSEditor(StyleFolder&, CString& editorPath) {
  if (!pl::AppProfile().GetProfileInt(u"Style Sheet Preferences", u"Use External Editor", 0)) return false;
  CString editor;
  if (!GetPrefsModel().helperApps.FindEditorForExtension(u".css", editor) || !FileExists(editor.GetString()))
    return false;
  editorPath = editor;
  return true;
}

bool StylesIsEditorSelf(const CString& editorPath) {
  std::string native;
  if (pl::ToNative(editorPath.View(), pl::PathLookup::kExisting, native) != 0) return false;
  std::error_code error;
  const std::filesystem::path self = pl::GetProgramLocation().executable;
  // Compares the files themselves, so another spelling of the path or a link to the program also
  // matches. With the error argument a failed comparison gives false instead of throwing.
  return std::filesystem::equivalent(native, self, error);
}

}  // namespace

void WireStyleOperationNeighbours() {
  StyleOperationHooks hooks = GetStyleOperationHooks();
  hooks.findOpenDocument = StylesFindOpenDocument;
  hooks.openDocument = StylesOpenDocument;
  hooks.saveIfModified = StylesSaveIfModified;
  hooks.getExternalCSSEditor = StylesExternalCSSEditor;
  hooks.isEditorSelf = StylesIsEditorSelf;
  SetStyleOperationHooks(hooks);
}

void UnwireStyleOperationNeighbours() {
  StyleOperationHooks hooks = GetStyleOperationHooks();
  hooks.findOpenDocument = nullptr;
  hooks.openDocument = nullptr;
  hooks.saveIfModified = nullptr;
  hooks.getExternalCSSEditor = nullptr;
  hooks.isEditorSelf = nullptr;
  SetStyleOperationHooks(hooks);
  // Pointers handed out by the look-up end here, so callers must not keep them past unwiring.
  StylesPageViews().clear();
}
