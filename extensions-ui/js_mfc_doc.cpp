#include "extensions-ui/js_mfc_doc.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/document/core/doc_script_hooks.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/include_directives.h"
#include "extensions-ui/ui_document_record.h"
#include "extensions-ui/ui_documents.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/file_cache.h"
#include "foundation/encodings/code_pages.h"
#include "platform/afx/win_app.h"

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

// Files the program reads for itself are no documents of the user's; the
// hold is lowered however the open ends.
class UIDocumentRecentFileHold {
 public:
  UIDocumentRecentFileHold() : app_(AfxGetApp()) {
    if (app_) app_->HoldRecentFiles(true);
  }
  ~UIDocumentRecentFileHold() {
    if (app_) app_->HoldRecentFiles(false);
  }
  UIDocumentRecentFileHold(const UIDocumentRecentFileHold&) = delete;
  UIDocumentRecentFileHold& operator=(const UIDocumentRecentFileHold&) = delete;

 private:
  CWinApp* app_;
};

}  // namespace

JSMfcDoc* AsJSMfcDoc(CDocument* document) { return dynamic_cast<JSMfcDoc*>(document); }

JSMfcDoc* NewJSMfcDoc() { return new (std::nothrow) JSMfcDoc; }

void CloseJSMfcDoc(JSMfcDoc* document) {
  if (!document) return;
  // A template frees its own documents as they close.
  const bool templated = document->GetDocTemplate() != nullptr;
  document->OnCloseDocument();
  if (!templated) delete document;
}

JSMfcDoc::JSMfcDoc() {
  scriptUIDocument_ = true;
  m_bAutoDelete = FALSE;
  // Entities of these files are written for the user-interface language:
  // read them in its code page, not the page default.
  const int uiCodePage = ::GetUICodePage();
  if (IsCJKCodePage(uiCodePage) || IsUTF8CodePage(GetEncoding())) SetEntityCodePage(uiCodePage);
  AddUIDocument(this);
}

JSMfcDoc::~JSMfcDoc() { RemoveUIDocument(this); }

void JSMfcDoc::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  MapUIDocumentPath(this, GetPathName(), CString(lpszPathName ? lpszPathName : u""));
  CZCorvelDoc::SetPathName(lpszPathName, bAddToMRU);
}

void JSMfcDoc::OnCloseDocument() {
  m_bAutoDelete = TRUE;
  CZCorvelDoc::OnCloseDocument();
}

BOOL JSMfcDoc::OnOpenDocument(LPCTSTR lpszPathName) {
  uiPath_ = lpszPathName ? lpszPathName : u"";
  SetPathName(uiPath_, FALSE);
  contentLoaded_ = false;
  loadedFromCache_ = false;
  if (OpenFromRecord()) return !scriptsFailed_;
  return OpenUIDocument();
}

// The summary of an unchanged file, and its scripts from the script
// layer's own cache: no markup is parsed.
bool JSMfcDoc::OpenFromRecord() {
  CString record;
  UIDocumentSummary summary;
  if (!FileTime(uiPath_, fileTime_) || !ReadFileCacheEntry(uiPath_, fileTime_, kUIDocumentRecordKind, record) ||
      !DecodeUIDocumentRecord(record, summary) || summary.fingerprint != UIFileFingerprint(uiPath_))
    return false;
  baseName_ = summary.baseName;
  title_ = summary.title;
  onLoadText_ = summary.onLoadText;
  hasForm_ = summary.hasForm;
  scriptFiles_.clear();
  for (const CString& file : summary.files) scriptFiles_.push_back({file, 0});
  openError_.Empty();
  scriptError_.Empty();
  scriptsFailed_ = false;
  EnsureScriptScope();
  if (scriptsFailed_) openError_ = scriptError_;
  summaryKnown_ = true;
  loadedFromCache_ = true;
  return true;
}

void JSMfcDoc::WriteRecord() {
  UIDocumentSummary summary;
  summary.baseName = baseName_;
  summary.title = title_;
  summary.onLoadText = onLoadText_;
  summary.hasForm = hasForm_;
  for (const ScriptFile& file : scriptFiles_) summary.files.push_back(file.path);
  summary.fingerprint = UIFileFingerprint(uiPath_);
  WriteFileCacheEntry(uiPath_, fileTime_, kUIDocumentRecordKind, EncodeUIDocumentRecord(summary));
}

bool JSMfcDoc::OpenUIDocument() {
  if (contentLoaded_) return contentOpened_;
  contentLoaded_ = true;
  summaryKnown_ = true;
  contentOpened_ = false;
  openError_.Empty();
  scriptError_.Empty();
  scriptsFailed_ = false;
  BOOL opened = FALSE;
  {
    UIDocumentRecentFileHold hold;
    opened = CZCorvelDoc::OnOpenDocument(uiPath_);
  }
  if (!opened) {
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
  if (!loadedFromCache_) {
    if (!FileTime(uiPath_, fileTime_)) fileTime_ = 0;
    WriteRecord();
  }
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
  summaryKnown_ = false;
  scriptFiles_.clear();
  // A failed reload keeps its reason for GetOpenErrorText.
  Open(uiPath_);
  SetModifiedFlag(FALSE);
  ShowReloadError();
  return true;
}

// Reported once: the next reload starts clean.
void JSMfcDoc::ShowReloadError() {
  if (scriptError_.IsEmpty()) return;
  const UIDocumentServices& services = GetUIDocumentServices();
  if (services.showReloadError) services.showReloadError(scriptError_);
  scriptError_.Empty();
}

void JSMfcDoc::TakeSummary() {
  const CString& path = GetPathName();
  const CString fileName = path.Mid(LastSeparator(path) + 1);
  const int dot = fileName.Find(u'.');
  baseName_ = dot < 0 ? fileName : fileName.Left(dot);
  title_ = GetTitleRun() ? TextContent(GetTitleRun()) : CString();
  if (title_.IsEmpty()) title_ = baseName_;
  if (title_.GetLength() > kMaxTitleLength) title_ = title_.Left(kMaxTitleLength);
  onLoadText_.Empty();
  if (Run* body = GetBodyRun()) body->GetAttributeInto(ATTR_ONLOAD, u"", onLoadText_, false);
  hasForm_ = HoldsTag(GetRootRun(), TAG_FORM);
}

CString JSMfcDoc::GetTitleText() const {
  if (summaryKnown_ || GetPathName().IsEmpty()) return title_;
  return GetUIDocumentTitle(GetPathName());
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
