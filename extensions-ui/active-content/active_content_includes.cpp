/*
 * Links a converter's include files from the page's HEAD and, at save, turns configuration links
 * into links to copies in the site. AddConverterIncludeFiles compares the files the converter
 * needs with the scripts already linked and inserts what is missing. A page whose Scripts folder
 * lacks a file gets a link with the configuration prefix and a flag on the document.
 * RewriteIncludeFilePaths later finds that prefix, copies the file, makes the link relative and
 * clears the flag.
 */
#include "extensions-ui/active-content/active_content_includes.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/document/core/pending_document_edit.h"
#include "engine/edit/paste/doc_insert_elements.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/active-content/active_content_converter_list.h"
#include "foundation/config/app_folders.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_text_readers.h"
#include "foundation/files/file_names.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/relative_uri.h"
#include "platform/base/strings/utf.h"
#include "script/documents/document_scripts.h"

namespace {

constexpr int kIncludeRewriteOpcode = 280;

CString IncludeFileNameOf(const CString& path) {
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  // With no separator slash is -1, so Mid(0) returns the whole path as the name.
  return path.Mid(slash + 1);
}

// The link to the file from the page; the configuration path when the
// scripts folder does not hold it (or the page has no path yet).
CString IncludeFileLink(CorvelDoc* document, const CString& name, bool* configurationLink) {
  const CString pagePath = WindowsFormOfPath(document->GetPathName());
  if (!pagePath.IsEmpty()) {
    const CString copy = GetScriptsFolderForDocument(pagePath) + name;
    if (FileExists(copy)) {
      CString target;
      CString page;
      PathToFileURL(copy, target);
      PathToFileURL(pagePath, page);
      *configurationLink = false;
      return MakeRelativeURI(target, page);
    }
  }
  *configurationLink = true;
  return CString(kConfigurationIncludePrefix) + name;
}

// The new run is not in the document yet: the caller has to insert it or free it.
Run* MakeIncludeScript(CorvelDoc* document, const CString& source) {
  Run* script = document->GetRunFactory().CreateElement(TAG_SCRIPT, nullptr, nullptr);
  if (!script) return nullptr;
  script->attrs.SetStringValue(ATTR_SRC, source);
  script->attrs.SetStringValue(ATTR_LANGUAGE, u"JavaScript");
  script->attrs.SetStringValue(ATTR_TYPE, u"text/javascript");
  return script;
}

// The end of the HEAD, or of its last editable part when a template locks
// the end.
RunRange IncludeInsertionPoint(CorvelDoc* document, Run* head) {
  RunRange at;
  at.Set(head, kOffsetInsideEnd, head, kOffsetInsideEnd, 1);
  if (!document->RangeMeetsLockedRegion(at)) return at;
  // Searched from the back to get the last editable region. If there is none, the end of the HEAD
  // is returned unchanged.
  for (Run* child = head->GetLastChild(); child; child = child->GetPrevSibling()) {
    if (!document->IsTemplateEditableRegionRun(child)) continue;
    at.Set(child, kOffsetInsideEnd, child, kOffsetInsideEnd, 1);
    break;
  }
  return at;
}

void OfferNewerIncludeFile(const CString& name, const CString& linkedPath) {
  // Noted before the versions are read, so a file is compared once even if it turns out to have no
  // version or the user says no.
  if (TheActiveContentConverters().NoteVersionCompared(name)) return;
  const double shipped = ReadIncludeFileVersion(ActiveContentIncludeFolder() + name);
  const double linked = ReadIncludeFileVersion(linkedPath);
  // Zero stands for no version, and then nothing is offered. Shipped 1.1 against linked 1.0 asks;
  // 1.0 against 1.0 does not.
  if (shipped == 0 || linked == 0 || shipped <= linked) return;
  if (LocalizedMessageBoxFormat(u"ActiveContent/olderFileVersionWarning", MB_YESNO | MB_ICONQUESTION, linkedPath) ==
      IDYES)
    CopyConfigurationFile(ActiveContentIncludeFolder() + name, linkedPath, false);
}

}  // namespace

CString ActiveContentIncludeFolder() {
  const CString configuration = GetAppConfigurationFolder();
  // Stays empty without a configuration folder, so callers can test for that instead of getting a
  // relative path.
  return configuration.IsEmpty() ? CString() : configuration + u"ActiveContent\\IncludeFiles\\";
}

CString GetScriptsFolderForDocument(const CString& pagePath) {
  const CString page = WindowsFormOfPath(pagePath);
  if (const CSiteInfo* site = CSites::Get().FindSiteByLocalPath(page); site && !site->m_LocalDirectory.IsEmpty()) {
    CString root = site->m_LocalDirectory;
    // The site's folder may be stored with or without its closing backslash; both forms give the
    // same result.
    if (root.Right(1) != u"\\") root += u"\\";
    return root + u"Scripts\\";
  }
  return GetPathFolder(page) + u"Scripts\\";
}

double ReadIncludeFileVersion(const CString& path) {
  CString line;
  if (!ReadConfigurationFirstLine(path, line)) return 0;
  line.Trim();
  if (line.Find(u"//v") < 0) return 0;
  line.Replace(u"//v", u"");
  line.Trim();
  const std::string text = pl::ToUtf8(line.Left(255).View());
  // "//v1.0" has become "1.0" and gives 1.0. strtod stops at the first character that is not part
  // of a number and gives 0 if the text does not begin with one.
  return std::strtod(text.c_str(), nullptr);
}

bool AddConverterIncludeFiles(CorvelDoc* document, Run* element, bool newScript, PendingDocumentEdit& edit) {
  ActiveContentConverters& list = TheActiveContentConverters();
  CActiveContentConverter* converter = list.FindConverter(element);
  auto* page = dynamic_cast<CZCorvelDoc*>(document);
  if (!converter || document->IsLibraryItem()) return false;
  std::vector<CString> linked;
  CollectScriptSrcPaths(document, linked);
  std::vector<CString> missing;
  for (const CString& name : converter->GetIncludeFiles()) {
    // Points into linked, which must not change while match is in use.
    const CString* match = nullptr;
    for (const CString& path : linked)
      if (IncludeFileNameOf(path).CompareNoCase(name) == 0) match = &path;
    if (!match) {
      missing.push_back(name);
    } else if (newScript) {
      // Asked only for a newly generated script, and also when no file is missing, since this
      // comes before the early return.
      OfferNewerIncludeFile(name, *match);
    }
  }
  if (missing.empty()) return false;
  const CString function = converter->GenerateFunctionName();
  // The function may come from a linked script of another name; linking the include file would
  // then define it twice.
  if (page && !function.IsEmpty() && page->IsFunctionInLinkedScripts(function) != 0) return false;
  Run* head = document->GetHeadRun();
  if (!head) return false;
  RunRange selection;
  document->GetSelection(&selection);
  // Begun only after the early returns, so a call with nothing to add does not open an edit.
  edit.EnsureBegun();
  bool configurationLink = false;
  for (const CString& name : missing) {
    bool fromConfiguration = false;
    Run* script = MakeIncludeScript(document, IncludeFileLink(document, name, &fromConfiguration));
    if (!script) continue;
    // Worked out again for each file, because the previous insertion has moved the end; the
    // scripts so keep the converter's order.
    RunRange at = IncludeInsertionPoint(document, head);
    if (FAILED(InsertRun(*document, at, script))) {
      // A failed insertion leaves the run with this function, which has to free it.
      document->GetRunFactory().Free(script);
      continue;
    }
    // Counts only links that were really inserted.
    configurationLink = configurationLink || fromConfiguration;
  }
  // The insertions happen in the HEAD, away from the user's selection, which is therefore put
  // back.
  document->SetKeptSelection(selection);
  if (configurationLink) document->SetRefersToConfigurationIncludes(true);
  return true;
}

// The folder must end in a separator, because names are appended to it directly.
void RewriteIncludeFilePaths(CorvelDoc* document, const CString& savePath, const CString& scriptsFolder) {
  Run* head = document->GetHeadRun();
  const CString includeFolder = ActiveContentIncludeFolder();
  if (!head || includeFolder.IsEmpty()) return;
  CString page;
  PathToFileURL(WindowsFormOfPath(savePath), page);
  RunRange selection;
  document->GetSelection(&selection);
  RunRange span;
  span.SetRunSpan(head, head);
  if (FAILED(document->BeginEdit(span, EditDescriptor(kIncludeRewriteOpcode)))) return;
  for (Run* run = head->GetFirstChild(); run; run = NextInDocument(run, head)) {
    if (!run->IsTagged() || run->tag != TAG_SCRIPT) continue;
    const char16_t* source = run->GetAttribute(ATTR_SRC, nullptr, false);
    // The prefix is looked for anywhere in the address, so a link with something in front of it is
    // found too.
    const int at = source ? CString(source).Find(kConfigurationIncludePrefix) : -1;
    if (at < 0) continue;
    const CString name = CString(source).Mid(at + CString(kConfigurationIncludePrefix).GetLength());
    // A name that climbs out of the folder, or that the folder does not
    // hold, would copy a file from elsewhere into the site.
    if (name.IsEmpty() || name.FindOneOf(u"\\/:") >= 0 || name == u"." || name == u".." ||
        !ConfigurationFileExists(includeFolder + name))
      continue;
    // When the copy fails the old link stays, and the loop goes on with the next script.
    if (!CopyConfigurationFile(includeFolder + name, scriptsFolder + name, false)) continue;
    CString target;
    PathToFileURL(scriptsFolder + name, target);
    RunRange element;
    element.SetRunSpan(run, run);
    // Each attribute change is bracketed for its own element, inside the one edit that covers the
    // whole HEAD.
    document->BeginRangeEdit(element);
    run->attrs.SetStringValue(ATTR_SRC, MakeRelativeURI(target, page));
    document->CommitRangeEdit(element, 0, 0);
  }
  document->SetRefersToConfigurationIncludes(false);
  document->SetKeptSelection(selection);
  document->EndEdit();
}

void RewriteIncludeFilePathsForSave(CorvelDoc* document, const CString& savePath) {
  RewriteIncludeFilePaths(document, savePath, GetScriptsFolderForDocument(savePath));
}
