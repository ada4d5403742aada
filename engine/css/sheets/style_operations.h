// The style operations the CSS panel, the style dialogs and the script layer
// call: new, duplicate and delete a style, check a sheet file can be
// written, open a sheet for editing, and hand a sheet to an outside editor.
// What they ask of the windows above (the new-style dialog, the open
// documents, questions to the user, the outside editor) goes through hooks
// the application installs; without a hook an operation takes the answer
// that changes nothing.
#pragma once

#include "engine/css/sheets/style_folder.h"

class CWnd;

struct StyleOperationHooks {
  // The open document of a file, or null.
  IStyleDocument* (*findOpenDocument)(const CString& path) = nullptr;
  // Asks whether the read-only file may be made writable (numbered text
  // 11217 with the path, buttons 10066 and 10406): true for the first.
  bool (*confirmMakeWritable)(const CString& path) = nullptr;
  // Opens the file as a page in the active document frame, the main
  // window activated first; madeWritable tells that the file was made
  // writable here (the editing preference it turns off while opening).
  void (*openDocument)(const CString& path, bool madeWritable) = nullptr;
  // The new-style dialog: from the folder, the title's text id and the
  // proposed name, the folder that takes the style and its selector text;
  // false on Cancel.
  bool (*chooseStyleName)(CWnd* parent, StyleFolder& folder, int titleTextId, const CString& proposedName,
                          StyleFolder*& target, CString& selector) = nullptr;
  // The outside CSS editor the user chose, when one is set, registered for
  // ".css" and present.
  bool (*getExternalCSSEditor)(StyleFolder& folder, CString& editorPath) = nullptr;
  // The style sheet management dialog, modal, with a row selected.
  void (*runManagementDialog)(CWnd* parent, StyleFolder& folder, const CString& selectorText) = nullptr;
  // Saves the document when it is modified (asking when ask is set); false
  // when it is modified and was not saved.
  bool (*saveIfModified)(IStyleDocument& document, bool ask) = nullptr;
  // The read-only question for a file that is not open (numbered text 2122
  // with the file name): 2 Cancel, 1 go on as it is, else make it writable.
  int (*askReadOnly)(const CString& fileName) = nullptr;
  // True when the editor path is one of the program's own.
  bool (*isEditorSelf)(const CString& editorPath) = nullptr;
  // Starts the editor: 0 started, 1 and 2 it could not be, 3 no valid
  // editor, 4 an invalid path.
  int (*launchExternalEditor)(const CString& editorPath, const CString& path, const CString& arguments) = nullptr;
};

void SetStyleOperationHooks(const StyleOperationHooks& hooks);
const StyleOperationHooks& GetStyleOperationHooks();

// Titles of the new-style dialog.
constexpr int kStyleNewStyleTitleTextId = 11234;
constexpr int kStyleDuplicateTitleTextId = 11206;

// A linked sheet's file may be written: embedded sheets and sheets open as
// documents pass; a read-only file only when the user agrees and its
// read-only mark could be cleared (its shared folder then remembers it).
bool MakeSheetFileWritable(const CString& folderURL);

// The document that holds the folder's sheet, opened when it is not yet:
// true (with no document) for a sheet inside a page; false for no folder
// or a file that did not open.
bool OpenSheetDocument(StyleFolder* folder, IStyleDocument** document = nullptr);

// Where a new style went.
struct NewStyleResult {
  StyleFolder* folder = nullptr;
  Rule* rule = nullptr;
  bool madeFile = false;  // the sheet's file was made for it
};

// Asks for the new style's name and sheet, adds "selector {declarations}"
// to that sheet and writes it back as one edit (245). False when the user
// cancels, the sheet is a program sheet (which never changes), the file
// check fails, the text is no rule, or the write fails (the error shown).
bool NewStyleRule(CWnd* parent, StyleFolder& folder, int titleTextId, const CString& proposedName,
                  const CString& declarations, NewStyleResult* result);
// NewStyleRule with the rule's selectors made unique in the folder as the
// proposed name and its declarations.
bool DuplicateStyleRule(const Rule& rule, StyleFolder& folder, NewStyleResult* result);
// The same for the rule found for a selector text from the root folder.
bool DuplicateStyleRuleBySelector(const CString& selectorText, StyleFolder& root, NewStyleResult* result);

// Removes the rule from the sheet that holds it (the folder or a sheet it
// imports) and writes that sheet back as one edit (249). True when the rule
// was found, its file may be written and the write succeeded.
bool DeleteStyleRule(const Rule& rule, StyleFolder& folder);
bool DeleteStyleRuleBySelector(const CString& selectorText, StyleFolder& folder);

// Attaches the sheet at url to the folder by @import (kind 2) or to its page
// by LINK (kind 3): the child's index, or -1 with the error shown (message
// 11266 for an address that is never loaded).
int AttachStyleSheet(StyleFolder& folder, const CString& url, int kind);
// Removes the child at index (its @import, STYLE or LINK) as one edit; an
// error is shown. False when nothing was removed.
bool RemoveLinkedSheet(StyleFolder& folder, int index);

// The index of the first child whose address is exactly absoluteURL, or -1.
int FindLinkedSheetIndex(const StyleFolder& folder, const CString& absoluteURL);

// Reads a linked file sheet again from its source, dropping unsaved
// changes; an error is shown. Other folders are left alone.
void ReloadStyleFolder(StyleFolder& folder);

// The arguments that make the program itself open the sheet: /p with the
// page's path when given, /s with the selector when not empty.
CString MakeSelfEditorArguments(const CString& pagePath, const CString& selectorText);

// An outside CSS editor is chosen, registered for ".css" and present.
bool HasExternalCSSEditor(StyleFolder& folder);

// Edits the folder's sheet in the outside CSS editor when one is set,
// else in the style sheet management dialog.
void EditStyleSheet(CWnd* parent, StyleFolder& folder, const CString& selectorText, IStyleDocument* document);
