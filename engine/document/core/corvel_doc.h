// CorvelDoc: the framework document of one open page. It owns the page's run
// tree (made and freed by the program's run factory), reads a page file into
// it, keeps the structure cache and the DOCTYPE facts the editing code asks
// for, and writes the tree back through the markup writer. It needs no view:
// a page can be opened, edited and saved headless.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/document/core/doc_listener_list.h"
#include "engine/document/core/doc_view_suspension.h"
#include "engine/document/files/page_line_ends.h"
#include "engine/document/files/page_save_changes.h"
#include "engine/document/regions/doc_region_guard.h"
#include "engine/document/regions/repeat_nesting.h"
#include "engine/document/rendering/layer_check_scope.h"
#include "engine/model/documents/doc_type_info.h"
#include "engine/model/history/change_span.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_history.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/memory/lazy_ptr_array.h"
#include "platform/afx/document.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/time/datetime.h"

class CFile;
class CFileException;
class DocEditScope;
class DocStyleSource;
class HTMLParserContext;
class ICorvelStream;
class ICorvelDocState;
class ICorvelRunManager;
class SourceFormatProfile;
class TagNestingState;
class IDocStyleResolver;
struct PageFileText;
class PageTextStream;
class MarkupChunkSource;
class ReformatSource;
class RenderDOMBuilder;
class StyleLookupTable;
struct SourceParseReport;
struct SourceReplacement;
struct ToggleVisibilityGroup;
class TLFileWrapper;
class WhitespaceFixup;
class XmlPageParser;

// The DocTypeInfo kind of a document parsed as XML.
constexpr int kDocTypeKindXml = 1;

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

// The opcodes undo and redo tell the page's listeners while they replay its
// history.
inline constexpr int kHistoryUndoOpcode = 123;
inline constexpr int kHistoryRedoOpcode = 90;
// The edit a page opened from its file, or read from it again, begins with.
inline constexpr int kOpenDocumentOpcode = 179;

class CorvelDoc : public CDocument {
  DECLARE_DYNAMIC(CorvelDoc)

 public:
  CorvelDoc();
  ~CorvelDoc() override;
  CorvelDoc(const CorvelDoc&) = delete;
  CorvelDoc& operator=(const CorvelDoc&) = delete;

  // ---- framework ----
  // The page's own commands and states come after its views' and before
  // its frame's.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void Serialize(CArchive& ar) override;
  void DeleteContents() override;
  // Parses the default content of a new page; the previous content comes
  // back when that fails.
  BOOL OnNewDocument() override;
  // Loads the page; on any failure the previous content stays and
  // GetLastError tells why.
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  // Also takes the page's URLs from the path; in another folder, the
  // page's styles and its views' layout follow.
  void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
  // Reads the page's own file again, as one notification-only edit; the
  // content stays when the file cannot be read.
  BOOL ReloadDocument();
  // Reads another file into this document as one notification-only edit
  // labelled descriptor; keepMarkup reads it with no fix-ups and
  // caseSensitive keeps its names' case. The document takes the file's
  // path as its name only with takePathName (a recent-file entry with
  // addToRecent). The content stays when the file cannot be read.
  BOOL LoadFileInPlace(LPCTSTR path, const EditDescriptor& descriptor, bool keepMarkup, bool caseSensitive,
                       bool takePathName, bool addToRecent);
  // Every other open copy of this document's file takes the saved content;
  // a modified one only when the user agrees to lose its changes.
  void ReloadOtherCopies();
  void ReloadAfterTypeChange(const CString& path);
  void RereadSavedStyleSheet(const CString& path);
  // Set for a copy that a save elsewhere must not reload.
  void SetExcludedFromReload(bool excluded) { excludedFromReload_ = excluded; }
  // The document's own save (SaveToFile without skipping its checks).
  BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
  void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving) override;

  // ---- parsing ----
  // Parses text into the root run (after what it holds); length 0 takes the
  // whole text. 0 on success, else the parser's failure.
  virtual int ParseHTMLText(const char16_t* text, int length, DWORD flags);
  // The same from an open file (not owned), read from its position as the
  // parser goes; the byte-order mark and the encoding come from the file.
  virtual int ParseFromSource(TLFileWrapper* source, DWORD flags);
  // A page file is parsed as it is decoded when, from the first characters
  // of its text (whole: they are all of it), nothing in the parse needs the
  // whole text; ParseHTMLStream then stands for ParseHTMLText.
  virtual bool ParsesFromProlog(std::u16string_view prolog, bool whole);
  virtual int ParseHTMLStream(PageTextStream& stream, DWORD flags);
  virtual DWORD GetDefaultParseFlags() const { return 1; }
  // The default content of the document's type, else the program's empty
  // page; false when neither parsed.
  virtual bool LoadNewDocumentContent();
  // The page's whole source as the writer gives it back; untranslated, with
  // the server markup the translators showed otherwise in its place, as the
  // page is saved.
  bool WriteSource(CString& out, bool untranslated = false);

  // Whether the page file was written, replaced or removed since the stamp.
  bool HasFileChangedOnDisk() const;
  void RefreshFileStamp();

  // With it set the parser rewrites nothing, whatever the preferences say.
  void SetKeepMarkupAsWritten(bool keep) { keepMarkupAsWritten_ = keep; }
  // Names keep their case and elements close only at their end tags.
  void SetParseCaseSensitive(bool on) { parseCaseSensitive_ = on; }
  // A document of the configuration folder: read as UTF-8 and parsed with
  // its names' case kept.
  void SetConfigurationDocument(bool on) { configurationDocument_ = on; }
  bool IsConfigurationDocument() const { return configurationDocument_; }
  // The file URL of the page, of its folder (ending in "/") and of the root
  // of the site that holds it (empty outside a site).
  const CString& GetDocumentURL() const { return documentURL_; }
  const CString& GetBaseURL() const { return baseURL_; }
  const CString& GetSiteRootURL() const { return siteRootURL_; }
  // What the views are told when the page moved to another folder: what
  // they drew from addresses relative to the old one is looked up again.
  static constexpr LPARAM kMovedFolderHint = 0x4d4f56;

  // ---- the tree and its structure ----
  Run* GetRootRun() { return root_; }
  HRESULT QueryRootRun(Run** out);
  RunFactory& GetRunFactory() { return factory_; }
  // The run handlers of this page, by tag.
  ICorvelRunManager& GetRunManager() { return *runManager_; }
  // Where a run may stand, on the program's writing rules.
  TagNestingState& GetTagNestingState() { return *nesting_; }
  SourceFormatProfile& GetSourceFormatProfile();
  // Finds HTML, HEAD, TITLE, BODY, FRAMESET, NOFRAMES, BASE, the charset META
  // and the XML declaration; adds a missing HTML, HEAD and BODY (with their
  // tags omitted so that they are not written) and a NOFRAMES for a
  // frameset page. Bits of mode: 1 keeps a decided encoding, 2 leaves the
  // encoding alone, 4 takes the forced encoding.
  void RebuildStructureCache(int mode);
  // Everything a newly made content needs found again.
  void RebuildAll();
  // A new page's TITLE text again, so that it arrives in the page's own
  // encoding rather than as the default-content file spelled it.
  void ReapplyDefaultTitle(int asEdit);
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

  // ---- saving ----
  // The document's own save work around the framework's save: the hooks,
  // the history's save point, the site transfer. A save asked for while one
  // runs succeeds at once. FALSE when it was refused or the file could not
  // be written (GetLastError tells why); the old file is then left whole.
  BOOL SaveToFile(LPCTSTR path, BOOL skipChecks);
  // 0 on success, else E_FAIL; the modified flag is kept.
  HRESULT SaveCopyAs(LPCTSTR path, int mode, BOOL noScripts, BOOL skipChecks);
  // Writes the page to path; without one the Save As dialog asks for a
  // name (cancelled: FALSE). With replace the document takes the new name.
  BOOL DoSave(LPCTSTR path, BOOL replace);
  // Saves under a new name: the document type follows the new extension,
  // and computed styles follow a new folder.
  BOOL SaveAsPath(LPCTSTR path);
  // The same with the page's relative links rewritten to reach their files
  // from the new folder, whatever ordinary saves are set to do with links.
  BOOL SaveAsPathWithLinksFollowing(LPCTSTR path);
  HRESULT SaveAsResult(LPCTSTR path) { return SaveAsPath(path) ? S_OK : E_FAIL; }
  // Saving as a template needs the program's current site; without one the
  // user is offered to set one up and nothing is saved.
  BOOL SaveAsWithDialog(LPCTSTR name);
  HRESULT SaveAsWithDialogResult(LPCTSTR name) { return SaveAsWithDialog(name) ? S_OK : E_FAIL; }
  // Nonzero when the document may be closed: saved, or the user chose not
  // to save it.
  BOOL SaveModified() override;
  BOOL SaveNow(BOOL silent);
  HRESULT SaveNowResult() { return SaveNow(FALSE) ? S_OK : E_FAIL; }
  BOOL DoFileSave();
  // The framework's save alone: the page written through GetFile.
  BOOL SaveDocumentDirect(LPCTSTR path);
  // A mirror file (see CorvelMirrorFile); null, with error filled, when the
  // file cannot be opened.
  virtual CFile* GetFile(LPCTSTR name, UINT openFlags, CFileException* error);
  // Re-entrant calls return at once.
  void SetModifiedFlag(BOOL modified = TRUE) override;
  void ClearPathAndType();
  // 0 page, 1 library item, 2 template.
  int GetDocumentKind() const { return documentKind_; }
  // 1 for the document of a script-defined dialog or panel, 0 for pages.
  virtual int IsScriptUIDocument() const { return scriptUIDocument_ ? 1 : 0; }
  // The editing mode word; in mode 2 views keep the layers an edit drops
  // until they free them.
  int GetEditMode() const { return editMode_; }
  void SetEditMode(int mode) { editMode_ = mode; }
  // Two per-document words the design view's idle step clears after each
  // idle layout call.
  int SetIdleLayoutWordA(int value) {
    idleLayoutWordA_ = value;
    return 0;
  }
  int SetIdleLayoutWordB(int value) {
    idleLayoutWordB_ = value;
    return 0;
  }
  int GetIdleLayoutWordA() const { return idleLayoutWordA_; }
  int GetIdleLayoutWordB() const { return idleLayoutWordB_; }
  // The mode the views last switched the page to; the views mark the
  // layout tables' cells themselves (the table code sits above the
  // document).
  void SetLayoutMode(bool on) { layoutMode_ = on; }
  bool GetLayoutMode() const { return layoutMode_; }
  // Set once the page was validated; every save clears it.
  int SetValidationWord(int word) {
    validationWord_ = word;
    return 0;
  }
  int NeedsValidation() const { return validationWord_ == 0 ? 1 : 0; }
  void SetDocumentKind(int kind) { documentKind_ = kind; }
  bool IsSaving() const { return saving_; }
  int GetSaveMode() const { return saveMode_; }
  // Plain text, a style sheet, an unknown or an XML document type.
  bool IsSourceOnlyDocument();
  virtual void OnSaving(int) {}
  virtual void OnNewLocation(int) {}
  virtual bool ClearsHistoryOnSave() const { return false; }
  void RunBeforeSaveHook();
  static void RunAfterSaveHook(CorvelDoc* document, const CString& path);

  // ---- undo and redo ----
  // 0, or E_FAIL when there is nothing to undo (redo) or a change failed.
  // single 0 takes a whole group of joined steps.
  virtual HRESULT Undo(const RunRange& range, int single);
  virtual HRESULT Redo(const RunRange& range, int single);

  // ---- encoding and charset declaration ----
  // Nothing while the encoding is kept; else both entity encoders follow.
  void SetEntityCodePage(int codePage);
  virtual HRESULT SetEncodingFromContentType(const CString& contentType, int* codePage);
  virtual HRESULT SetEncoding(int codePage);
  // Rewrites the page's charset declarations for the code page as recorded
  // edits that leave the modified flag as it was; addIfMissing adds them.
  virtual HRESULT UpdateCharsetDeclaration(int codePage, int addIfMissing);
  virtual HRESULT GetMetaCharset(CString& name);
  // The markup of the charset META with CR LF line breaks; empty without.
  virtual HRESULT GetMetaSource(CString& source);
  virtual void OnCharsetDeclarationUpdated() {}
  virtual HRESULT GetUICodePage(int* codePage);
  // -1 takes the encoding table's default.
  void ChangeEncoding(int codePage, BOOL rewriteDeclaration, BOOL addIfMissing);
  void ApplyEncodingDefaults();
  static bool ContentTypeHasCharset(const CString& text);
  void GetDefaultExtension(CString& out);
  int GetPreviousEncoding() const { return previousCodePage_; }
  const CString& GetCharsetName() const { return charsetName_; }
  void SetKeepEncoding(bool keep) { keepEncoding_ = keep; }
  void SetTemplateCreated(int created) { templateCreated_ = created; }
  void SetByteOrderMark(bool mark) { hasBOM_ = mark; }
  // The Unicode normalisation form the page is written in (1 none).
  void SetNormalizationForm(int form) { normalizationForm_ = form; }
  int GetNormalizationForm() const { return normalizationForm_; }

  // ---- document type, rendering mode, XML and namespaces ----
  DocTypeInfo& GetDocTypeInfo() { return docTypeInfo_; }
  bool IsXmlDocument() const { return docTypeInfo_.kind == kDocTypeKindXml; }
  // 0 chooses by content, 1 parses as XML.
  void SetParseMode(int mode) { parseMode_ = mode; }
  int GetParseMode() const { return parseMode_; }
  // Compatible (quirks) layout; recomputed whenever the DOCTYPE record is.
  bool IsQuirksMode() const { return quirksMode_; }
  void ComputeQuirksMode();
  // Whether text read for this page is XML; the DOCTYPE it declares goes to
  // doctypeText. An XSL style sheet is not taken as XML.
  bool SniffXMLDoctype(std::u16string_view text, CString& doctypeText);
  // Reads a page file as an open would, without parsing it; false when the
  // open would refuse it.
  bool ReadPageText(const CString& path, PageFileText& page, int& codePage);
  // The same for a file, from its position, which is kept.
  bool SniffXMLDoctypeFromSource(TLFileWrapper& source, CString& doctypeText);
  // Parses XML text into the root; nonzero when it was taken as XML, else
  // the parser's messages are kept (GetParserMessages).
  virtual int ParseXMLText(const char16_t* text, int length, const CString& doctypeText, Run* root, DWORD flags);
  virtual void CollectParserMessages(const XmlPageParser& parser);
  const std::vector<CString>& GetParserMessages() const { return parserMessages_; }
  void ClearParserMessages() { parserMessages_.clear(); }
  virtual int RefreshNamespaceMaps(int unused);
  virtual int RebuildNamespaceMaps();
  // "" when the prefix is not declared.
  CString LookupNamespaceURI(const CString& prefix) const;
  // "uri:local" for the script's search of elements by qualified name.
  void QualifyTagName(const CString& name, CString& qualified) const;
  // The file being loaded has an extension the preferences keep from the
  // parser's fix-ups.
  bool IsNeverRewriteFile() const;
  // The two words of a load made only to look into a page, and whether the
  // namespace maps were rebuilt while one was set.
  void SetLookupLoadWords(int first, int second) {
    lookupLoad_[0] = first;
    lookupLoad_[1] = second;
  }
  int GetLookupLoadWord(int index) const { return lookupLoad_[index & 1]; }
  bool NamespacesRebuiltInLookup() const { return namespacesRebuiltInLookup_; }

  // ---- URLs and small queries ----
  // The site root URL becomes that of the site holding the URL; answers 1.
  int SetSiteRootFromURL(const CString& url);
  // Recomputes the site root URL from the base URL; answers 0.
  int UpdateURLs();
  // "&nbsp;", or the ideographic space for Japanese pages when the
  // preferences ask for a double-byte one.
  CString GetNonBreakingSpaceText() const;
  HRESULT UnsupportedOperation() { return E_NOTIMPL; }

  // ---- script scope ----
  // The scope is the script layer's; the document only holds it.
  void* GetScriptScope() const { return scriptScope_; }
  void** GetScriptScopeHolder() { return &scriptScope_; }
  const CString& GetScriptRecordText() const { return scriptRecordText_; }
  std::vector<CString>& GetScriptRecordList() { return scriptRecordList_; }
  int SetScriptRecordName(const CString& name) {
    scriptRecordName_ = name;
    return 0;
  }
  const CString& GetScriptRecordName() const { return scriptRecordName_; }
  int SetScriptStateWord(int word) {
    scriptStateWord_ = word;
    return 0;
  }
  int GetScriptStateWord() const { return scriptStateWord_; }
  int GetScriptOptionWord() const { return scriptOptionWord_; }
  // Makes the scope through the installed script hooks when it is missing;
  // nonzero when the document has one.
  int EnsureScriptScope();
  // Releases the script scope and the script objects of the runs.
  void OnCloseDocument() override;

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
  // Nonzero when the committed selection made a locked region change, or
  // left repeats nested too deep or named twice (checked once an edit).
  int CommitSelection(const RunRange& range);
  // Inside an edit adds the descriptor to the open step; outside records a
  // step of its own for the range.
  HRESULT RecordEdit(const RunRange& range, const EditDescriptor& descriptor);
  HRESULT AddHistoryMarker();
  HRESULT EndHistoryStep();
  // During an edit the request waits for the end of the outermost edit.
  HRESULT RefreshLayerTags(int argument, int value);
  // DIV and SPAN runs take the layer tag their CSS position asks for, other
  // elements its mark; asEdit makes the change one undoable edit. Answers
  // whether a run of the range is a layer then.
  bool ReEvaluateLayerTags(const RunRange& range, bool asEdit);
  // The last look at the whole tree found no run that is a layer, and no
  // run of any tree was linked, unlinked or re-marked since.
  bool IsKnownToHoldNoLayer() const;
  // The same over the whole tree, outside any edit, as the last layer pass:
  // the next edit's pass looks at what that edit changed only.
  void ReEvaluateAllLayerTags();
  // The pass of ReEvaluateAllLayerTags over a stretch of the tree only, which
  // leaves the pass over the whole tree still to come: a view lays out its
  // first screen before the rest is looked at. Answers whether it changed a
  // run; holdsLayer, whether a run of the range may be a layer then.
  bool ReEvaluateLayerTagsAhead(const RunRange& range, bool* holdsLayer);
  // Brackets a load: the listeners hear of the whole tree changing, without
  // a history step.
  void BeginWholeDocumentEdit(const EditDescriptor& descriptor);
  void EndWholeDocumentEdit(bool opened);
  void GetSelection(RunRange* range);
  void SetKeptSelection(const RunRange& range) { keptSelection_ = range; }

  // ---- inserting runs ----
  // Puts a detached run at the range's start, splitting the elements that
  // may not hold it, as a range edit (one of its own when none is open);
  // the range then covers the run (or the characters a text run added to
  // the text it was merged into). splitFlag forces the splits; with after
  // the caret ends after the run. E_FAIL, the run still the caller's, when
  // the run may stand nowhere there.
  HRESULT InsertRunAtRange(RunRange& range, Run* run, int splitFlag, int after);
  // A text run of the characters in the document's encoding, inserted as
  // InsertRunAtRange does; E_FAIL when it cannot be made or placed.
  HRESULT InsertText(RunRange& range, const char16_t* chars, int count);
  // The same as an entity run that is written as "&name;".
  HRESULT InsertEntity(RunRange& range, const char16_t* chars, int count, const CString& name);

  // ---- editing keys ----
  // Backspace: one step back at a caret (opcode 6), else the range (253);
  // extend first widens a range to the whole blocks at its ends. Negative
  // when nothing could be deleted; range becomes the caret after it.
  HRESULT BackspaceKey(RunRange& range, int extend);
  // Enter: splits the paragraph, heading or list entry at the range (opcode
  // 13), the caret going to the start of the second piece; E_FAIL outside
  // such a block. The second argument is ignored.
  HRESULT NewBlock(RunRange& range, int unused = 0);
  // Ctrl+Enter: the caret moves after the enclosing block (opcode 12);
  // E_FAIL when the range is not inside a block that can be left.
  HRESULT ExitBlock(RunRange& range);
  // Shift+Enter: a BR at the range; range becomes the caret after it.
  HRESULT InsertLineBreak(RunRange& range);

  HRESULT AddListener(EditListener* listener, int priority, EditListenerNode** node) {
    return listeners_.Add(listener, priority, node);
  }
  bool RemoveListener(EditListener* listener) { return listeners_.Remove(listener); }

  int BeginEditGroup() {
    ++editGroups_;
    return 0;
  }
  int EndEditGroup() {
    --editGroups_;
    return 0;
  }
  int GetEditGroupCount() const { return editGroups_; }
  int SetEditGroupCount(int count) {
    editGroups_ = count;
    return 0;
  }
  int BeginDeferredUpdate() {
    ++deferredUpdates_;
    return 0;
  }
  int EndDeferredUpdate() {
    --deferredUpdates_;
    return 0;
  }
  int GetDeferredUpdateCount() const { return deferredUpdates_; }
  int SetDeferredUpdateCount(int count) {
    deferredUpdates_ = count;
    return 0;
  }
  int LockRebuild();
  int UnlockRebuild();
  int GetRebuildLockCount() const { return rebuildLocks_; }
  int SetRebuildLockCount(int count) {
    rebuildLocks_ = count;
    return 0;
  }
  void HoldHistory() {
    history_.IncrementHoldCount();
    ++historyHolds_;
  }
  void ReleaseHistory() {
    history_.DecrementHoldCount();
    --historyHolds_;
  }
  void BeginRepeatStep() { history_.IncrementRepeatStepCount(); }
  void EndRepeatStep() { history_.DecrementRepeatStepCount(); }
  // Held raised while the outermost edit closes.
  void BeginHistoryClose() { history_.IncrementClosingCount(); }
  void EndHistoryClose() { history_.DecrementClosingCount(); }

  // ---- reformatting and styles at the edit brackets ----
  // While a batch is open the reformatter leaves edits alone.
  int BeginReformatBatch();
  int EndReformatBatch();
  // Sets the reformatter's option word; returns the old one.
  int SetReformatOption(int option);
  int GetReformatOption() const;
  ReformatSource& GetReformatSource() { return *reformatter_; }
  StyleLookupTable& GetStyleLookupTable() { return *styles_; }
  // The formatting state at the selection.
  ICorvelDocState& GetDocState() { return *docState_; }
  // 0 none pending, 1 full rebuild pending, 2 partial update pending.
  int GetStyleRebuildMode() const { return styleRebuildMode_; }

  int GetEditPhase() const { return phase_; }
  int GetEditDepth() const { return editDepth_; }
  bool WasRolledBack() const { return rolledBack_; }
  EditHistory& GetHistory() { return history_; }
  const EditDescriptor* GetRecordingDescriptor() const { return history_.GetOpenStepDescriptor(); }
  EditDescriptor* GetRecordingDescriptor() { return history_.GetOpenStepDescriptor(); }
  // Tests install stand-in guards; null restores the guard every new page takes.
  void SetRegionGuard(std::unique_ptr<DocRegionGuard> guard);
  // The serial number of the latest outermost edit of the program.
  static unsigned GetEditSerial();
  // Whether the document still exists: for holders that may outlive it.
  static bool IsLive(const CorvelDoc* document);

 protected:
  // Moves the root's children into the spare root, where they wait while a
  // new content loads; Restore puts them back, Discard frees them.
  void ParkContent();
  void RestoreParkedContent();
  void DiscardParkedContent();

  // Set by the constructor of a script-defined dialog or panel document.
  bool scriptUIDocument_ = false;

 private:
  friend class DocEditScope;
  friend class TempCorvelDoc;

  // Opens the save's edit and brings single-line paragraphs into their
  // written form when the role asks for it; false when nothing was opened.
  bool PrepareSingleLineParagraphsForWriting();
  // Commits the save's edit with a caret at the root and rolls it back.
  void RollBackSingleLineParagraphs();
  HRESULT BeginEditCore(const RunRange& range, const EditDescriptor& descriptor, bool merge);
  HRESULT EndEditCore(bool keepOpenStep);
  void NotifyEditBegin(const RunRange& range, const EditDescriptor& descriptor);
  enum class RangeNotice { kWillChange, kChanged, kReplaced };
  void NotifyRangeChanged(const RunRange& range, int opcode, bool after);
  void NotifyRange(const RunRange& range, int opcode, RangeNotice notice);
  // The document's side of the white-space fix-up at a range commit.
  class WhitespaceFixupSide;
  void NotifyEditEnd();
  HRESULT InsertNewText(RunRange& range, const char16_t* chars, int count, const CString& entityName);
  void RunDeferredListenerRefreshes();
  void CarryOutLayerRefresh(int argument, int value);
  // Swaps back the records the history is reverting and commits the
  // selection they leave.
  void PutBackRevertedRecords();
  void ShowLockedEditMessage(int opcode);
  RunRange BodyCaret() const;
  RunRange WholeRoot() const;
  void ClearCheckpoints();

  void ClearStructureCache();
  void ForgetPageRuns();
  void RunDocTypeWalk();
  void ApplyEncoding(int codePage);
  Run* MakeOmittedElement(int tag);
  // Reads the page file, as a text to parse as it is decoded where
  // ParsesFromProlog allows unless whole is set; false (with the reason
  // kept) when it is missing, unreadable or not text.
  bool ReadPageFile(const CString& path, PageFileText& page, int& codePage, bool& hasBOM, bool whole = false);
  // Whether the translators see the text of the page file being loaded, and
  // their translation of it (false: nothing translated).
  bool TranslatesOnLoad() const;
  bool TranslateLoadedText(const CString& text, CString& translated);
  // The markup parse of ParseHTMLText: of text, or with chunks of the text
  // read from them (text is then their prolog).
  int ParseMarkupText(std::u16string_view text, MarkupChunkSource* chunks, DWORD flags);
  // Writes the page in its encoding, with its byte-order mark when it had one.
  void StorePage(CArchive& ar);

  CString pathBeingLoaded_;
  PageFileStamp fileStamp_;
  CString documentURL_;
  CString baseURL_;
  CString siteRootURL_;
  bool keepMarkupAsWritten_ = false;
  bool parseCaseSensitive_ = false;
  bool configurationDocument_ = false;
  CString loadError_;
  DWORD AddLoadOptionFlags(DWORD flags, bool fromSource) const;
  void SetUpParserFixUps(HTMLParserContext& parser, bool fixByDefault) const;

  RunFactory& factory_;
  std::unique_ptr<ICorvelRunManager> runManager_;
  std::unique_ptr<TagNestingState> nesting_;
  EntityEncoder writingEncoder_;
  EntityEncoder parsingEncoder_;
  Run* spare_ = nullptr;
  Run* root_ = nullptr;
  ToggleVisibilityGroup* toggleGroups_ = nullptr;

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
  bool loadingOverPage_ = false;  // an open is reading the new page in
  int codePage_ = 0;
  int forcedCodePage_ = -1;
  bool hasBOM_ = false;
  int lineBreakMode_ = 0;
  PageLineEnds lineEnds_;
  // The length of the page's text as last read or written: the writer's
  // buffer starts that large instead of growing into it copy by copy.
  int sourceLength_ = 0;
  // What the page's text cannot say about its file: a last incomplete
  // UTF-16 or UTF-32 unit, and bytes that did not decode in the code page.
  std::string trailingBytes_;
  int trailingBytesCodePage_ = 0;
  bool bytesChangeOnSave_ = false;
  // Where those bytes first are, for the question.
  PageByteChanges changedBytes_;
  bool rewroteMarkup_ = false;
  int parserErrorCount_ = 0;
  int parseSourceMarker_ = 0;

  // Edit state.
  DocListenerList listeners_;
  std::unique_ptr<DocRegionGuard> regions_;
  std::vector<DocEditScope*> scopes_;
  EditHistory history_;
  RunRange keptSelection_;
  // Kept by ordinal: the edit that follows may free the runs it named.
  SavedChangeSpan lastChange_;
  std::vector<int> opcodeStack_;
  int innerOpcode_ = 0;
  int outerOpcode_ = 0;
  int editDepth_ = 0;
  int phase_ = kPhaseIdle;
  LockedChangeFlags lockedChanges_;
  RepeatNestingFlags repeatNesting_;
  bool repeatNestingChecked_ = false;
  bool skipLockedChecks_ = false;
  int editCheckSuspends_ = 0;
  int clipSuspends_ = 0;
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

  // Document type, rendering mode, XML and namespaces.
  void OnDocTypeFound(Run* doctypeRun);
  // The document type of the opened file's name, and the kind it gives.
  void TakeDocumentType(const CString& fileName);
  BOOL OpenFromFile(LPCTSTR lpszPathName, const EditDescriptor& descriptor);
  DocTypeInfo docTypeInfo_;
  int parseMode_ = 0;
  bool quirksMode_ = true;
  int lookupLoad_[2] = {0, 0};
  bool namespacesRebuiltInLookup_ = false;
  std::map<std::u16string, std::u16string> namespaces_;         // prefix to URI
  std::map<std::u16string, std::u16string> namespacePrefixes_;  // URI to prefix
  std::vector<CString> parserMessages_;

  // Reformatting and styles at the edit brackets.
  void NoteRangeBeforeChange(const RunRange& range);
  void ClassifyStyleChange(const RunRange& range);
  void RebuildStylesAndRefreshListeners();
  void RefreshNamespacesAfterXmlEdit();
  void ApplyPendingStyleRebuild();
  void RebuildAllStyles();
  void ReEvaluateLayers(bool asEdit);
  void SetTypingHint(const RunRange& range, int opcode);
  std::unique_ptr<ReformatSource> reformatter_;
  std::unique_ptr<WhitespaceFixup> whitespaceFixup_;
  std::unique_ptr<DocStyleSource> styleSource_;
  std::unique_ptr<StyleLookupTable> styles_;
  std::unique_ptr<IDocStyleResolver> styleResolver_;
  std::unique_ptr<ICorvelDocState> docState_;
  bool IsInsideRoot(const RunRange& range) const;
  int styleRebuildMode_ = 0;
  bool styledAtLastLayerPass_ = false;
  LayerCheckScope layerScope_;
  // The tree's mark epoch when a pass over it found no layer run.
  std::optional<unsigned long long> layerlessEpoch_;
  bool xmlEdited_ = false;

  // Script scope.
  void* scriptScope_ = nullptr;
  CString scriptRecordText_;
  std::vector<CString> scriptRecordList_;
  CString scriptRecordName_;
  int scriptStateWord_ = 0;
  int scriptOptionWord_ = 0;

  // Saving.
  // Writes the text in the document's encoding. When bytes would change (a
  // character the encoding cannot hold, bytes of the file that did not
  // decode) the user is asked first; without "save anyway" nothing is
  // written and the save fails.
  void WriteDocumentText(const CString& text, CArchive& archive);
  // Asks with the warning and what will change: the characters of text the
  // code page cannot write when lost, and bytes that did not decode, found
  // in written (the bytes the save writes) to say what they become.
  bool ConfirmChangingBytes(std::u16string_view text, int codePage, bool lost, std::string_view written);
  bool saving_ = false;
  bool linksFollowSave_ = false;
  bool refersToConfigurationIncludes_ = false;
  bool settingModified_ = false;
  int saveMode_ = 1;
  bool excludedFromReload_ = false;
  // 1 for a library item, 2 for a template, else 0.
  static int DocumentKindOfPath(const CString& path);
  int documentKind_ = 0;
  int editMode_ = 0;
  int validationWord_ = 0;
  int normalizationForm_ = 1;

  // Undo and redo.
  HRESULT ReplayHistory(const RunRange& range, int single, bool redo);

  // Encoding and charset declaration.
  bool UpdateStyleSheetCharset(int addIfMissing);
  void UpdateCharsetMeta(int codePage);
  bool AddCharsetMeta(int codePage);
  void AddXmlDeclaration();
  void UpdateXmlDeclaration();
  void ClipCommittedSelection(LockedRegionQueries& locked, RunRange* selection);
  bool TouchesLockedObject(const RunRange& range);
  int previousCodePage_ = -1;
  CString charsetName_;
  bool keepEncoding_ = false;
  int templateCreated_ = 0;

 public:
  // ---- view suspension ----
  DocViewSuspensions& GetViewSuspensions() { return viewSuspensions_; }
  // The views of the document that are editing views.
  std::vector<ISuspendableView*> GetEditingViews() const;
  // New editing views are suspended by every live suspension; views that
  // left are forgotten by all of them.
  void OnChangedViewList() override;

 private:
  DocViewSuspensions viewSuspensions_;

 public:
  // ---- watchers ----
  // Pointers held elsewhere (a running script's current document) that
  // become null when the document is destroyed.
  LazyPtrArray& GetWatchedPointers() { return watchedPointers_; }

  // ---- new source ----
  // Turns the content into the parsed markup with the fewest changes, as
  // one undoable edit; false when the markup does not parse.
  bool ReplaceContentFromNewSource(const CString& markup);
  // The same for a request (see SourceReplacement): markup with problems is
  // applied only when the user accepts its error log, a new encoding the
  // markup declares is taken, and the selection survives (kept when its
  // nodes did, else mapped back through the source offsets). One of the
  // kSource answers.
  int ReplaceContentFromSource(const SourceReplacement& request);

 private:
  LazyPtrArray watchedPointers_;
  // What the parse of a new source found, filled by ParseHTMLText while set.
  SourceParseReport* sourceParseReport_ = nullptr;

 public:
  // ---- document kind, editable regions and locked runs ----
  virtual bool IsLibraryItem();
  virtual bool IsTemplate();
  bool IsTemplateInstance() { return GetTemplateRootRun() != nullptr; }
  // The cached template root (QV:TEMPLATE or QVTInstance:FileInstance);
  // the structure cache is rebuilt first when it was reset.
  Run* GetTemplateRootRun();
  bool IsEditableRegionRun(const Run* run);
  bool IsTemplateEditableRegionRun(const Run* run);
  bool IsTemplateMarkupRun(const Run* run);
  bool IsTemplateInstanceMarkupRun(const Run* run);
  // Inside a template root with no instance editable region between.
  bool IsRunLocked(const Run* run);
  bool IsTitleEditable();
  // A template without a region the user may edit.
  virtual bool HasNoEditableRegions();
  // 1 lets a save go on, 0 refuses it (after warning the user).
  virtual int ConfirmSaveWithoutEditableRegions();
  virtual bool HasLockedObjects();
  virtual bool RangeMeetsLockedRegion(const RunRange& range);
  // An empty path asks whether the page holds any library item.
  bool UsesLibraryItem(const CString& path);
  bool IsInfoCodeOutsideHTMLLocked();
  bool IsInstanceCodeOutsideHTMLLocked();
  bool HasTemplateParameters();
  // The regions the edit brackets consult; null when nothing is locked.
  LockedRegionQueries* GetLockedRegionSet() { return regions_ ? regions_->Regions() : nullptr; }
  // Counted, so that suspensions nest: while the edit check is suspended
  // edits are not held to the locked regions, and while clipping is the
  // selection is left where an edit puts it.
  void SuspendEditCheck() { ++editCheckSuspends_; }
  void ResumeEditCheck() { editCheckSuspends_ -= editCheckSuspends_ > 0 ? 1 : 0; }
  bool IsEditCheckSuspended() const { return editCheckSuspends_ > 0; }
  void SuspendClipping() { ++clipSuspends_; }
  void ResumeClipping() { clipSuspends_ -= clipSuspends_ > 0 ? 1 : 0; }
  int GetClipSuspendCount() const { return clipSuspends_; }
  // The page's visibility-toggle groups, in the list the editing view's scan
  // fills; the document frees those left when it goes.
  ToggleVisibilityGroup*& ToggleGroups() { return toggleGroups_; }

  // ---- translation ----
  // Counts the translation sessions working on the document.
  void BeginTranslation() { ++translationCount_; }
  void EndTranslation();
  bool IsBeingTranslated() const { return translationCount_ > 0; }
  // The loaded translators over the document at its path, clearing the
  // attached table; whether anything was translated.
  BOOL RunTranslators(BOOL apply, BOOL writerFlag, bool liveData);
  // Set when an edit left markup the translators must see again.
  DWORD_PTR GetAttachedTable() const { return attachedTable_; }
  void SetAttachedTable(DWORD_PTR table) { attachedTable_ = table; }
  // Runs the translators when the edit left them work (attached table set).
  void RunTranslatorsIfDue();
  // The translators pass over the document while the word is cleared.
  bool IsTranslationEnabled() const { return translationEnabled_ != 0; }
  void DisableTranslation() { translationEnabled_ = 0; }
  void EnableTranslation() { translationEnabled_ = 1; }
  // The path a document without a file of its own is translated at: the
  // template of its document type (empty without one).
  CString GetDocTypePath();
  // Applying a translation is not an edit of the user's: the token keeps
  // what the replacement of the content must not change (the modified flag).
  DWORD_PTR SaveTranslationState();
  void RestoreTranslationState(DWORD_PTR token);
  // Whether the document shows its untranslated source.
  bool IsSourceMode() const { return sourceMode_; }
  void SetSourceMode(bool on) { sourceMode_ = on; }

 private:
  int translationCount_ = 0;
  int translationEnabled_ = 1;
  DWORD_PTR attachedTable_ = 0;
  bool sourceMode_ = false;

 public:
  // ---- DOCTYPE record and XHTML conversion ----
  // Computed styles follow a change into or out of the layout-engine kind.
  void SetDocTypeInfo(const DocTypeInfo& record);
  void SetDocumentTypeName(const CString& name);
  const CString& GetDocumentTypeName() const { return documentTypeName_; }
  bool IsXHTML() const { return docTypeInfo_.kind == DOCTYPE_XHTML; }
  void SetDocTypeKind(int kind, BlankDocumentProfile* documentType);
  // One undoable edit; returns the number of changes. The counts of what
  // XHTML requires and the page still lacks go to the non-null outs.
  int ConvertToXHTML(bool wholeDocument, bool updateCharset, int* mapsWithoutId, int* scriptsWithoutType,
                     int* stylesWithoutType, int* imagesWithoutAlt, int* areasWithoutAlt);
  // The run and its inside, changed in place without range edits.
  int ConvertFragmentToXHTML(Run* run);

  // ---- run reset, content copy, source text and link fix-up ----
  virtual int ResetRuns(bool clearHistory);
  // A negative code when the copy cannot be made, else EndEdit's result.
  virtual HRESULT CopyContentFrom(CorvelDoc& other);
  // lineBreak 13 CR, 10 LF, else CR LF.
  bool WriteDocumentToString(CString& out, int writeMode, int flagsWord, const EntityEntry* entityMap,
                             char16_t lineBreak);
  bool WriteRangeToString(const RunRange& range, CString& out, char16_t lineBreak);
  // The whole page's source as saving writes it, into any stream.
  bool WriteDocumentToStream(ICorvelStream& target, int writeMode, char16_t lineBreak);
  int GetLargestWrittenLength() const { return largestWrittenLength_; }
  // 1 when the DOCTYPE was changed to the HTML 4.01 frameset (transitional)
  // form, 0 when it already was of that family.
  int SetFramesetDoctype(bool frameset);
  // Rewrites relative links for the new folder of a save when asked; never
  // fails the save.
  int FixLinksForSave(const CString& newPath);
  // Set while the page links include files by their configuration path: the
  // save copies them beside the page and links the copies.
  void SetRefersToConfigurationIncludes(bool refers) { refersToConfigurationIncludes_ = refers; }
  bool RefersToConfigurationIncludes() const { return refersToConfigurationIncludes_; }
  // The span the latest change notice named, as the tree stands now (an
  // insertion's content included); type 0 when it no longer resolves.
  RunRange GetLastChangedRange() const { return lastChange_.Resolve(root_); }

  // ---- history access and listeners ----
  const EditDescriptor* GetUndoDescriptor() const { return history_.GetNewestStepDescriptor(); }
  bool IsRecording() const { return history_.GetRecordingMark() != nullptr; }
  // 2 while an edit runs, 1 after a rolled-back edit, else 0.
  int GetEditStatus() const;
  bool SyncHistoryLists(EditDescriptorArray& undoRows, EditDescriptorArray& redoRows, int* position) const;
  bool CopyUndoDescriptor(EditDescriptor& out) const;
  bool CopyRedoDescriptor(EditDescriptor& out) const;
  bool CanUndo(int strict) const;
  bool CanRedo(int strict) const;
  // Replays the newest step's script; E_FAIL without one.
  HRESULT RepeatLastStep();
  void ClearHistory() { history_.Clear(); }
  void SetHistoryLimit(int limit);
  // Leaves the hold count as it was; 1 inside an edit, else 0.
  int TouchHistoryHold();
  HRESULT RemoveListenerNode(EditListenerNode* node);
  HRESULT SetListenerPriority(EditListenerNode* node, int priority, int* oldPriority);
  bool IsMarkupDocument() { return !IsSourceOnlyDocument(); }
  HRESULT PerformEditBracketed(const RunRange& range, const EditDescriptor& descriptor, ICorvelDocEditOp* operation);
  CString GetCurrentPath() const { return pathBeingLoaded_.IsEmpty() ? GetPathName() : pathBeingLoaded_; }
  bool CanRevert();
  // The builder that shows server markup, kept by the document; null when
  // it cannot be made.
  RenderDOMBuilder* CreateRenderDOMBuilder();
  RenderDOMBuilder* GetRenderDOMBuilder() const { return renderBuilder_.get(); }
  // Kept only when the document type offers the server model it selects:
  // its second for a value, its first for none.
  void SetServerModelSelection(const void* value);
  const void* GetServerModelSelection() const { return serverModelSelection_; }

 private:
  // The XHTML conversion walk and its counters.
  friend class XhtmlConversion;
  struct XhtmlCounts {
    int changes = 0;
    int mapsWithoutId = 0;
    int scriptsWithoutType = 0;
    int stylesWithoutType = 0;
    int imagesWithoutAlt = 0;
    int areasWithoutAlt = 0;
    int lockDepth = 0;
    bool fragment = false;
    bool enabled = false;
    bool inPlace = false;
  };
  XhtmlCounts xhtml_;
  CString documentTypeName_;
  int largestWrittenLength_ = 0;
  bool historyTouchDue_ = false;
  int idleLayoutWordA_ = 0;
  int idleLayoutWordB_ = 0;
  bool layoutMode_ = false;
  struct RenderBuilderDeleter {
    void operator()(RenderDOMBuilder* builder) const;
  };
  std::unique_ptr<RenderDOMBuilder, RenderBuilderDeleter> renderBuilder_;
  const void* serverModelSelection_ = nullptr;
};

// Down-cast of a framework document; null for a document of another class.
CorvelDoc* CastToCorvelDoc(CDocument* document);
