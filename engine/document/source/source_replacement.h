// Bringing new markup into a page (from the code view, an outside editor or
// a translator): the request to CorvelDoc::ReplaceContentFromSource and what
// it asks of the application's selection.
#pragma once

#include "platform/base/system/windef.h"

class CString;
class CorvelDoc;
class EditDescriptor;
class HTMLGenerator;
struct RunRange;

// The application's selection as the replacement needs it.
class ISourceSelectionHost {
 public:
  virtual ~ISourceSelectionHost() = default;
  // The document of the active selection, or none.
  virtual CorvelDoc* ActiveDocument() = 0;
  // The character selection of the active view when it is a source text
  // control; false for any other view.
  virtual bool GetSourceControlSelection(int* start, int* end) = 0;
  virtual void SetSourceControlSelection(int start, int end) = 0;
  // Whether the active editing view shows the source beside the design.
  virtual bool ShowsSourceBesideDesign() = 0;
  // The replacement is done with the active selection.
  virtual void ReleaseSelection() {}
};

struct SourceReplacement {
  const CString* text = nullptr;
  ISourceSelectionHost* host = nullptr;  // may be null
  // Positioned on the same source text; null takes the document's own.
  HTMLGenerator* generator = nullptr;
  // The selection as character offsets of the new text; -1 for none, and
  // without one the document's selection is measured before the change.
  int sourceStart = -1;
  int sourceEnd = -1;
  const EditDescriptor* descriptor = nullptr;  // null: replace-source (28)
  // The selection the edit is made over; null takes the document's own.
  const RunRange* selection = nullptr;
  DWORD parseFlags = 0;
  // Applies the replacement even when nothing differs.
  bool force = false;
};

// The answers of ReplaceContentFromSource.
constexpr int kSourceUnchanged = 0;
constexpr int kSourceReplaced = 1;
constexpr int kSourceDeclined = 2;  // the user turned the parser's error log down
constexpr int kSourceParseFailed = -1;
