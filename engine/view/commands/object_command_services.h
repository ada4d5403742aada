// What the object, template and view-aid commands take from the layers
// above the engine: the outside editors and link following of the
// selection, the preferences dialog, the template layer's instance data,
// XML rendering, template operations and choosers, the frame manager, the
// site window and the program's file dialog. Each owner installs its
// function at start-up; until then the neutral answer beside each slot
// applies.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
class CorvelView;
struct Run;

// Results of an update from templates or library items.
inline constexpr int kUpdateRetranslate = 3;
inline constexpr int kUpdateNestingError = 12;

// What the template layer collects of a template instance.
struct TemplateInstanceSummary {
  int parameters = 0;
  int repeatingRegions = 0;
};

struct ObjectCommandServices {
  // The configured outside editor launched on the path; nonzero when the
  // request was handled, noEditor set when none is configured (0).
  int (*editInOutsideEditor)(CorvelView& view, const CString& path, bool& noEditor) = nullptr;
  // Opens the target of the selection's link (nothing).
  void (*followLink)(CorvelView& view) = nullptr;
  // The site window opens a linked local file: a page the program edits in
  // an editor window, any other file its own way; nonzero when it opened
  // (0: there is no site window).
  int (*openLinkedFile)(const CString& path) = nullptr;
  // The preferences dialog at the page (nothing).
  void (*openPreferences)(int page) = nullptr;
  // The image properties dialog of the IMG run over the view (nothing).
  void (*imageProperties)(CorvelView& view, Run* image) = nullptr;

  // The template-instance data of the document (false: none).
  bool (*collectInstanceData)(CorvelDoc* doc, TemplateInstanceSummary& out) = nullptr;
  // The instance rendered as XML, with "templateItems" or the template's
  // name as root; preview mode cuts it short and leaves out the XML
  // declaration and template attributes; links relative to folderURL.
  // False when it failed (the template layer reported why).
  bool (*renderInstanceXML)(CorvelDoc* doc, bool templateNamed, bool preview, const CString& folderURL,
                            CString& out) = nullptr;
  // The notation choice of the export (false: cancelled); the named
  // notation is offered only when its preview is given.
  bool (*chooseXmlNotation)(const CString& itemsPreview, const CString& namedPreview, bool& templateNamed) = nullptr;
  // The program's file dialog asking for an XML file to save (false:
  // cancelled).
  bool (*askXmlSavePath)(CString& path) = nullptr;
  // Applies a template chosen by the user to the document (nothing).
  void (*applyTemplate)(CorvelDoc* doc) = nullptr;
  // Updates the document over the range from its templates and/or library
  // items: 0 to 3 done (3: to be translated again), 12 a repeating region
  // or nested template error (0).
  int (*updateFromTemplates)(CorvelDoc* doc, bool templates, bool libraryItems, const RunRange& range) = nullptr;
  // Detaches the instance from its template as one recorded edit (nothing).
  void (*detachFromTemplate)(CorvelDoc* doc) = nullptr;
  // The frame manager opens the URL, or brings its window forward (nothing).
  void (*openOrActivateURL)(const CString& url) = nullptr;
  // The site window's files changed (nothing).
  // Left empty by the program: it makes no site window.
  void (*siteFilesChanged)() = nullptr;
};

ObjectCommandServices& GetObjectCommandServices();
