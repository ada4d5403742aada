// The Document rows that copy and paste through a page's editing view,
// paste HTML a script hands over as if it came from the clipboard, replace
// a page's whole markup, insert an insert-bar object, keep the behaviors of
// the selection and decide and start link creation.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CorvelDoc;

std::span<const JSFunctionSpec> ClipboardDocumentFunctions();

// The "HTML Format" block pasteInHTML makes of a page's markup: the
// fragment markers go after the BODY's start tag and before its end tag,
// and the header's offsets count bytes of the UTF-8 text. A marker whose
// place is missing is not inserted, and its offset is the StartHTML (start
// marker) or EndHTML (end marker) bound.
std::string MakeScriptHtmlFormat(const CString& html, const CString& sourceUrl);

// The statements of a script text, each trimmed, split at the semicolons
// that stand outside strings, comments and brackets; empty ones dropped.
std::vector<CString> SplitScriptStatements(const CString& text);

// What the insert bar, the Insert Link dialog and the behaviors panel, not
// built yet, do for these rows; each owner installs its slot.
struct ClipboardNeighbours {
  // The template engine's script commands: whether the clipboard holds a
  // repeating-region entry for the page (false), and its paste of it,
  // answering what the command answers (false).
  bool (*canPasteRepeatEntry)(CorvelDoc* page) = nullptr;
  bool (*pasteRepeatEntry)(CorvelDoc* page) = nullptr;
  // The insert bar inserts the object of that name; whether it succeeded
  // (false).
  bool (*insertBarObject)(const CString& name) = nullptr;
  // The Insert Link dialog, modal over the main window, with the kind
  // (nothing).
  void (*insertLinkDialog)(int kind) = nullptr;
  // Whether the behaviors panel exists (false), and its operations on the
  // page's current selection: add an action to an event at a position (-1
  // the end), the action text of an event at a position (-1 all of the
  // event's), remove the action at a position; each answers whether it did.
  bool (*behaviorPanel)() = nullptr;
  bool (*addBehavior)(const CString& event, const CString& action, int position) = nullptr;
  bool (*getBehavior)(const CString& event, int position, CString& action) = nullptr;
  bool (*removeBehavior)(const CString& event, int position) = nullptr;
};
ClipboardNeighbours& GetClipboardNeighbours();
