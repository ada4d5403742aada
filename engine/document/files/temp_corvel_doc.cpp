/*
 * Loads and saves pages without a view, and finds or opens the document of a path. Source, text
 * and stream parses meet in ParseMarkup, which runs a parser with its fix-ups off and tells the
 * observer the result; source and text try XML first. Failures arrive in ReportSaveLoadException
 * and are kept in errorCode_, which the calls with an error code reset before they start and read
 * afterwards. DocumentForPath walks the program's open documents before it opens one of its own.
 */
#include "engine/document/files/temp_corvel_doc.h"

#include <string>
#include <string_view>
#include <vector>

#include "engine/document/commands/doc_command_services.h"
#include "engine/document/files/page_text_stream.h"
#include "engine/markup/formatting/reformat_source.h"
#include "engine/markup/parser/html_parser_context.h"
#include "engine/markup/parser/parse_flags.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/files/file_names.h"
#include "foundation/files/tl_file_wrapper.h"
#include "platform/fs/file_exception.h"

IMPLEMENT_DYNCREATE(TempCorvelDoc, CZCorvelDoc)

namespace {

// The message the framework would have shown for a failed load or save.
constexpr UINT kLoadSaveMessageId = 0;
constexpr DWORD kLookupParseFlag = 0x10;

}  // namespace

TempCorvelDoc::TempCorvelDoc(TempDocumentObserver* observer, DWORD parseFlags)
    : observer_(observer), parseFlags_(parseFlags) {
  // The owner of the object frees it, so closing the document must not.
  m_bAutoDelete = FALSE;
  ApplyEncoding(GetDefaultCodePage());
}

TempCorvelDoc::~TempCorvelDoc() { DeleteContents(); }

void TempCorvelDoc::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving) {
  CorvelDoc::ReportSaveLoadException(lpszPathName, e, bSaving);
  // The general code stands unless a file exception names a closer cause: access denied gives 4
  // when saving and 7 when loading, a missing file or bad path gives 6, and other causes stay 5.
  errorCode_ = kTempDocFailed;
  if (e && e->IsKindOf(RUNTIME_CLASS(CFileException))) {
    const int cause = static_cast<CFileException*>(e)->m_cause;
    if (cause == CFileException::fileNotFound || cause == CFileException::badPath) {
      errorCode_ = kTempDocNotFound;
    } else if (cause == CFileException::accessDenied) {
      errorCode_ = bSaving ? kTempDocAccessDeniedSaving : kTempDocAccessDeniedLoading;
    }
  }
  // Told last, so the observer can already read the new code from the document.
  if (observer_) observer_->OnLoadSaveError(lpszPathName, e, bSaving, kLoadSaveMessageId, this);
}

template <class Parse>
int TempCorvelDoc::ParseMarkup(DWORD flags, Parse&& parse) {
  // The parser lives for this one call; the pointer OnParsed receives is good only until it
  // returns.
  HTMLParserContext parser(nullptr, nullptr, &parsingEncoder_, &factory_, runManager_.get(), nullptr, nullptr,
                           &docTypeInfo_);
  parser.SetDocumentCodePage(codePage_, false);
  parser.SetFixInvalidNesting(false);
  parser.SetThrowAwayExtraEndTags(false);
  parser.SetWarnWhenRewriting(false);
  // The bit is stored in parseFlags_ and stays for later parses, while a plain parse clears it
  // only in its own copy: flags 1 become 0x11 here, yet a plain parse uses 1.
  if (!GetLookupLoadWord(0)) parseFlags_ |= kLookupParseFlag;
  // A configuration document keeps its names' case whatever the flags.
  DWORD used = parseFlags_ | (flags & kParseConfiguration);
  if (plainParse_) used &= ~kLookupParseFlag;
  const int result = parse(parser, used);
  if (observer_) observer_->OnParsed(result, &parser);
  return result;
}

int TempCorvelDoc::ParseFromSource(TLFileWrapper* source, DWORD flags) {
  if (!source || !source->GetFile()) return HTMLParserContext::kSourceUnusable;
  // Only a real file brings its own mark and code page; another source keeps the document's
  // encoding. This comes before ParseMarkup, which hands codePage_ to the parser.
  if (dynamic_cast<TLFile*>(source->GetFile())) {
    hasBOM_ = source->HasBOM() != FALSE;
    ApplyEncoding(source->GetCodePage());
  }
  CString doctype;
  if (SniffXMLDoctypeFromSource(*source, doctype) && doctype.Find(u"XHTML") < 0) {
    // ReadText moves the position, so a failed XML parse goes back here and the markup parser
    // reads the same text. A successful one returns without ParseMarkup, and the observer gets no
    // OnParsed.
    const ULONGLONG start = source->GetPosition();
    CString text;
    source->ReadText(text);
    if (ParseXMLText(text.GetString(), text.GetLength(), doctype, root_, XmlParseFlags())) return 0;
    source->Seek(static_cast<LONGLONG>(start), CFile::begin);
  }
  return ParseMarkup(flags, [&](HTMLParserContext& parser, DWORD parseFlags) {
    return parser.ParseSource(source, root_, parseFlags, parseSourceMarker_, 1);
  });
}

int TempCorvelDoc::ParseHTMLText(const char16_t* text, int length, DWORD flags) {
  // Length 0 means the text ends with a null character and is measured here.
  if (length == 0) length = static_cast<int>(std::char_traits<char16_t>::length(text));
  CString doctype;
  if (SniffXMLDoctype(std::u16string_view(text, static_cast<size_t>(length)), doctype) && doctype.Find(u"XHTML") < 0 &&
      ParseXMLText(text, length, doctype, root_, XmlParseFlags()))
    return 0;
  return ParseMarkup(flags, [&](HTMLParserContext& parser, DWORD parseFlags) {
    return parser.ParseString(text, length, root_, parseFlags, parseSourceMarker_, 1);
  });
}

// Only a page that may be XML needs its whole text first.
bool TempCorvelDoc::ParsesFromProlog(std::u16string_view prolog, bool) {
  CString doctype;
  return !SniffXMLDoctype(prolog, doctype);
}

// No XML attempt is made here, because ParsesFromProlog turns such pages away from streaming.
int TempCorvelDoc::ParseHTMLStream(PageTextStream& stream, DWORD flags) {
  return ParseMarkup(flags, [&](HTMLParserContext& parser, DWORD parseFlags) {
    return parser.ParseChunks(&stream, root_, parseFlags, parseSourceMarker_, 1);
  });
}

BOOL TempCorvelDoc::OpenWithErrorCode(LPCTSTR path, int* error) {
  errorCode_ = kTempDocNoError;
  // The open refuses a missing file before the framework could report it.
  if (!path || !FileExists(path)) errorCode_ = kTempDocNotFound;
  const BOOL opened = errorCode_ == kTempDocNoError && OnOpenDocument(path);
  if (error) *error = errorCode_;
  return opened;
}

BOOL TempCorvelDoc::SaveWithErrorCode(LPCTSTR path, int* error) {
  errorCode_ = kTempDocNoError;
  const BOOL saved = OnSaveDocument(path);
  if (error) *error = errorCode_;
  return saved;
}

DocumentForPath::DocumentForPath(const CString& path, bool lookupLoad) : lookupLoad_(lookupLoad) { Open(path); }

DocumentForPath::~DocumentForPath() {
  // A document borrowed from the open list is only forgotten; one opened here is closed first and
  // then deleted.
  if (opened_ && document_) {
    document_->OnCloseDocument();
    delete document_;
  }
  document_ = nullptr;
  opened_ = false;
}

int DocumentForPath::Open(const CString& path) {
  OpenDocumentIterator iterator;
  CorvelDoc* open = nullptr;
  while (GetNextDocument(iterator, &open)) {
    // Case is ignored, so "Page.html" finds an open "page.html".
    if (open->GetPathName().CompareNoCase(path) == 0) {
      document_ = open;
      opened_ = false;
      return 1;
    }
  }
  auto* document = new CZCorvelDoc;
  // Closing must not free it behind this object's back.
  document->m_bAutoDelete = FALSE;
  // Word 0 becomes 1 and word 1 keeps its value; this is set before the open so that the load can
  // see it.
  if (lookupLoad_) document->SetLookupLoadWords(1, document->GetLookupLoadWord(1));
  if (!document->OnOpenDocument(path)) {
    document->OnCloseDocument();
    delete document;
    return 0;
  }
  document_ = document;
  opened_ = true;
  return 1;
}

int GetNextDocument(OpenDocumentIterator& iterator, CorvelDoc** document) {
  const DocumentCommandServices& services = GetDocumentCommandServices();
  // The list is fetched anew on each call and position is an index into it, so opening or closing
  // documents during a walk can shift what comes next. Without the service the list is empty.
  const std::vector<CorvelDoc*> open = services.openDocuments ? services.openDocuments() : std::vector<CorvelDoc*>();
  CorvelDoc* next = iterator.position < static_cast<int>(open.size()) ? open[iterator.position] : nullptr;
  // At the end the caller's pointer becomes null and position stays put.
  if (document) *document = next;
  if (!next) return 0;
  ++iterator.position;
  return 1;
}

void RefreshAllReformatters() {
  OpenDocumentIterator iterator;
  CorvelDoc* document = nullptr;
  while (GetNextDocument(iterator, &document)) document->GetReformatSource().LoadSettings();
}
