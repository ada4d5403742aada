// JSMfcDoc: the document of an HTML file that defines a command, a dialog, a
// panel or a translator. Its markup is parsed like a page's and its SCRIPT
// elements run in the document's own script scope; the title, the BODY's
// onLoad text and whether it holds a FORM (a user interface to show) are
// taken once the file is read. It needs no view: a command without a FORM
// runs headless. Opening an unchanged file takes that summary from the file
// cache and compiles the scripts, leaving the markup unread until something
// needs the document's elements.
#pragma once

#include <vector>

#include "engine/document/core/cz_corvel_doc.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class JSMfcDoc : public CZCorvelDoc {
  DECLARE_DYNCREATE(JSMfcDoc)

 public:
  // A script file the document's scripts were compiled from, with its
  // modification time then.
  struct ScriptFile {
    CString path;
    ULONGLONG modified = 0;
  };

  // Titles longer than this are cut.
  static constexpr int kMaxTitleLength = 127;

  JSMfcDoc();
  ~JSMfcDoc() override;

  // Prepares the file's summary and scripts, from the file cache when the
  // file is unchanged; false, with GetOpenErrorText telling why, when the
  // file cannot be read or its scripts fail.
  bool Open(const CString& path) { return OnOpenDocument(path) != FALSE; }
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  // Reads the markup of the user-interface file once: later calls answer
  // what the first one did, so a broken file is not read again. The file
  // never enters the recent-file list.
  bool OpenUIDocument();
  // Keeps the documents' lookup by path current.
  void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
  // A UI document outlives its views: it goes only when closed.
  void OnCloseDocument() override;
  // Opens the file again when it, or a file its scripts came from, changed
  // since it was read, or when the document was modified; true when it did.
  bool ReloadIfChanged();
  // Whether a file the scripts came from changed since they were compiled;
  // one whose time cannot be read any more counts as changed.
  bool HaveFilesChanged() const;
  // The markup is read with its include directives expanded.
  void Serialize(CArchive& ar) override;
  // An empty UI document: there is no file whose markup is still to read.
  BOOL OnNewDocument() override;
  const CString& GetOpenErrorText() const { return openError_; }

  // Whether the title, onLoad text and FORM flag are known, from the cache
  // or the markup.
  bool IsSummaryKnown() const { return summaryKnown_; }
  // Whether the summary came from the file cache (the markup then still
  // waits for OpenUIDocument).
  bool IsLoadedFromCache() const { return loadedFromCache_; }
  bool IsContentLoaded() const { return contentLoaded_; }
  // The file's modification time when the summary was taken.
  ULONGLONG GetFileTime() const { return fileTime_; }
  // Set on every document by the reload command; documents that derive
  // from this one consult it as they reload.
  void SetReloadRequested(bool requested) { reloadRequested_ = requested; }
  bool IsReloadRequested() const { return reloadRequested_; }

  // Whether the file holds a FORM: a user interface to show.
  bool HasUIFile() const { return hasForm_; }
  // The TITLE text, else the file name up to its first dot; before the
  // document knows its summary, the title menus show for its path.
  CString GetTitleText() const;
  void GetTitle(CString& out) const { out = GetTitleText(); }
  using CDocument::GetTitle;
  // The BODY's onLoad handler text (empty without one).
  const CString& GetOnLoadText() const { return onLoadText_; }
  // The name the command is known by: the file name up to its last dot, in
  // lower case.
  CString GetName() const;
  // The file that messages name.
  const CString& GetFileName() const { return GetPathName(); }
  // Its script files go through the configuration overlay and its compiled
  // scripts are cached.
  bool IsConfigurationDocument() const { return true; }
  // Scripts are compiled into the scope while the file is read; their
  // SCRIPT elements then go, unless the caller keeps them.
  void SetStripScripts(bool strip) { stripScripts_ = strip; }

  // Told by the script layer once the document's scope was made: a failure
  // makes the open fail with the scripts' error text.
  void NoteScriptScopeResult(bool made, const CString& errorText);
  // The close of a command that ran without a dialog: its scope and the
  // script objects of its runs go, the document stays loaded.
  void ReleaseScripts();

  void ClearScriptFiles() { scriptFiles_.clear(); }
  void AddScriptFile(const CString& path, ULONGLONG modified) { scriptFiles_.push_back({path, modified}); }
  const std::vector<ScriptFile>& GetScriptFiles() const { return scriptFiles_; }

 protected:
  // The compiled functions stay in the scope; their elements go.
  void RemoveScriptRuns();

 private:
  void TakeSummary();
  bool OpenFromRecord();
  void WriteRecord();
  void ShowReloadError();

  CString uiPath_;
  CString openError_;
  CString scriptError_;
  bool scriptsFailed_ = false;
  bool reloadRequested_ = false;
  bool summaryKnown_ = false;
  bool contentLoaded_ = false;
  bool contentOpened_ = false;
  bool loadedFromCache_ = false;
  CString baseName_;
  CString title_;
  CString onLoadText_;
  bool hasForm_ = false;
  bool stripScripts_ = true;
  ULONGLONG fileTime_ = 0;
  std::vector<ScriptFile> scriptFiles_;
};

// The UI document behind a framework document, or null for any other.
JSMfcDoc* AsJSMfcDoc(CDocument* document);
// A new UI document, or null when memory runs out.
JSMfcDoc* NewJSMfcDoc();
// Closes a UI document; one that no template owns (as NewJSMfcDoc makes
// them) is freed too, with its runs' style records and sheets.
void CloseJSMfcDoc(JSMfcDoc* document);
