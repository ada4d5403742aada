/*
 * Carries out style commands on the folder tree: it finds or asks for the folder concerned, makes
 * sure its file can be written, changes the sheet and writes it back. Folder errors arrive as
 * exceptions, which are caught here, shown to the user and turned into a false or -1 result.
 * Questions and windows are reached through one shared set of hooks, each tested for null before
 * it is called. The writable check comes before any change to a sheet, so a refusal leaves the
 * sheet as it was. Handing a sheet to an outside editor follows a path of its own, with its own
 * read-only question.
 */
#include "engine/css/sheets/style_operations.h"

#include <algorithm>
#include <vector>

#include "engine/css/matching/style_selector_match.h"
#include "engine/css/sheets/sheet_address.h"
#include "engine/css/sheets/style_document.h"
#include "engine/css/sheets/style_name_set.h"
#include "engine/css/sheets/style_sheet_file.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/ascii_case.h"
#include "platform/fs/file_ops.h"
#include "platform/text/multibyte.h"
#include "platform/win/system/message_box.h"

namespace {

StyleOperationHooks& Hooks() {
  // The one set of hooks that all operations share, created on first use with every pointer null.
  static StyleOperationHooks hooks;
  return hooks;
}

// The file a folder's address names: folders keep files by path; a "file:"
// URL is turned into one; other addresses name no file.
CString SheetPathOf(const CString& url) {
  if (StartsWithAsciiNoCase(url.View(), u"file:")) {
    CString path;
    FileURLToPath(url.GetString(), path);
    return path;
  }
  return HasScheme(url.View()) ? CString() : url;
}

IStyleDocument* FindOpenDocument(const CString& path) {
  // An empty path is never passed to the hook; it simply matches no document.
  return Hooks().findOpenDocument && !path.IsEmpty() ? Hooks().findOpenDocument(path) : nullptr;
}

void ShowWarning(const CString& text) { AfxMessageBox(text, MB_ICONEXCLAMATION, 0); }

CString FileNameOf(const CString& path) {
  const std::u16string_view text = path.View();
  // Accepts both separators, so C:\site\a.css and C:/site/a.css both give a.css; a text without a
  // separator comes back whole.
  const std::size_t slash = text.find_last_of(u"/\\");
  return CString(slash == std::u16string_view::npos ? text : text.substr(slash + 1));
}

std::u16string TrimmedEnd(std::u16string_view text) {
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t' || text.back() == u'\r' ||
                           text.back() == u'\n' || text.back() == u'\f'))
    text.remove_suffix(1);
  return std::u16string(text);
}

// The folder, or a sheet it imports at any depth, whose sheet holds rule.
StyleFolder* FolderHoldingRule(StyleFolder& folder, const Rule& rule, std::vector<const StyleFolder*>& seen) {
  // One list serves the whole search, so a folder reachable by two ways is examined once and a
  // circle of imports ends.
  if (std::find(seen.begin(), seen.end(), &folder) != seen.end()) return nullptr;
  seen.push_back(&folder);
  try {
    if (!folder.IsUnloadable() && folder.HoldsRule(&rule)) return &folder;
  } catch (const StyleFolder::Exception&) {
    // A sheet that cannot be read holds nothing.
  }
  for (int i = 0; i < folder.GetChildCount(); ++i) {
    if (StyleFolder* found = FolderHoldingRule(*folder.GetChild(i), rule, seen)) return found;
  }
  return nullptr;
}

bool RemoveAndWriteBack(StyleFolder& holder, const Rule& rule) {
  // Asked first, since after RemoveRule a refusal would leave the folder different from its file.
  if (!MakeSheetFileWritable(holder.GetURL())) return false;
  try {
    // Thrown only to reach the handler below, so that a locked region is reported like any other
    // folder error.
    if (holder.IsInLockedRegion()) throw StyleFolder::Exception(StyleFolder::Exception::kLockedRegion);
    if (!holder.RemoveRule(&rule)) return false;
    holder.WriteBackToDocument(kStyleEditDeleteStyle);
  } catch (const StyleFolder::Exception& error) {
    ShowStyleFolderError(error, holder.GetDisplayName());
    return false;
  }
  return true;
}

}  // namespace

// Replaces the whole set: a hook left null in the new one is gone, even if it was installed
// before.
void SetStyleOperationHooks(const StyleOperationHooks& hooks) { Hooks() = hooks; }

const StyleOperationHooks& GetStyleOperationHooks() { return Hooks(); }

bool MakeSheetFileWritable(const CString& folderURL) {
  if (folderURL.IsEmpty()) return true;
  const CString path = SheetPathOf(folderURL);
  if (path.IsEmpty() || FindOpenDocument(path)) return true;
  const DWORD attributes = GetFileAttributes(path.GetString());
  // A file that does not exist passes as well. NewStyleRule depends on this, as it creates the
  // missing file only after this check.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return true;
  if (!Hooks().confirmMakeWritable || !Hooks().confirmMakeWritable(path)) return false;
  // Clears the read-only bit and keeps the rest: attributes 0x21 (read-only and archive) become
  // 0x20.
  if (!SetFileAttributes(path.GetString(), attributes & ~FILE_ATTRIBUTE_READONLY)) return false;
  if (std::shared_ptr<StyleFolder> shared = FindSharedStyleFolder(folderURL)) shared->SetMadeWritable(true);
  return true;
}

bool OpenSheetDocument(StyleFolder* folder, IStyleDocument** document) {
  if (document) *document = nullptr;
  if (!folder) return false;
  if (folder->GetURL().IsEmpty()) return true;
  const CString path = SheetPathOf(folder->GetURL());
  if (path.IsEmpty()) return false;
  IStyleDocument* open = FindOpenDocument(path);
  if (!open && Hooks().openDocument) {
    Hooks().openDocument(path, folder->IsMadeWritable());
    // The hook returns nothing, so success is judged by looking the document up again.
    open = FindOpenDocument(path);
  }
  if (document) *document = open;
  return open != nullptr;
}

bool NewStyleRule(CWnd* parent, StyleFolder& folder, int titleTextId, const CString& proposedName,
                  const CString& declarations, NewStyleResult* result) {
  StyleFolder* target = nullptr;
  CString selector;
  const StyleOperationHooks& hooks = Hooks();
  if (!hooks.chooseStyleName || !hooks.chooseStyleName(parent, folder, titleTextId, proposedName, target, selector))
    return false;
  // The dialog may report success without naming a folder; there is then nowhere to put the style.
  if (!target) return false;
  if (target->IsProgramSheet()) {
    ShowWarning(CString(LookupLocalizedString(u"cssPanel/warnNoAddToInternal")));
    return false;
  }
  if (!MakeSheetFileWritable(target->GetURL())) return false;
  // The declarations keep their indentation.
  std::unique_ptr<Rule> rule = StyleFolder::ParseRuleText(selector, TrimmedEnd(declarations.View()));
  if (!rule) return false;
  CString printed;
  // Printed now because the rule is moved into the folder below; this text is how it is found
  // again afterwards.
  rule->GetSelectorText(printed);
  // A sheet the page names but nobody has made yet starts as an empty UTF-8
  // file for the style to go into; it goes again when the style does not.
  const CString path = target->GetKind() == kStyleFolderRoot ? CString() : SheetPathOf(target->GetURL());
  // Decided before writing, since once the file exists nothing tells a new one from an old one.
  // Only a file made here may be deleted when a later step fails.
  const bool madeFile = !path.IsEmpty() && GetFileAttributes(path.GetString()) == INVALID_FILE_ATTRIBUTES;
  if (madeFile && !WriteStyleSheetFile(path, CString(), StyleSheetEncoding())) {
    ShowStyleFolderError(StyleFolder::Exception(StyleFolder::Exception::kCannotWrite), target->GetDisplayName());
    return false;
  }
  try {
    if (target->GetKind() == kStyleFolderRoot) {
      // The page itself: its own STYLE takes the rule.
      target = target->AddPageRule(std::move(rule), kStyleEditNewStyle);
      if (!target) return false;
    } else {
      if (!target->AddRule(std::move(rule))) {
        if (madeFile) DeleteFile(path.GetString());
        return false;
      }
      target->WriteBackToDocument(kStyleEditNewStyle);
    }
  } catch (const StyleFolder::Exception& error) {
    // Covers a failed AddRule as well as a failed write; a sheet that existed before the call is
    // not deleted.
    if (madeFile) DeleteFile(path.GetString());
    ShowStyleFolderError(error, target->GetDisplayName());
    return false;
  }
  // Looked up by its printed selectors, so the result carries a rule that belongs to the folder.
  // If the lookup finds none, the function returns false although the sheet was written, and
  // result still names the folder.
  Rule* added = target->FindRule(printed);
  if (result) *result = {target, added, madeFile};
  return added != nullptr;
}

bool DuplicateStyleRule(const Rule& rule, StyleFolder& folder, NewStyleResult* result) {
  CString name;
  rule.GetSelectorText(name);
  // With .note already used in the folder or below it, the proposed name becomes .note2. The user
  // can still change it in the dialog.
  StyleNameSet(folder).MakeUnique(name);
  CString declarations;
  rule.GetDeclarationsText(declarations);
  return NewStyleRule(nullptr, folder, kStyleDuplicateTitleTextId, name, declarations, result);
}

bool DuplicateStyleRuleBySelector(const CString& selectorText, StyleFolder& root, NewStyleResult* result) {
  Rule* rule = nullptr;
  StyleFolder* holder = nullptr;
  if (!root.FindRuleForSelector(selectorText, &holder, nullptr, &rule) || !rule) return false;
  // The root is passed on, not the folder that holds the rule, so the new name is checked against
  // all sheets below the root.
  return DuplicateStyleRule(*rule, root, result);
}

bool DeleteStyleRule(const Rule& rule, StyleFolder& folder) {
  std::vector<const StyleFolder*> seen;
  // The rule is searched by identity, so it must be the object held by one of these sheets; an
  // equal copy is not enough.
  StyleFolder* holder = FolderHoldingRule(folder, rule, seen);
  return holder && RemoveAndWriteBack(*holder, rule);
}

bool DeleteStyleRuleBySelector(const CString& selectorText, StyleFolder& folder) {
  Rule* rule = nullptr;
  StyleFolder* holder = nullptr;
  if (!folder.FindRuleForSelector(selectorText, &holder, nullptr, &rule) || !rule || !holder) return false;
  return RemoveAndWriteBack(*holder, *rule);
}

int AttachStyleSheet(StyleFolder& folder, const CString& url, int kind) {
  // Other kinds are refused before the folder is touched, and without a message.
  if (kind != kStyleFolderImport && kind != kStyleFolderLink) return -1;
  try {
    const int index = folder.AttachSheet(url, kind);
    if (index < 0) ShowWarning(CString(LookupNumberedString(11266)));
    return index;
  } catch (const StyleFolder::Exception& error) {
    ShowStyleFolderError(error, folder.GetDisplayName());
    return -1;
  }
}

bool RemoveLinkedSheet(StyleFolder& folder, int index) {
  try {
    return folder.DetachChild(index);
  } catch (const StyleFolder::Exception& error) {
    ShowStyleFolderError(error, folder.GetDisplayName());
    return false;
  }
}

int FindLinkedSheetIndex(const StyleFolder& folder, const CString& absoluteURL) {
  return folder.FindChildByURL(absoluteURL);
}

void ReloadStyleFolder(StyleFolder& folder) {
  if (folder.GetKind() == kStyleFolderRoot || folder.GetURL().IsEmpty()) return;
  try {
    folder.Reload();
  } catch (const StyleFolder::Exception& error) {
    ShowStyleFolderError(error, folder.GetDisplayName());
  }
  // Runs after a failed reload too, so the page is brought in line with whatever the folder holds
  // by then.
  if (IStyleDocument* page = folder.GetPageDocument()) RefreshDocumentStyles(*page);
}

CString MakeSelfEditorArguments(const CString& pagePath, const CString& selectorText) {
  CString arguments;
  if (!pagePath.IsEmpty()) {
    arguments += u"/p\"";
    arguments += pagePath;
    arguments += u"\"";
  }
  if (!selectorText.IsEmpty()) {
    // The space goes only between two arguments: page a.htm and selector .x give /p"a.htm" /s".x",
    // while a selector alone gives /s".x".
    if (!arguments.IsEmpty()) arguments += u" ";
    arguments += u"/s\"";
    arguments += selectorText;
    arguments += u"\"";
  }
  return arguments;
}

bool HasExternalCSSEditor(StyleFolder& folder) {
  CString editor;
  return Hooks().getExternalCSSEditor && Hooks().getExternalCSSEditor(folder, editor);
}

void EditStyleSheet(CWnd* parent, StyleFolder& folder, const CString& selectorText, IStyleDocument* document) {
  const StyleOperationHooks& hooks = Hooks();
  CString editor;
  if (!hooks.getExternalCSSEditor || !hooks.getExternalCSSEditor(folder, editor)) {
    if (hooks.runManagementDialog) hooks.runManagementDialog(parent, folder, selectorText);
    return;
  }
  // An empty address means the sheet is part of the page, so the file to edit is the page's own.
  const bool inPage = folder.GetURL().IsEmpty();
  CString path;
  if (inPage) {
    IStyleDocument* page = folder.GetPageDocument();
    if (!page) return;
    path = page->GetDocumentPath();
    if (path.IsEmpty()) {
      // A page never saved has no file to hand over yet.
      if (!hooks.saveIfModified || !hooks.saveIfModified(*page, false)) return;
      // Read again because saving may have given the page its first path.
      path = page->GetDocumentPath();
      if (path.IsEmpty()) return;
    }
  } else {
    path = SheetPathOf(folder.GetURL());
    if (path.IsEmpty()) return;
  }
  const DWORD attributes = GetFileAttributes(path.GetString());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (IStyleDocument* open = FindOpenDocument(path)) {
      // The outside editor works on the file, so changes still held in the open document must be
      // saved first; otherwise the editor would show older text.
      if (hooks.saveIfModified && !hooks.saveIfModified(*open, true)) return;
    } else if (attributes & FILE_ATTRIBUTE_READONLY) {
      // Without the hook the answer is Cancel, so the read-only file is not opened.
      const int answer = hooks.askReadOnly ? hooks.askReadOnly(FileNameOf(path)) : IDCANCEL;
      if (answer == IDCANCEL) return;
      // IDOK goes on with the file still read-only. For any other answer the mark is cleared, and
      // if that fails the user is warned but the editor is still started.
      if (answer != IDOK && !SetFileAttributes(path.GetString(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
        CString text;
        ShowWarning(FormatNumberedString(text, 11262, path));
      }
    }
  }
  CString arguments;
  if (hooks.isEditorSelf && hooks.isEditorSelf(editor)) {
    // The page is named only for a sheet in a file of its own; for an embedded sheet, path already
    // is the page.
    const CString pagePath = document && !inPage ? document->GetDocumentPath() : CString();
    arguments = MakeSelfEditorArguments(pagePath, selectorText);
  }
  // A missing launch hook counts as 3 and so shows the message about no valid editor.
  const int launched = hooks.launchExternalEditor ? hooks.launchExternalEditor(editor, path, arguments) : 3;
  CString text;
  switch (launched) {
    case 1:
    case 2: ShowWarning(FormatNumberedString(text, 3047, editor)); break;
    case 3: ShowWarning(GetLocalizedString(text, u"launch and edit/no valid editor")); break;
    case 4: ShowWarning(GetLocalizedString(text, u"launch and edit/invalid path")); break;
    default: break;
  }
}
