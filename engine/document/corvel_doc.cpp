/*
 * Loads, creates and replaces the content of a page document. The current runs are first parked
 * under a spare container, then the MFC base class drives the load, which reaches Serialize and
 * ParseHTMLText and fills the root. Success frees the parked runs and rebuilds the structure
 * cache; failure throws away whatever was parsed and moves the old runs back. Errors inside a load
 * travel as archive exceptions, with their text kept in a member for the report.
 */
#include "engine/document/corvel_doc.h"

#include "engine/document/doc_edit_scope.h"
#include "engine/document/program_run_factory.h"
#include "engine/markup/html_parser_context.h"
#include "engine/markup/parse_flags.h"
#include "engine/model/run_factory.h"
#include "foundation/file_names.h"
#include "foundation/file_url_paths.h"
#include "foundation/tl_file.h"
#include "platform/reg/profile.h"
#include "platform/base/afxexcept.h"
#include "platform/base/archive.h"

IMPLEMENT_DYNAMIC(CorvelDoc, CDocument)

namespace {

// The content of a new page when no default-content file is at hand.
constexpr char16_t kDefaultPageContent[] =
    u"<html>\n<head>\n<title>Untitled Document</title>\n</head>\n\n<body>\n</body>\n</html>\n";

// A page without a path parses as one of the default extension.
constexpr char16_t kDefaultFileName[] = u"Untitled.html";

constexpr int kNewDocumentOpcode = 178;
constexpr int kOpenDocumentOpcode = 179;

constexpr char16_t kHtmlPreferences[] = u"HTML Preferences";

// The parse-source marker while the default content of a new page is parsed.
constexpr int kDefaultContentMarker = 23;

char16_t LowerAscii(char16_t ch) { return ch >= u'A' && ch <= u'Z' ? ch + 32 : ch; }

bool ContainsNoCase(std::u16string_view text, std::u16string_view what) {
  if (what.size() > text.size()) return false;
  for (size_t at = 0; at + what.size() <= text.size(); ++at) {
    size_t i = 0;
    while (i < what.size() && LowerAscii(text[at + i]) == LowerAscii(what[i])) ++i;
    if (i == what.size()) return true;
  }
  return false;
}

// The text of the first "<!DOCTYPE ...>" before any element, empty without.
std::u16string_view DocTypeTextOf(std::u16string_view text) {
  // Declarations and processing instructions are stepped over: in "<?xml version='1.0'?><!DOCTYPE
  // html><html>" the second "<" matches and the result is "<!DOCTYPE html", without its ">".
  for (size_t at = text.find(u'<'); at != std::u16string_view::npos; at = text.find(u'<', at + 1)) {
    const std::u16string_view rest = text.substr(at);
    if (rest.size() > 9 && ContainsNoCase(rest.substr(0, 9), u"<!doctype")) {
      const size_t end = rest.find(u'>');
      return rest.substr(0, end == std::u16string_view::npos ? rest.size() : end);
    }
    // A "<" followed by anything but "!" or "?" counts as the first element and ends the search.
    if (rest.size() > 1 && rest[1] != u'!' && rest[1] != u'?') break;
  }
  return {};
}

}  // namespace

CorvelDoc::CorvelDoc()
    : factory_(ProgramRunFactory()),
      writingEncoder_(nullptr, 1252),
      parsingEncoder_(nullptr, 1252),
      regions_(std::make_unique<NoLockedRegions>()),
      history_(&factory_) {
  spare_ = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  root_ = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!spare_ || !root_) {
    // The destructor does not run when a constructor throws, so whichever container was made is
    // freed by hand.
    if (spare_) factory_.Free(spare_);
    if (root_) factory_.Free(root_);
    AfxThrowMemoryException();
  }
}

CorvelDoc::~CorvelDoc() {
  // Scopes that end later then find a null document and skip their calls on it.
  for (DocEditScope* scope : scopes_) scope->DetachDocument();
  history_.Clear();
  factory_.Free(root_);
  factory_.Free(spare_);
}

void CorvelDoc::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  CDocument::SetPathName(lpszPathName, bAddToMRU);
  PathToFileURL(GetPathName(), documentURL_);
  MakeFolderFileURLs(GetPathName(), baseURL_, siteRootURL_);
  RefreshFileStamp();
}

HRESULT CorvelDoc::QueryRootRun(Run** out) {
  if (!out) return E_INVALIDARG;
  *out = root_;
  return S_OK;
}

bool CorvelDoc::IsXhtmlDocType() const {
  return docTypeRun_ && ContainsNoCase(docTypeRun_->AsDirective()->markup.View(), u"XHTML");
}

void CorvelDoc::ParkContent() {
  // The cache, selection and last change describe the content under the root, so they are dropped
  // before the runs move.
  ClearStructureCache();
  keptSelection_ = RunRange();
  lastChange_ = RunRange();
  factory_.FreeChildren(spare_);
  while (Run* child = root_->UnlinkFirstChild()) spare_->AppendChild(child);
}

void CorvelDoc::RestoreParkedContent() {
  ClearStructureCache();
  // A failed load may have left some runs under the root; they go first so that the old page does
  // not end up mixed with them.
  factory_.FreeChildren(root_);
  while (Run* child = spare_->UnlinkFirstChild()) root_->AppendChild(child);
  RebuildStructureCache(2);
}

void CorvelDoc::DiscardParkedContent() { factory_.FreeChildren(spare_); }

void CorvelDoc::DeleteContents() {
  ClearStructureCache();
  keptSelection_ = RunRange();
  lastChange_ = RunRange();
  // Only the root is emptied. The MFC base calls this at the start of a new or opened document,
  // and the parked runs under the spare container have to survive it for a restore.
  factory_.FreeChildren(root_);
  CDocument::DeleteContents();
}

int CorvelDoc::ParseHTMLText(const char16_t* text, int length, DWORD flags) {
  // A length of 0 means text that ends with a null character, which is how the default page
  // content is passed.
  if (length == 0) length = static_cast<int>(std::char_traits<char16_t>::length(text));
  const std::u16string_view source(text, static_cast<size_t>(length));
  // During an open the document's own path is still the old one, so the path being loaded takes
  // precedence.
  const CString& path = pathBeingLoaded_.IsEmpty() ? GetPathName() : pathBeingLoaded_;
  // Only the file name is passed on: in "/site/a.html" the last slash is at 5 and Mid(6) gives
  // "a.html"; without a slash, -1 + 1 keeps the whole string.
  GetParseFlagsForFile(flags, path.IsEmpty() ? CString(kDefaultFileName) : path.Mid(path.ReverseFind(u'/') + 1));
  // A page that declares XHTML is edited as markup, whatever its name says.
  if (ContainsNoCase(DocTypeTextOf(source), u"XHTML")) flags &= ~kParseXml;

  HTMLParserContext parser(nullptr, nullptr, &parsingEncoder_, &factory_);
  parser.SetDocumentCodePage(codePage_, false);
  if (!keepMarkupAsWritten_) {
    const pl::Profile& preferences = pl::AppProfile();
    parser.SetFixInvalidNesting(preferences.GetProfileBool(kHtmlPreferences, u"Fix Invalid Nesting", false));
    parser.SetThrowAwayExtraEndTags(preferences.GetProfileBool(kHtmlPreferences, u"Throw Away Extra End Tags", false));
    parser.SetWarnWhenRewriting(
        preferences.GetProfileBool(kHtmlPreferences, u"Warn When Rewriting Invalid HTML", false));
  }
  rewroteMarkup_ = false;
  const int result = parser.ParseString(text, length, root_, flags, parseSourceMarker_, 1);
  rewroteMarkup_ = parser.RewroteInvalidMarkup();
  parserErrorCount_ = parser.GetErrorCount();
  if (parser.GetLineBreakMode()) lineBreakMode_ = parser.GetLineBreakMode();
  return result;
}

BOOL CorvelDoc::OnNewDocument() {
  newDocument_ = true;
  // A whole-document edit is opened only when there is content to replace and no other edit is
  // open; the flag is handed to the closing call to match.
  const bool wholeEdit = editDepth_ == 0 && root_->FirstChildRaw();
  if (wholeEdit) BeginWholeDocumentEdit(EditDescriptor(kNewDocumentOpcode));
  ParkContent();
  BOOL made = CDocument::OnNewDocument();
  if (made) {
    parseSourceMarker_ = kDefaultContentMarker;
    made = ParseHTMLText(kDefaultPageContent, 0, GetDefaultParseFlags()) == 0;
    parseSourceMarker_ = 0;
  }
  if (made) {
    DiscardParkedContent();
    RebuildStructureCache(0);
  } else {
    RestoreParkedContent();
  }
  EndWholeDocumentEdit(wholeEdit);
  SetModifiedFlag(FALSE);
  return made;
}

BOOL CorvelDoc::OnOpenDocument(LPCTSTR lpszPathName) {
  m_strLastError.Empty();
  // Checked before anything is parked, so a missing file leaves the current page as it was.
  if (!lpszPathName || !FileExists(lpszPathName)) {
    m_strLastError = CString(u"Could not open ") + (lpszPathName ? lpszPathName : u"") + u": the file does not exist";
    return FALSE;
  }
  const bool wholeEdit = editDepth_ == 0 && root_->FirstChildRaw();
  if (wholeEdit) {
    EditDescriptor descriptor(kOpenDocumentOpcode);
    CString url;
    PathToFileURL(lpszPathName, url);
    descriptor.SetArgumentText(url);
    BeginWholeDocumentEdit(descriptor);
  }
  ParkContent();
  commentBeforeDocType_ = false;
  // Serialize and ParseHTMLText read the path from here, since SetPathName waits until the load
  // has succeeded and a failed open must keep the old path and URLs.
  pathBeingLoaded_ = lpszPathName;
  const BOOL opened = CDocument::OnOpenDocument(lpszPathName);
  pathBeingLoaded_.Empty();
  if (opened) {
    DiscardParkedContent();
    newDocument_ = false;
    SetPathName(lpszPathName, FALSE);
    RebuildStructureCache(0);
    // The parser changed invalid markup, so the page no longer matches its file.
    if (rewroteMarkup_) SetModifiedFlag(TRUE);
  } else {
    RestoreParkedContent();
  }
  EndWholeDocumentEdit(wholeEdit);
  return opened;
}

void CorvelDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    StorePage(ar);
    return;
  }
  CString text;
  // Passed by reference: the forced code page goes in, and the value left after reading becomes
  // the document's.
  int codePage = forcedCodePage_;
  bool hasBOM = false;
  if (!ReadPageFile(pathBeingLoaded_, text, codePage, hasBOM)) AfxThrowArchiveException(CArchiveException::genericException);
  codePage_ = codePage;
  hasBOM_ = hasBOM;
  // ParseHTMLText stores a mode only when the parser reports a nonzero one, so without this reset
  // the previous page's mode would stay.
  lineBreakMode_ = 0;
  const int result = ParseHTMLText(text.GetString(), text.GetLength(), GetDefaultParseFlags());
  if (result != 0) {
    // Set before the throw so that ReportSaveLoadException can build, for example, "Could not open
    // a.html: the page could not be parsed".
    loadError_ = u"the page could not be parsed";
    AfxThrowArchiveException(CArchiveException::genericException);
  }
}

void CorvelDoc::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving) {
  if (loadError_.IsEmpty()) {
    CDocument::ReportSaveLoadException(lpszPathName, e, bSaving);
    return;
  }
  m_strLastError = CString(bSaving ? u"Could not save " : u"Could not open ") + lpszPathName + u": " + loadError_;
  // Cleared once used, or a later failure without its own text would be reported with this one.
  loadError_.Empty();
}
