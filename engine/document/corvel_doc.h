// CorvelDoc: the framework document of one open page. It owns the page's run
// tree (made and freed by the program's run factory), reads a page file into
// it, keeps the structure cache and the DOCTYPE facts the editing code asks
// for, and writes the tree back through the markup writer. It needs no view:
// a page can be opened, edited and saved headless.
#pragma once

#include <memory>
#include <vector>

#include "engine/document/doc_listener_list.h"
#include "engine/document/doc_region_guard.h"
#include "engine/markup/entity_encoder.h"
#include "engine/model/edit_descriptor.h"
#include "engine/model/edit_history.h"
#include "engine/model/run.h"
#include "engine/model/run_pos.h"
#include "platform/afx/document.h"
#include "platform/base/cstring.h"
#include "platform/base/datetime.h"

class DocEditScope;

// The times and size of the page file when the document last read or wrote it.
struct PageFileStamp {
  CTime modified;
  ULONGLONG size = 0;
  bool exists = false;
};
class RunFactory;

// An operation that changes one range inside an edit.
class ICorvelDocEditOp {
 public:
  virtual ~ICorvelDocEditOp() = default;
  // A negative result stops the edit before anything changes.
  virtual HRESULT Prepare() = 0;
  virtual void GetRange(RunRange* range) = 0;
  virtual HRESULT Apply() = 0;
  virtual void GetResultRange(RunRange* range) = 0;
};

// Where SuspendEdits left the open edits, for ResumeEdits to reopen them.
struct EditCheckpoint {
  std::unique_ptr<EditDescriptor> descriptor;
  unsigned serial = 0;
  int historyPosition = 0;
  bool stepHadContent = false;
  int depth = 0;
};

enum EditPhase : int {
  kPhaseIdle = 0,
  kPhaseEditBegun = 1,
  kPhaseRangeChanged = 2,
  kPhaseRangeEditBegun = 3,
  kPhaseRangeCommitted = 4,
  kPhaseDeferredRefreshes = 5,
  kPhaseEditEnding = 6,
  kPhaseFinishing = 7,
  kPhaseRollingBack = 8,
};

class CorvelDoc : public CDocument {
  DECLARE_DYNAMIC(CorvelDoc)

 public:
  CorvelDoc();
  ~CorvelDoc() override;
  CorvelDoc(const CorvelDoc&) = delete;
  CorvelDoc& operator=(const CorvelDoc&) = delete;

  // ---- framework ----
  void Serialize(CArchive& ar) override;
  void DeleteContents() override;
  // Parses the default content of a new page; the previous content comes
  // back when that fails.
  BOOL OnNewDocument() override;
  // Loads the page; on any failure the previous content stays and
  // GetLastError tells why.
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  // Also takes the page's URLs from the path.
  void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
  // A save to the page's own file refreshes its file stamp.
  BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
  void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving) override;

  // ---- parsing ----
  // Parses text into the root run (after what it holds); length 0 takes the
  // whole text. 0 on success, else the parser's failure.
  virtual int ParseHTMLText(const char16_t* text, int length, DWORD flags);
  virtual DWORD GetDefaultParseFlags() const { return 1; }
  // The page's whole source as the writer gives it back.
  bool WriteSource(CString& out);

  // Whether the page file was written, replaced or removed since the stamp.
  bool HasFileChangedOnDisk() const;
  void RefreshFileStamp();

  // With it set the parser rewrites nothing, whatever the preferences say.
  void SetKeepMarkupAsWritten(bool keep) { keepMarkupAsWritten_ = keep; }
  // The file URL of the page, of its folder (ending in "/") and of the root
  // of the site that holds it (empty outside a site).
  const CString& GetDocumentURL() const { return documentURL_; }
  const CString& GetBaseURL() const { return baseURL_; }
  const CString& GetSiteRootURL() const { return siteRootURL_; }

  // ---- the tree and its structure ----
  Run* GetRootRun() { return root_; }
  HRESULT QueryRootRun(Run** out);
  RunFactory& GetRunFactory() { return factory_; }
  // Finds HTML, HEAD, TITLE, BODY, FRAMESET, NOFRAMES, BASE, the charset META
  // and the XML declaration; adds a missing HTML, HEAD and BODY (with their
  // tags omitted so that they are not written) and a NOFRAMES for a
  // frameset page. Bits of mode: 1 keeps a decided encoding, 2 leaves the
  // encoding alone, 4 takes the forced encoding.
  void RebuildStructureCache(int mode);
  Run* GetHTMLRun() const { return html_; }
  Run* GetHeadRun() const { return head_; }
  Run* GetTitleRun() const { return title_; }
  Run* GetBodyRun() const { return body_; }
  Run* GetFramesetRun() const { return frameset_; }
  Run* GetNoFramesRun() const { return noFrames_; }
  Run* GetBaseRun() const { return base_; }
  // The first QV:TEMPLATE or QVTInstance:FileInstance, and QVTemplate:Info.
  Run* GetTemplateRun() const { return template_; }
  Run* GetTemplateInfoRun() const { return templateInfo_; }
  Run* GetCharsetMetaRun() const { return charsetMeta_; }
  Run* GetXmlDeclarationRun() const { return xmlDeclaration_; }

  // ---- DOCTYPE and encoding ----
  // The DOCTYPE directive, none when an element or other content came first.
  Run* GetDocTypeRun() const { return docTypeRun_; }
  bool HasCommentBeforeDocType() const { return commentBeforeDocType_; }
  bool IsXhtmlDocType() const;
  int GetEncoding() const { return codePage_; }
  void SetForcedEncoding(int codePage) { forcedCodePage_ = codePage; }
  bool HasByteOrderMark() const { return hasBOM_; }
  EntityEncoder& GetWritingEncoder() { return writingEncoder_; }
  EntityEncoder& GetParsingEncoder() { return parsingEncoder_; }
  bool WasMarkupRewritten() const { return rewroteMarkup_; }
  int GetParserErrorCount() const { return parserErrorCount_; }
  bool IsNewDocument() const { return newDocument_; }

 public:
  // ---- edit brackets ----
  HRESULT BeginEdit(const RunRange& range, const EditDescriptor& descriptor);
  HRESULT BeginRangeEdit(const RunRange& range);
  HRESULT CommitRangeEdit(const RunRange& newSelection, int reformat, int reformatOption);
  HRESULT MarkRangeChanged(const RunRange& range);
  HRESULT EndEdit() { return EndEditCore(false); }
  HRESULT PerformEdit(ICorvelDocEditOp* operation);
  HRESULT RollBackEdit();
  EditCheckpoint* SuspendEdits();
  HRESULT ResumeEdits(EditCheckpoint* checkpoint);
  // Nonzero when the committed selection made a locked region change.
  int CommitSelection(const RunRange& range);
  // Inside an edit adds the descriptor to the open step; outside records a
  // step of its own for the range.
  HRESULT RecordEdit(const RunRange& range, const EditDescriptor& descriptor);
  HRESULT AddHistoryMarker();
  HRESULT EndHistoryStep();
  // During an edit the request waits for the end of the outermost edit.
  HRESULT RefreshLayerTags(int argument, int value);
  // Brackets a load: the listeners hear of the whole tree changing, without
  // a history step.
  void BeginWholeDocumentEdit(const EditDescriptor& descriptor);
  void EndWholeDocumentEdit(bool opened);
  void GetSelection(RunRange* range);
  void SetKeptSelection(const RunRange& range) { keptSelection_ = range; }

  HRESULT AddListener(EditListener* listener, int priority, EditListenerNode** node) {
    return listeners_.Add(listener, priority, node);
  }
  bool RemoveListener(EditListener* listener) { return listeners_.Remove(listener); }

  int BeginEditGroup() { ++editGroups_; return 0; }
  int EndEditGroup() { --editGroups_; return 0; }
  int GetEditGroupCount() const { return editGroups_; }
  int SetEditGroupCount(int count) { editGroups_ = count; return 0; }
  int BeginDeferredUpdate() { ++deferredUpdates_; return 0; }
  int EndDeferredUpdate() { --deferredUpdates_; return 0; }
  int GetDeferredUpdateCount() const { return deferredUpdates_; }
  int SetDeferredUpdateCount(int count) { deferredUpdates_ = count; return 0; }
  int LockRebuild();
  int UnlockRebuild();
  int GetRebuildLockCount() const { return rebuildLocks_; }
  int SetRebuildLockCount(int count) { rebuildLocks_ = count; return 0; }
  void HoldHistory() { history_.IncrementHoldCount(); ++historyHolds_; }
  void ReleaseHistory() { history_.DecrementHoldCount(); --historyHolds_; }

  int GetEditPhase() const { return phase_; }
  int GetEditDepth() const { return editDepth_; }
  bool WasRolledBack() const { return rolledBack_; }
  EditHistory& GetHistory() { return history_; }
  const EditDescriptor* GetRecordingDescriptor() const { return history_.GetOpenStepDescriptor(); }
  // The templates code installs the guard of an instance page.
  void SetRegionGuard(std::unique_ptr<DocRegionGuard> guard);
  // The serial number of the latest outermost edit of the program.
  static unsigned GetEditSerial();

 protected:
  // Moves the root's children into the spare root, where they wait while a
  // new content loads; Restore puts them back, Discard frees them.
  void ParkContent();
  void RestoreParkedContent();
  void DiscardParkedContent();

 private:
  friend class DocEditScope;

  HRESULT BeginEditCore(const RunRange& range, const EditDescriptor& descriptor, bool merge);
  HRESULT EndEditCore(bool keepOpenStep);
  void NotifyEditBegin(const RunRange& range, const EditDescriptor& descriptor);
  void NotifyRangeChanged(const RunRange& range, int opcode, bool after);
  void NotifyEditEnd();
  void RunDeferredListenerRefreshes();
  void CarryOutLayerRefresh(int argument, int value);
  void ShowLockedEditMessage(int opcode);
  RunRange BodyCaret() const;
  RunRange WholeRoot() const;
  void ClearCheckpoints();

  void ClearStructureCache();
  void RunDocTypeWalk();
  void ApplyEncoding(int codePage);
  Run* MakeOmittedElement(int tag);
  // Reads the page file; false (with the reason kept) when it is missing,
  // unreadable or not text.
  bool ReadPageFile(const CString& path, CString& text, int& codePage, bool& hasBOM);
  // Writes the page in its encoding, with its byte-order mark when it had one.
  void StorePage(CArchive& ar);

  CString pathBeingLoaded_;
  PageFileStamp fileStamp_;
  CString documentURL_;
  CString baseURL_;
  CString siteRootURL_;
  bool keepMarkupAsWritten_ = false;
  CString loadError_;

  RunFactory& factory_;
  EntityEncoder writingEncoder_;
  EntityEncoder parsingEncoder_;
  Run* spare_ = nullptr;
  Run* root_ = nullptr;

  Run* html_ = nullptr;
  Run* head_ = nullptr;
  Run* title_ = nullptr;
  Run* body_ = nullptr;
  Run* frameset_ = nullptr;
  Run* noFrames_ = nullptr;
  Run* base_ = nullptr;
  Run* template_ = nullptr;
  Run* templateInfo_ = nullptr;
  Run* charsetMeta_ = nullptr;
  Run* xmlDeclaration_ = nullptr;
  bool xmlDeclarationFirst_ = false;
  Run* docTypeRun_ = nullptr;
  bool commentBeforeDocType_ = false;

  bool newDocument_ = true;
  int codePage_ = 0;
  int forcedCodePage_ = -1;
  bool hasBOM_ = false;
  int lineBreakMode_ = 0;
  bool rewroteMarkup_ = false;
  int parserErrorCount_ = 0;
  int parseSourceMarker_ = 0;

  // Edit state.
  DocListenerList listeners_;
  std::unique_ptr<DocRegionGuard> regions_;
  std::vector<DocEditScope*> scopes_;
  EditHistory history_;
  RunRange keptSelection_;
  RunRange lastChange_;
  std::vector<int> opcodeStack_;
  int innerOpcode_ = 0;
  int outerOpcode_ = 0;
  int editDepth_ = 0;
  int phase_ = kPhaseIdle;
  LockedChangeFlags lockedChanges_;
  bool skipLockedChecks_ = false;
  bool rolledBack_ = false;
  bool refreshPending_ = false;
  bool layerRefreshRequested_ = false;
  int layerRefreshArgument_ = 0;
  int layerRefreshValue_ = 0;
  int historyPosition_ = 0;
  std::vector<std::unique_ptr<EditCheckpoint>> checkpoints_;  // current first
  int editGroups_ = 0;
  int deferredUpdates_ = 0;
  int rebuildLocks_ = 0;
  int historyHolds_ = 0;
};
