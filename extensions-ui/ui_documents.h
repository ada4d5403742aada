// Every live UI document, and by path: so that a save in the editor, the
// reload command and the menus' title lookups reach the loaded copy of a
// configuration file.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class CorvelDoc;
class JSMfcDoc;

// What the documents ask of the application and the script layer, which
// sit above them; installed at start-up.
struct UIDocumentServices {
  // Starts (true) or stops watching the editor's saves: each save then
  // reaches NoteDocumentSaved. Asked when the first UI document comes and
  // when the last goes.
  void (*watchSavedDocuments)(bool watch) = nullptr;
  // Runs ReloadIfChanged now, or once the running script ends. Unset, the
  // reload runs at once.
  void (*requestRefresh)(JSMfcDoc* document) = nullptr;
  // Shows the script error text a reload left.
  void (*showReloadError)(const CString& errorText) = nullptr;
};

void SetUIDocumentServices(const UIDocumentServices& services);
const UIDocumentServices& GetUIDocumentServices();

// The documents in the order they were made.
const std::vector<JSMfcDoc*>& UIDocumentList();
// The document whose path this is, or null.
JSMfcDoc* FindUIDocument(const CString& path);

// Asks every UI document to reload when its files changed.
void RefreshAllUIDocuments();
void RequestUIDocumentRefresh(JSMfcDoc* document);
// A file saved in the editor: a configuration file's loaded UI document
// that no view shows reads it again.
void NoteDocumentSaved(CorvelDoc* saved, const CString& path);

// The title of a UI file for menus: the loaded document's, else from the
// "title" record, else read from the file (its name without extension when
// it has no TITLE).
CString GetUIDocumentTitle(const CString& path);

// Kept current by the documents themselves.
void AddUIDocument(JSMfcDoc* document);
void RemoveUIDocument(JSMfcDoc* document);
void MapUIDocumentPath(JSMfcDoc* document, const CString& oldPath, const CString& newPath);
