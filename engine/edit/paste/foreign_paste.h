// Content from other programs and from other pages, made ready to paste:
// "HTML Format" data becomes the program's own formats by way of a
// temporary page (parsed, cleaned by the "PasteManager" script, cut to its
// fragment, links made absolute, images measured, scripts and form controls
// dropped); the program's own formats are parsed into a container, with
// their links made absolute when they came from another page.
#pragma once

#include <memory>

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/winerror.h"

class CorvelDoc;
class DataObject;

// Paste kinds.
constexpr int kPasteMarkup = 0;
constexpr int kPasteAsText = 1;

// The prepared data object from the data's "HTML Format"; E_FAIL without a
// valid header, when the script cancelled (cancelled set) or when nothing
// could be prepared.
HRESULT ReadHTMLFormat(CorvelDoc& doc, const DataObject& data, std::unique_ptr<DataObject>& prepared, bool* cancelled,
                       bool modeFlag);
HRESULT PrepareForeignPaste(CorvelDoc& doc, int codePage, const CString& html, const CString& sourceUrl,
                            std::unique_ptr<DataObject>& prepared, bool* cancelled, bool modeFlag);

// Deletes the page's BUTTON, SCRIPT, SELECT and TEXTAREA elements; FORM
// elements give way to their content.
void RemoveFormControls(CorvelDoc& doc);

// The data object's markup ("TlUH", else "TlHt" in its code page, else the
// system's text as markup) parsed into the container. E_FAIL when it holds
// none of them.
HRESULT PasteDataObjectIntoRun(CorvelDoc& doc, const DataObject& data, Run* container, int insertMode);
// Fills the container from the clipboard (fromClipboard) or the data
// object, "HTML Format" prepared first. refused tells the caller to refuse
// the paste (the script cancelled it, or the role forbids what it holds).
HRESULT PasteIntoRun(CorvelDoc& doc, Run* container, int insertMode, bool fromClipboard, const DataObject* data,
                     bool* refused, bool modeFlag);
// The data object pasted at the range: its markup, or its text (as text for
// paste kind 1). Runs inside the caller's edit.
HRESULT PasteDataObject(CorvelDoc& doc, const DataObject& data, RunRange& range, int pasteKind);
HRESULT PasteFromClipboard(CorvelDoc& doc, RunRange& range, int pasteKind, bool fromClipboard, const DataObject* data);

// The relative links inside the container resolved against the address of
// the page they were written for; false when the link pass failed.
bool MakeLinksAbsoluteFrom(Run* container, const CString& sourceUrl);

// The clipboard's data in every format a paste reads; null when it cannot
// be opened.
std::unique_ptr<DataObject> ClipboardData();
