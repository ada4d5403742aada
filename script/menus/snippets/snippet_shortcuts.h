// Keyboard shortcuts of snippets: "shortcut" elements of the menu file whose
// id is a snippet's identifier. The panel shows each snippet's key and a
// deleted snippet's shortcut leaves the file.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct Run;

// Filled together by LoadSnippetShortcuts, one entry per shortcut with a
// key, in document order; keys in display form.
CStringArray& SnippetShortcutIds();
CStringArray& SnippetShortcutKeys();
void ClearSnippetShortcuts();

// The menu file the shortcuts are read from and removed in.
CString SnippetShortcutsFilePath();

// From the menu file itself, or from the menu manager's menus document
// (the menus are reloaded first when it has none). False when the file
// cannot be loaded or there are no menus.
bool LoadSnippetShortcuts(bool fromFile);

// "display": "Cmd" becomes "Ctrl" and "Opt" "Alt"; "store": the other way;
// any other form leaves the text. Case counts.
CString ConvertKeyText(const CString& keyText, const CString& form);

// Nothing when the file or the shortcut is missing; otherwise the file
// loses that element and nothing else.
void RemoveSnippetShortcut(const CString& snippetId);
// The snippet's shortcut, when it has one, follows it to its new
// identifier; false when the menu file could not be written.
bool RenameSnippetShortcut(const CString& oldId, const CString& newId);

// The shortcut element whose id is the identifier (any case), or null.
Run* FindShortcutElement(CorvelDoc* document, const CString& snippetId);
