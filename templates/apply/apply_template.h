// Applying a template to a page: the one routine that builds or rebuilds a
// page's markup from its template and its own data (editable contents,
// parameters, repeat entries), with the one-entry cache of compiled
// templates, nested templates and the reconciliation of renamed regions.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "templates/compile/parsed_template_info.h"

// Result codes; callers take any code below 5 as success.
enum TemplateApplyResult : int {
  kApplyNothing = 0,
  kApplyNoTemplate = 1,
  kApplyUnchanged = 2,
  kApplyChanged = 3,
  kApplyAccessDeniedSaving = 4,
  kApplyFileError = 5,
  kApplyFileNotFound = 6,
  kApplyAccessDeniedReading = 7,
  kApplyCircular = 8,
  kApplyFailed = 9,
  kApplyCancelled = 10,
  kApplyFollowUpFailed = 11,
  kApplyTemplateUnreadable = 12,
};

struct TemplateApplication {
  // An empty path stands for a page without a file.
  CString pagePath;
  // The page's markup; replaced by the new text when it changed.
  CString pageText;
  // Computed from pagePath when either is empty.
  CString pageFolderURL;
  CString siteRootURL;
  // A template to attach; empty means the page's own.
  CString newTemplatePath;
  bool pageIsTemplate = false;
  // The data of a page whose template this page is (nested templates).
  TemplateInstanceData* passthroughSource = nullptr;
  CString passthroughSourcePath;
  // The page's data read elsewhere: the text is then not parsed.
  TemplateInstanceData* preparsedData = nullptr;
  // Templates being expanded around this call.
  std::vector<CString>* nestingChain = nullptr;
  // Reads the page's data with the template's declarations merged in and
  // makes no text.
  TemplateInstanceData* dataOnly = nullptr;

  int outEncoding = -1;
  int outConvertToXHTML = 0;
  int outRefreshBehaviors = 0;
  int outCodeOutsideHTMLLocked = 0;
};

int ApplyTemplateToText(TemplateApplication& application);

// The compiled template of a path, from the cache when its file is
// unchanged. 3 on success.
int LoadParsedTemplate(const CString& templatePath, TemplateInstanceData& pageData, const CString& pagePath,
                       bool noCache, std::vector<CString>& nestingChain, std::shared_ptr<ParsedTemplateInfo>& out);
// Compiles a template text (regenerated first when the template is itself
// made from a template). 3 on success.
int ParseTemplateText(ParsedTemplateInfo& info, CString& templateText, const CString& templatePath,
                      TemplateInstanceData& pageData, const CString& pagePath, std::vector<CString>& nestingChain);

// Around the update of many pages: the region-name decisions made for a
// template are reused until the outermost batch ends.
void BeginTemplateUpdateBatch();
void EndTemplateUpdateBatch();

// Reads a template file whole (UTF-8 unless it says otherwise); failures
// are shown.
bool ReadTemplateFile(const CString& path, CString& text);

// Whether the file's document type is the application-server model.
bool IsServerModelTemplate(const CString& templatePath);

// Empties the compiled-template cache.
void ClearTemplateCache();

// Compiles the text as the template at the path and runs its program over
// empty data in the template sandbox, writing nothing anywhere; true when
// both succeed. File errors met on the way are shown.
bool CheckTemplateTextRuns(CString text, const CString& templatePath, int codePage);
