#include "engine/document/core/corvel_doc.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/document/core/doc_edit_scope.h"
#include "engine/document/core/doc_script_hooks.h"
#include "engine/document/core/program_run_factory.h"
#include "engine/document/files/page_file_text.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "engine/document/regions/toggle_visibility_scanner.h"
#include "engine/document/rendering/doc_style_resolver.h"
#include "engine/document/rendering/doc_style_source.h"
#include "engine/document/source/parser_error_log.h"
#include "engine/document/source/source_parse_report.h"
#include "engine/markup/formatting/reformat_source.h"
#include "engine/markup/formatting/source_format_profile.h"
#include "engine/markup/parser/html_parser_context.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/documents/document_types.h"
#include "engine/model/documents/toggle_visibility_group.h"
#include "engine/model/history/doc_state.h"
#include "engine/model/history/whitespace_fixup.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/runs/run_handler.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "foundation/config/config_file.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/files/file_names.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/tl_file.h"
#include "foundation/files/tl_file_wrapper.h"
#include "platform/base/objects/afxexcept.h"
#include "platform/base/objects/archive.h"
#include "platform/base/strings/ascii_case.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/mem_file.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"

IMPLEMENT_DYNAMIC(CorvelDoc, CDocument)

namespace {

// The content of a new page when no default-content file is at hand: the
// resource string, else this page.
constexpr UINT kDefaultContentStringId = 2033;
constexpr char16_t kDefaultPageContent[] =
    u"<html>\n<head>\n<title>Untitled Document</title>\n</head>\n\n<body>\n</body>\n</html>\n";

// A page without a path parses as one of the default extension.
constexpr char16_t kDefaultFileName[] = u"Untitled.html";

// Configuration files are UTF-8 whatever they declare.
constexpr int kUtf8CodePage = 65001;

constexpr int kNewDocumentOpcode = 178;
constexpr int kReloadOpcode = 96;

// The parse-source marker while the default content of a new page is parsed.
constexpr int kDefaultContentMarker = 23;

bool ContainsNoCase(std::u16string_view text, std::u16string_view what) {
  if (what.size() > text.size()) return false;
  for (size_t at = 0; at + what.size() <= text.size(); ++at) {
    size_t i = 0;
    while (i < what.size() && FoldAscii(text[at + i]) == FoldAscii(what[i])) ++i;
    if (i == what.size()) return true;
  }
  return false;
}

// Whether DocTypeTextOf answers the same for every text that starts with
// prefix (for the text itself when it is whole).
bool DocTypeSettledBy(std::u16string_view prefix, bool whole) {
  if (whole) return true;
  for (size_t at = prefix.find(u'<'); at != std::u16string_view::npos; at = prefix.find(u'<', at + 1)) {
    const std::u16string_view rest = prefix.substr(at);
    if (rest.size() <= 9) return false;
    if (ContainsNoCase(rest.substr(0, 9), u"<!doctype")) return rest.find(u'>') != std::u16string_view::npos;
    if (rest[1] != u'!' && rest[1] != u'?') return true;
  }
  return false;
}

// The text of the first "<!DOCTYPE ...>" before any element, empty without.
std::u16string_view DocTypeTextOf(std::u16string_view text) {
  for (size_t at = text.find(u'<'); at != std::u16string_view::npos; at = text.find(u'<', at + 1)) {
    const std::u16string_view rest = text.substr(at);
    if (rest.size() > 9 && ContainsNoCase(rest.substr(0, 9), u"<!doctype")) {
      const size_t end = rest.find(u'>');
      return rest.substr(0, end == std::u16string_view::npos ? rest.size() : end);
    }
    if (rest.size() > 1 && rest[1] != u'!' && rest[1] != u'?') break;
  }
  return {};
}

}  // namespace

namespace {

std::mutex& LiveDocumentsGuard() {
  static std::mutex guard;
  return guard;
}

std::unordered_set<const CorvelDoc*>& LiveDocuments() {
  static std::unordered_set<const CorvelDoc*> documents;
  return documents;
}

}  // namespace

bool CorvelDoc::IsLive(const CorvelDoc* document) {
  std::lock_guard lock(LiveDocumentsGuard());
  return LiveDocuments().count(document) > 0;
}

CorvelDoc::CorvelDoc()
    : factory_(ProgramRunFactory()),
      writingEncoder_(nullptr, 1252),
      parsingEncoder_(nullptr, 1252),
      regions_(MakeDocRegionGuard(*this)),
      history_(&factory_) {
  nesting_ = std::make_unique<TagNestingState>(&WritingTagRules());
  nesting_->ResetToTag(TAG_BODY);
  runManager_.reset(CreateRunManager(this));
  if (!runManager_) AfxThrowMemoryException();
  spare_ = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  root_ = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!spare_ || !root_) {
    if (spare_) factory_.Free(spare_);
    if (root_) factory_.Free(root_);
    AfxThrowMemoryException();
  }
  reformatter_ = std::make_unique<ReformatSource>(&ProgramSourceFormatProfile(), &docTypeInfo_, &factory_);
  whitespaceFixup_ = std::make_unique<WhitespaceFixup>(&WritingTagRules(), &factory_);
  styleSource_ = std::make_unique<DocStyleSource>(*this);
  styles_ = std::make_unique<StyleLookupTable>(*styleSource_);
  styleResolver_ = std::make_unique<DocStyleResolver>(*styles_);
  docState_ = CreateDocState(styleResolver_.get());
  if (!docState_) AfxThrowMemoryException();
  runManager_->RegisterBuiltInHandlers();
  std::lock_guard lock(LiveDocumentsGuard());
  LiveDocuments().insert(this);
}

CorvelDoc::~CorvelDoc() {
  {
    std::lock_guard lock(LiveDocumentsGuard());
    LiveDocuments().erase(this);
  }
  // A document freed without being closed must not leave its scope behind.
  if (scriptScope_ && GetDocumentScriptHooks().releaseScope) GetDocumentScriptHooks().releaseScope(this);
  for (DocEditScope* scope : scopes_) scope->DetachDocument();
  history_.Clear();
  RunTreeReshapeScope closing;
  factory_.Free(root_);
  factory_.Free(spare_);
  // Freed runs leave their groups first, so no group names a freed run.
  while (toggleGroups_) delete toggleGroups_;
}

void CorvelDoc::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  CDocument::SetPathName(lpszPathName, bAddToMRU);
  PathToFileURL(GetPathName(), documentURL_);
  const CString oldBase = baseURL_;
  MakeFolderFileURLs(GetPathName(), baseURL_, siteRootURL_);
  if (!oldBase.IsEmpty() && baseURL_.CompareNoCase(oldBase) != 0) {
    // Relative sheets resolve anew from the new folder before the views lay
    // the page out again: styles dropped after their layout would leave
    // them drawing a page half styled from the old place.
    RebuildAllStyles();
    UpdateAllViews(nullptr, kMovedFolderHint);
  }
  RefreshFileStamp();
  documentKind_ = DocumentKindOfPath(GetPathName());
}

SourceFormatProfile& CorvelDoc::GetSourceFormatProfile() { return ProgramSourceFormatProfile(); }

HRESULT CorvelDoc::QueryRootRun(Run** out) {
  if (!out) return E_INVALIDARG;
  *out = root_;
  return S_OK;
}

bool CorvelDoc::IsXhtmlDocType() const {
  return docTypeRun_ && ContainsNoCase(docTypeRun_->AsDirective()->markup.View(), u"XHTML");
}

void CorvelDoc::RestoreParkedContent() {
  ClearStructureCache();
  factory_.FreeChildren(root_);
  while (Run* child = spare_->UnlinkFirstChild()) root_->AppendChild(child);
  RebuildStructureCache(2);
}

void CorvelDoc::DiscardParkedContent() {
  RunTreeReshapeScope discarding;
  factory_.FreeChildren(spare_);
}

// What the document noted about the runs of the page it holds: none of it
// may outlive those runs.
void CorvelDoc::ForgetPageRuns() {
  ClearStructureCache();
  keptSelection_ = RunRange();
  docState_->SetRange(RunRange());
  lastChange_.Clear();
  layerScope_.RequireWholeTree();
  whitespaceFixup_->ClearRange();
}

void CorvelDoc::DeleteContents() {
  ForgetPageRuns();
  // The steps of another page cannot be undone on this one; an open clears
  // them only once the new page is in, as a failed one keeps the old page.
  if (!loadingOverPage_) history_.Clear();
  factory_.FreeChildren(root_);
  CDocument::DeleteContents();
}

int CorvelDoc::ParseHTMLText(const char16_t* text, int length, DWORD flags) {
  if (length == 0) length = static_cast<int>(std::char_traits<char16_t>::length(text));
  const std::u16string_view source(text, static_cast<size_t>(length));
  flags = AddLoadOptionFlags(flags, false);

  // A page that declares XHTML is edited as markup even when it is XML.
  if (parseMode_ == 0 || parseMode_ == 1) {
    CString doctype;
    const bool xml = SniffXMLDoctype(source, doctype) && !ContainsNoCase(doctype.View(), u"XHTML");
    if ((xml || parseMode_ == 1) && ParseXMLText(text, length, doctype, root_, flags | kParseMarkup | kParseXml)) {
      return 0;
    }
  }
  return ParseMarkupText(source, nullptr, flags);
}

bool CorvelDoc::ParsesFromProlog(std::u16string_view prolog, bool whole) {
  if (parseMode_ == 1) return false;
  CString doctype;
  if (parseMode_ == 0 && SniffXMLDoctype(prolog, doctype)) return false;
  return DocTypeSettledBy(prolog, whole);
}

int CorvelDoc::ParseHTMLStream(PageTextStream& stream, DWORD flags) {
  return ParseMarkupText(stream.Prolog(), &stream, AddLoadOptionFlags(flags, false));
}

int CorvelDoc::ParseMarkupText(std::u16string_view text, MarkupChunkSource* chunks, DWORD flags) {
  const CString& path = pathBeingLoaded_.IsEmpty() ? GetPathName() : pathBeingLoaded_;
  GetParseFlagsForFile(flags, path.IsEmpty() ? CString(kDefaultFileName) : path.Mid(path.ReverseFind(u'/') + 1));
  if (ContainsNoCase(DocTypeTextOf(text), u"XHTML")) flags &= ~kParseXml;

  HTMLParserContext parser(nullptr, nullptr, &parsingEncoder_, &factory_, runManager_.get(), nullptr, nullptr,
                           &docTypeInfo_);
  parser.SetDocumentCodePage(codePage_, false);
  SetUpParserFixUps(parser, false);
  rewroteMarkup_ = false;
  int result;
  {
    // The page is built whole before anyone asks where its runs stand.
    RunTreeReshapeScope reading;
    result = chunks
                 ? parser.ParseChunks(chunks, root_, flags, parseSourceMarker_, 1)
                 : parser.ParseString(text.data(), static_cast<int>(text.size()), root_, flags, parseSourceMarker_, 1);
  }
  rewroteMarkup_ = parser.RewroteInvalidMarkup();
  parserErrorCount_ = parser.GetErrorCount();
  if (sourceParseReport_) {
    sourceParseReport_->errors = parser.GetErrors();
    sourceParseReport_->sawCharset = parser.SawCharsetDeclaration();
    sourceParseReport_->encoding = parser.GetEncoding();
  } else {
    ShowParserErrorLog(*this, parser.GetErrors());
  }
  if (parser.GetLineBreakMode()) lineBreakMode_ = parser.GetLineBreakMode();
  regions_->Rebuild(root_);
  return result;
}

BOOL CorvelDoc::OnNewDocument() {
  newDocument_ = true;
  const bool wholeEdit = editDepth_ == 0 && root_->FirstChildRaw();
  if (wholeEdit) BeginWholeDocumentEdit(EditDescriptor(kNewDocumentOpcode));
  ParkContent();
  BOOL made = CDocument::OnNewDocument();
  if (made) made = LoadNewDocumentContent();
  if (made) {
    RebuildAll();
    // A new page of the template document type is a template.
    if (docTypeInfo_.kind == DOCTYPE_OWNER_SET) documentKind_ = 2;
    DiscardParkedContent();
    EnsureScriptScope();
  } else {
    RestoreParkedContent();
  }
  EndWholeDocumentEdit(wholeEdit);
  SetModifiedFlag(FALSE);
  return made;
}

bool CorvelDoc::LoadNewDocumentContent() {
  ApplyEncoding(GetDefaultCodePage());
  lineEnds_.Clear();
  trailingBytes_.clear();
  bytesChangeOnSave_ = false;
  changedBytes_ = PageByteChanges();
  parseSourceMarker_ = kDefaultContentMarker;
  bool parsed = false;
  const BlankDocumentProfile* type = docTypeInfo_.documentType;
  if (type && !type->templatePath.IsEmpty()) {
    try {
      ConfigFile file(type->templatePath, CFile::modeRead | CFile::shareDenyWrite);
      TLFileWrapper source(&file);
      parsed = ParseFromSource(&source, GetDefaultParseFlags()) == 0;
    } catch (CFileException* e) {
      e->Delete();
    }
  }
  if (!parsed) {
    CString text;
    if (!text.LoadString(kDefaultContentStringId)) text = kDefaultPageContent;
    // A memory file reads as UTF-16 text, two bytes a character.
    const UINT bytes = static_cast<UINT>(text.GetLength() * sizeof(char16_t));
    CMemFile memory(reinterpret_cast<BYTE*>(text.GetBuffer()), bytes);
    TLFileWrapper source(&memory);
    parsed = ParseFromSource(&source, GetDefaultParseFlags()) == 0;
    text.ReleaseBuffer();
  }
  parseSourceMarker_ = 0;
  return parsed;
}

BOOL CorvelDoc::OnOpenDocument(LPCTSTR lpszPathName) {
  EditDescriptor descriptor(kOpenDocumentOpcode);
  if (lpszPathName) {
    CString url;
    PathToFileURL(lpszPathName, url);
    descriptor.SetArgumentText(url);
  }
  return OpenFromFile(lpszPathName, descriptor);
}

BOOL CorvelDoc::ReloadDocument() { return OpenFromFile(GetPathName(), EditDescriptor(kReloadOpcode)); }

BOOL CorvelDoc::LoadFileInPlace(LPCTSTR path, const EditDescriptor& descriptor, bool keepMarkup, bool caseSensitive,
                                bool takePathName, bool addToRecent) {
  const CString current = GetPathName();
  const bool keptMarkup = keepMarkupAsWritten_;
  const bool keptCase = parseCaseSensitive_;
  keepMarkupAsWritten_ = keepMarkup;
  parseCaseSensitive_ = caseSensitive;
  const BOOL opened = OpenFromFile(path, descriptor);
  keepMarkupAsWritten_ = keptMarkup;
  parseCaseSensitive_ = keptCase;
  if (!opened) return FALSE;
  if (!takePathName)
    SetPathName(current, FALSE);
  else if (addToRecent)
    SetPathName(path, TRUE);
  return TRUE;
}

BOOL CorvelDoc::OpenFromFile(LPCTSTR lpszPathName, const EditDescriptor& descriptor) {
  m_strLastError.Empty();
  if (!lpszPathName || !*lpszPathName || !FileExists(lpszPathName)) {
    m_strLastError = CString(u"Could not open ") + (lpszPathName ? lpszPathName : u"") + u": the file does not exist";
    return FALSE;
  }
  const bool wholeEdit = editDepth_ == 0 && root_->FirstChildRaw();
  if (wholeEdit) BeginWholeDocumentEdit(descriptor);
  ParkContent();
  commentBeforeDocType_ = false;
  const DocTypeInfo previousDocType = docTypeInfo_;
  // The new text decides afresh whether the page is XML.
  if (!docTypeInfo_.keepKind && docTypeInfo_.kind == kDocTypeKindXml) docTypeInfo_.kind = DOCTYPE_UNKNOWN;
  RunDocTypeWalk();
  pathBeingLoaded_ = lpszPathName;
  loadingOverPage_ = true;
  const BOOL opened = CDocument::OnOpenDocument(lpszPathName);
  loadingOverPage_ = false;
  pathBeingLoaded_.Empty();
  if (opened) {
    history_.Clear();
    DiscardParkedContent();
    newDocument_ = false;
    SetPathName(lpszPathName, FALSE);
    // The encoding the file was read in stays when the user forced it.
    RebuildStructureCache(forcedCodePage_ > 0 ? 1 : 0);
    if (rewroteMarkup_) SetModifiedFlag(TRUE);
  } else {
    docTypeInfo_ = previousDocType;
    RestoreParkedContent();
  }

  // Paths come in either form: a dot in a folder's name is not the name's.
  const CString path(lpszPathName);
  const CString fileName = path.Mid(std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\')) + 1);
  // The configuration's list of deleted files is read without a scope.
  const bool deletedFilesList = fileName == u"qv_deleted_files.xml" && IsKindOf(RUNTIME_CLASS(TempCorvelDoc));
  if (opened && !lookupLoad_[0] && !deletedFilesList) EnsureScriptScope();
  EndWholeDocumentEdit(wholeEdit);
  if (opened && lookupLoad_[0] == 1) EnsureScriptScope();
  if (opened) TakeDocumentType(fileName);
  if (opened && IsXmlDocument()) RefreshNamespaceMaps(1);
  return opened;
}

void CorvelDoc::TakeDocumentType(const CString& fileName) {
  if (fileName.Find(u'.') < 0) return;
  BlankDocumentProfile* type = DocumentTypeForFileName(fileName, this);
  if (!type) return;
  docTypeInfo_.documentType = type;
  // Whether the page is XML is the parser's answer, not the name's: a tree
  // built by the XML parser stays XML, and XML the parser refused was read
  // as markup.
  const int kind = docTypeInfo_.kind;
  if (kind != DOCTYPE_XHTML && kind != DOCTYPE_LAYOUT_ENGINE && kind != kDocTypeKindXml &&
      type->internalType != kDocTypeKindXml) {
    docTypeInfo_.kind = type->internalType;
  }
}

void CorvelDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    StorePage(ar);
    return;
  }
  PageFileText page;
  const CString& text = page.text;
  // A kept encoding is read as it stands; a forced one as the user asked.
  int codePage = keepEncoding_ && codePage_ > 0 ? codePage_ : forcedCodePage_;
  if (configurationDocument_) codePage = kUtf8CodePage;
  bool hasBOM = false;
  // The translators need the whole text.
  const bool translating = TranslatesOnLoad();
  if (!ReadPageFile(pathBeingLoaded_, page, codePage, hasBOM, translating))
    AfxThrowArchiveException(CArchiveException::genericException);
  codePage_ = codePage;
  hasBOM_ = hasBOM;
  lineBreakMode_ = 0;
  DWORD flags = GetDefaultParseFlags();
  if (configurationDocument_) flags |= kParseConfiguration;
  const unsigned long long markersBefore = factory_.ToggleMarkersMade();
  int result = 0;
  CString translated;
  if (page.stream) {
    result = ParseHTMLStream(*page.stream, flags);
  } else if (text.IsEmpty() && page.trailingBytes.empty()) {
    TLFileWrapper source(ar, 0);
    result = ParseFromSource(&source, flags);
  } else if (translating && TranslateLoadedText(text, translated)) {
    result = ParseHTMLText(translated.GetString(), translated.GetLength(), flags);
  } else {
    result = ParseHTMLText(text.GetString(), text.GetLength(), flags);
  }
  if (page.stream && page.stream->Failed()) {
    loadError_ = u"the file changed while it was read";
    AfxThrowArchiveException(CArchiveException::genericException);
  }
  if (result != 0) {
    loadError_ = u"the page could not be parsed";
    AfxThrowArchiveException(CArchiveException::genericException);
  }
  if (factory_.ToggleMarkersMade() != markersBefore) ScanToggleVisibility(*this, WholeRoot());
  // A streamed page has one line-end style: it keeps no record.
  lineEnds_.Read(text.View());
  sourceLength_ = page.stream ? static_cast<int>(page.stream->Length()) : text.GetLength();
  trailingBytes_ = std::move(page.trailingBytes);
  trailingBytesCodePage_ = codePage_;
  bytesChangeOnSave_ = page.bytesChangeOnSave;
  changedBytes_ = std::move(page.changes);
}

bool CorvelDoc::ReadPageText(const CString& path, PageFileText& page, int& codePage) {
  codePage = keepEncoding_ && codePage_ > 0 ? codePage_ : forcedCodePage_;
  bool hasBOM = false;
  const bool read = ReadPageFile(path, page, codePage, hasBOM);
  loadError_.Empty();
  return read;
}

void CorvelDoc::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving) {
  if (loadError_.IsEmpty()) {
    CDocument::ReportSaveLoadException(lpszPathName, e, bSaving);
  } else {
    m_strLastError = CString(bSaving ? u"Could not save " : u"Could not open ") + lpszPathName + u": " + loadError_;
    loadError_.Empty();
  }
  // A page the user sees is told why its save failed (a full disk, a
  // folder gone); documents without a window answer their callers.
  if (bSaving && !GetViews().empty()) AfxMessageBox(m_strLastError, MB_OK | MB_ICONEXCLAMATION);
}
