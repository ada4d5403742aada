// What the insert bar takes from the application around it that is built
// elsewhere; installed by its owners, until then the neutral answer beside
// each slot applies.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelDoc;
class CPod;

// Application tracking modes the objects' drawing tools enter.
constexpr int kTrackNone = 0;
constexpr int kTrackLayer = 1;
constexpr int kTrackMarquee = 2;
constexpr int kTrackImageMapRectangle = 5;
constexpr int kTrackImageMapCircle = 6;
constexpr int kTrackImageMapPolygon = 7;
constexpr int kTrackLayoutTable = 8;

// Called by the design view with the rectangle the user drew.
using ObjectMarqueeHandler = void (*)(const RECT& rect, CPod* button);

struct InsertBarServices {
  // The focus area in its detailed form ("document", "textView", "html",
  // ...); "document" when not installed.
  CString (*focusAreaName)() = nullptr;
  // The document of the active editing frame's design view (or of its
  // utility bar's view); null when there is none.
  CorvelDoc* (*insertionTarget)() = nullptr;
  // The application's tracking mode: entering one keeps the handler and
  // the button until the user has drawn.
  void (*setTrackingMode)(int mode, const RECT& rect, ObjectMarqueeHandler handler, CPod* button) = nullptr;
  int (*trackingMode)() = nullptr;
  // Whether the current role makes single-line paragraphs with style sheets.
  bool (*singleLineParagraphsUseCss)() = nullptr;
  // The design view inserts the markup as a layer; false when the focus is
  // not in the design view.
  bool (*insertLayer)(CorvelDoc* document, const CString& markup) = nullptr;
  // The browse-dialog flag the script API's file and folder browsing reads.
  bool (*browseDialogFlag)() = nullptr;
  void (*setBrowseDialogFlag)(bool on) = nullptr;
};

InsertBarServices& GetInsertBarServices();
CString FocusAreaName();
CorvelDoc* InsertionTarget();
void SetTrackingMode(int mode, const RECT& rect, ObjectMarqueeHandler handler, CPod* button);
int TrackingMode();
