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
// Called by an object's dialog when the user accepts it; true when the
// dialog may close.
using ObjectDialogOKHandler = bool (*)(CPod* button);

// How the design view took markup meant to become a layer.
enum class LayerInsertion { kInserted, kHeadView, kNotDesignView };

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
  // The design view inserts the markup as a layer at its insertion point
  // (the selection moved there when outside the body), collapses the
  // selection and selects the new layer; kNotDesignView when not installed.
  LayerInsertion (*insertLayer)(CorvelDoc* document, const CString& markup) = nullptr;
  // The design view brings its layer state up to date after an insertion.
  void (*refreshLayers)(CorvelDoc* document) = nullptr;
  // Makes the document's editing view the active view of its frame.
  void (*activateTargetView)(CorvelDoc* document) = nullptr;
  // The display flags of the active view (which markers it shows); 0.
  int (*viewDisplayFlags)() = nullptr;
  // The extension's setup steps ran and allow going on; true.
  bool (*runExtensionSetupSteps)(CorvelDoc* object) = nullptr;
  // Shows the object's dialog under the title, calling onOK when the user
  // accepts it; false when no dialog could be shown.
  bool (*showExtensionDialog)(CorvelDoc* object, const CString& title, ObjectDialogOKHandler onOK,
                              CPod* button) = nullptr;
  // The editing frames rebuild their shortcut tables (new object keys).
  void (*rebuildAccelerators)() = nullptr;
  // The browse-dialog flag the script API's file and folder browsing reads.
  bool (*browseDialogFlag)() = nullptr;
  void (*setBrowseDialogFlag)(bool on) = nullptr;
};

InsertBarServices& GetInsertBarServices();

// Whether objects with a dialog show it before inserting; off until a way
// to turn it on is given.
bool InsertDialogSetting();
void SetInsertDialogSetting(bool on);

// While a button is activated the browse-dialog flag follows the
// insert-dialog setting; the old value comes back afterwards.
class BrowseDialogScope {
 public:
  BrowseDialogScope();
  ~BrowseDialogScope();
  BrowseDialogScope(const BrowseDialogScope&) = delete;
  BrowseDialogScope& operator=(const BrowseDialogScope&) = delete;

 private:
  bool saved_ = false;
  bool set_ = false;
};

CString FocusAreaName();
CorvelDoc* InsertionTarget();
void SetTrackingMode(int mode, const RECT& rect, ObjectMarqueeHandler handler, CPod* button);
int TrackingMode();
