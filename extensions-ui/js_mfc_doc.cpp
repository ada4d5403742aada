#include "extensions-ui/js_mfc_doc.h"

#include <algorithm>
#include <vector>

#include "engine/document/core/doc_script_hooks.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/include_directives.h"
#include "foundation/config/config_file_ops.h"

IMPLEMENT_DYNCREATE(JSMfcDoc, CZCorvelDoc)

namespace {

int LastSeparator(const CString& path) { return std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/')); }

// The text content of a run, walked with an explicit stack: markup may nest
// deeper than the call stack.
CString TextContent(Run* run) {
  CString text;
  std::vector<Run*> pending{run};
  while (!pending.empty()) {
    Run* at = pending.back();
    pending.pop_back();
    if (at->IsText()) {
      CString piece;
      at->GetText(piece);
      text += piece;
      continue;
    }
    std::vector<Run*> children;
    for (Run* child = at->FirstChildRaw(); child; child = child->NextRaw()) children.push_back(child);
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return text;
}

// The modification time that counts for the file; none when it is missing.
bool FileTime(const CString& path, ULONGLONG& time) { return GetFileTimeValues(path, nullptr, nullptr, &time); }

bool HoldsTag(Run* root, int tag) {
  std::vector<Run*> pending{root};
  while (!pending.empty()) {
    Run* at = pending.back();
    pending.pop_back();
    if (at->IsTagged() && at->tag == tag) return true;
    for (Run* child = at->FirstChildRaw(); child; child = child->NextRaw()) pending.push_back(child);
  }
  return false;
}

}  // namespace

JSMfcDoc* AsJSMfcDoc(CDocument* document) { return dynamic_cast<JSMfcDoc*>(document); }

bool JSMfcDoc::Open(const CString& path) {
  uiPath_ = path;
  contentLoaded_ = false;
  return OpenUIDocument();
}

bool JSMfcDoc::OpenUIDocument() {
  if (contentLoaded_) return contentOpened_;
  contentLoaded_ = true;
  contentOpened_ = false;
  openError_.Empty();
  scriptError_.Empty();
  scriptsFailed_ = false;
  if (!OnOpenDocument(uiPath_)) {
    openError_ = m_strLastError;
    return false;
  }
  if (scriptsFailed_) {
    openError_ = scriptError_;
    return false;
  }
  // Nobody edits a UI document by hand: a long history is only memory.
  GetHistory().SetLimit(2);
  if (stripScripts_) RemoveScriptRuns();
  // The file is an extension's whatever DOCTYPE it declares: layout follows
  // the extension rules. Set last, as rebuilding the structure looks for
  // the DOCTYPE again.
  DocTypeInfo& docType = GetDocTypeInfo();
  if (docType.kind != DOCTYPE_LAYOUT_ENGINE) {
    docType.kind = DOCTYPE_LAYOUT_ENGINE;
    docType.doctypeRun = nullptr;
    docType.keepKind = 1;
    ComputeQuirksMode();
  }
  TakeSummary();
  if (!FileTime(uiPath_, fileTime_)) fileTime_ = 0;
  contentOpened_ = true;
  return true;
}

BOOL JSMfcDoc::OnNewDocument() {
  contentLoaded_ = true;
  contentOpened_ = true;
  return CZCorvelDoc::OnNewDocument();
}

void JSMfcDoc::Serialize(CArchive& ar) {
  CZCorvelDoc::Serialize(ar);
  // Directives are resolved against the UI file's folder; a document read
  // some other way has none to offer.
  if (!ar.IsStoring() && !uiPath_.IsEmpty()) ExpandIncludeDirectives(*this, uiPath_, IsConfigurationDocument());
}

// The scripts live on in the compiled scope; their elements would only be
// walked past by every later look at the tree.
void JSMfcDoc::RemoveScriptRuns() {
  std::vector<Run*> scripts;
  std::vector<Run*> pending{GetRootRun()};
  while (!pending.empty()) {
    Run* at = pending.back();
    pending.pop_back();
    if (at->IsTagged() && at->tag == TAG_SCRIPT) {
      scripts.push_back(at);
      continue;
    }
    for (Run* child = at->FirstChildRaw(); child; child = child->NextRaw()) pending.push_back(child);
  }
  if (scripts.empty()) return;
  for (Run* script : scripts) {
    script->Unlink();
    GetRunFactory().Free(script);
  }
  RebuildStructureCache(0);
}

bool JSMfcDoc::HaveFilesChanged() const {
  for (const ScriptFile& file : scriptFiles_) {
    if (file.path.IsEmpty()) continue;
    ULONGLONG now = 0;
    if (!FileTime(file.path, now) || now != file.modified) return true;
  }
  return false;
}

bool JSMfcDoc::ReloadIfChanged() {
  if (uiPath_.IsEmpty()) return false;
  if (scriptError_.IsEmpty() && !IsModified()) {
    ULONGLONG now = 0;
    const bool fileThere = FileTime(uiPath_, now);
    if (fileThere && !HaveFilesChanged() && now == fileTime_) return false;
    fileTime_ = now;
  }
  scriptError_.Empty();
  ReleaseScripts();
  SetModifiedFlag(FALSE);
  scriptFiles_.clear();
  // A failed reload keeps its reason for GetOpenErrorText.
  Open(uiPath_);
  SetModifiedFlag(FALSE);
  return true;
}

void JSMfcDoc::TakeSummary() {
  const CString& path = GetPathName();
  const CString fileName = path.Mid(LastSeparator(path) + 1);
  const int dot = fileName.Find(u'.');
  const CString baseName = dot < 0 ? fileName : fileName.Left(dot);
  title_ = GetTitleRun() ? TextContent(GetTitleRun()) : CString();
  if (title_.IsEmpty()) title_ = baseName;
  if (title_.GetLength() > kMaxTitleLength) title_ = title_.Left(kMaxTitleLength);
  onLoadText_.Empty();
  if (Run* body = GetBodyRun()) body->GetAttributeInto(ATTR_ONLOAD, u"", onLoadText_, false);
  hasForm_ = HoldsTag(GetRootRun(), TAG_FORM);
}

CString JSMfcDoc::GetName() const {
  const CString& path = GetPathName();
  CString name = path.Mid(LastSeparator(path) + 1);
  const int dot = name.ReverseFind(u'.');
  if (dot >= 0) name = name.Left(dot);
  name.MakeLower();
  return name;
}

void JSMfcDoc::NoteScriptScopeResult(bool made, const CString& errorText) {
  scriptsFailed_ = !made;
  scriptError_ = errorText;
}

void JSMfcDoc::ReleaseScripts() {
  const DocumentScriptHooks& hooks = GetDocumentScriptHooks();
  if (GetScriptScope() && hooks.releaseScope) hooks.releaseScope(this);
}
