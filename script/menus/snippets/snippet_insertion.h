// Putting a snippet into the page being edited: its before text, the
// selection and its after text, as one history step that replays as a
// script call with the snippet's path, the caret left where the snippet
// marks the insertion point.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct SnippetRecord;

inline constexpr int kInsertSnippetOpcode = 279;
inline constexpr UINT kInsertSnippetLabel = 5505;
inline constexpr const char16_t* kInsertionMarker = u"<QV:DUMMY_IP></QV:DUMMY_IP>";

// What insertion takes from the program around it; until installed, the
// neutral answers beside the slots apply.
struct SnippetInsertionServices {
  // The page being edited and its selection, with the editing view active
  // (none).
  bool (*activeEditTarget)(CorvelDoc** document, RunRange* range) = nullptr;
  // Gives the document's view the focus (nothing).
  void (*focusDocumentView)(CorvelDoc* document) = nullptr;
  // The preference "Fixup Active Content" of "HTML Preferences" (as stored,
  // on by default).
  bool (*fixupActiveContent)() = nullptr;
};
SnippetInsertionServices& GetSnippetInsertionServices();

bool GetActiveEditTarget(CorvelDoc** document, RunRange* range);

// With activeContentCheck only a snippet holding an APPLET, EMBED or OBJECT
// is inserted, and only while "Fixup Active Content" is on. True when the
// snippet was inserted.
bool InsertSnippetRecord(CorvelDoc* document, RunRange range, bool activeContentCheck, const SnippetRecord& record);

// Removes the first insertion-point marker and puts the caret there.
void PlaceCaretAtInsertionMarker(CorvelDoc* document);

// The snippet at the path below the Snippets folder, into the active edit
// target. A path that leaves the folder (absolute, or through "..")
// inserts nothing. True when something was inserted.
bool InsertSnippetAtPath(const CString& relativePath, bool activeContentCheck);

// Whether a path below the Snippets folder stays inside it.
bool IsPathInsideSnippetsFolder(const CString& relativePath);
