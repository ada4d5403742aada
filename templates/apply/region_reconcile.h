// The names of a page's parameters, regions and repeats that its template
// no longer has: the user maps each to a name the template has, or lets it
// go, before the template is applied.
#pragma once

#include <map>

#include "platform/base/strings/cstring.h"

class CorvelDoc;
class TemplateInstanceData;

// Per kind, the old name and the new one; kDiscardedName lets it go.
struct ScopeNameDecisions {
  std::map<CString, CString> params;
  std::map<CString, CString> regions;
  std::map<CString, CString> repeats;
};
// Keyed by scope path: empty for the page, repeat names joined by ">"
// inside repeats.
using RegionNameDecisions = std::map<CString, ScopeNameDecisions>;
inline const char16_t kDiscardedName[] = u"\u0001discard";

// What the template dialogs answer. Until they are installed the apply is
// cancelled where the user would have been asked.
struct TemplateDialogServices {
  // The template for a page, and whether the page stays attached to it;
  // false when the user cancelled.
  bool (*chooseTemplate)(CorvelDoc* page, CString& templatePath, bool& keepAttached) = nullptr;
  // Fills the decisions; false when the user cancelled.
  bool (*resolveRegionNameMismatches)(TemplateInstanceData& page, TemplateInstanceData& templateData,
                                      RegionNameDecisions& decisions, const CString& pagePath, int encoding) = nullptr;
  // The site and name a page is saved under as a template: the template's
  // path; false when the user cancelled.
  bool (*chooseSaveAsTemplatePath)(CorvelDoc* page, CString& templatePath) = nullptr;
};
TemplateDialogServices& GetTemplateDialogServices();

// 0 when the page's names fit the template (after the user's decisions),
// else the cancel code (10). Inside an update batch the decisions made for
// the template path are reused.
int ReconcileRegionNames(TemplateInstanceData& page, TemplateInstanceData& templateData, const CString& templatePath,
                         const CString& pagePath, int encoding);

// The batch depth and its decision cache.
void RaiseTemplateBatchDepth();
void LowerTemplateBatchDepth();
