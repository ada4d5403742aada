// JSMfcDoc: the document of an HTML file that defines a command, a dialog, a
// panel or a translator. Its markup is parsed like a page's and its SCRIPT
// elements run in the document's own script scope; the title, the BODY's
// onLoad text and whether it holds a FORM (a user interface to show) are
// taken once the file is read. It needs no view: a command without a FORM
// runs headless.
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

  JSMfcDoc() { scriptUIDocument_ = true; }
  ~JSMfcDoc() override = default;

  // Reads the file and prepares its scripts; false, with GetOpenErrorText
  // telling why, when the file cannot be read or its scripts fail.
  bool Open(const CString& path);
  // Reads the markup of the user-interface file once: later calls answer
  // what the first one did, so a broken file is not read again.
  bool OpenUIDocument();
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

  // Whether the file holds a FORM: a user interface to show.
  bool HasUIFile() const { return hasForm_; }
  // The TITLE text, else the file name up to its first dot.
  const CString& GetTitleText() const { return title_; }
  void GetTitle(CString& out) const { out = title_; }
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

 private:
  void TakeSummary();
  void RemoveScriptRuns();

  CString uiPath_;
  CString openError_;
  CString scriptError_;
  bool scriptsFailed_ = false;
  bool contentLoaded_ = false;
  bool contentOpened_ = false;
  CString title_;
  CString onLoadText_;
  bool hasForm_ = false;
  bool stripScripts_ = true;
  ULONGLONG fileTime_ = 0;
  std::vector<ScriptFile> scriptFiles_;
};

// The UI document behind a framework document, or null for any other.
JSMfcDoc* AsJSMfcDoc(CDocument* document);
