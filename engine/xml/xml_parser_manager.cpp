/*
 * Runs the Xerces SAX parser over a text buffer or a file read whole into memory and has a handler
 * build runs under a given root. ParseBuffer and ParseFile only store the source and set up a new
 * parser and handler; Parse then does the work and either leaves the tree or abandons it. Validate
 * parses the stored source again with a new pair and keeps only the verdict. After a successful
 * parse the document's grammar reference is worked out for the caller.
 */
#include "engine/xml/xml_parser_manager.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/validators/DTD/DTDElementDecl.hpp>

#include "foundation/config/config_file.h"
#include "foundation/config/config_overlay.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_links.h"
#include "platform/fs/file.h"
#include "platform/fs/file_exception.h"
#include "platform/win/system/message_box.h"

namespace {

// Enough for any real document; a "billion laughs" stops here.
constexpr unsigned int kEntityExpansionLimit = 10000;
// Larger XML files are refused rather than held in memory whole.
constexpr ULONGLONG kMaxFileBytes = 64ull << 20;

// One flag, handed out by reference so that starting and terminating Xerces both change it, keeps
// the two calls paired.
bool& PlatformInitialised() {
  static bool initialised = false;
  return initialised;
}

// A failed start leaves the flag false, so the next parse tries again.
bool InitialisePlatform() {
  if (PlatformInitialised()) return true;
  try {
    xercesc::XMLPlatformUtils::Initialize();
  } catch (const xercesc::XMLException&) {
    return false;
  }
  PlatformInitialised() = true;
  return true;
}

// Every external DTD, entity or schema the document names resolves to an
// empty text: the parse never opens a local file or a network address.
class NothingOutsideResolver final : public xercesc::XMLEntityResolver {
 public:
  // Must not return null, as Xerces would then open the system identifier itself. The parser takes
  // ownership of the returned source.
  xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override {
    // Has one element because C++ has no arrays of length zero; the source is told that its length
    // is 0 and that it does not own the bytes.
    static const XMLByte kEmpty[1] = {0};
    const XMLCh* systemId = resource->getSystemId();
    return new xercesc::MemBufInputSource(kEmpty, 0, systemId ? systemId : u"", false);
  }
};

// Ignores case; a text shorter than the suffix never matches.
bool EndsWithNoCase(const CString& text, const char16_t* suffix) {
  const int length = static_cast<int>(std::char_traits<char16_t>::length(suffix));
  return text.GetLength() >= length && text.Right(length).CompareNoCase(suffix) == 0;
}

}  // namespace

// The DOCTYPE declaration reaches the handler only through the parser: the
// parser is the scanner's DOCTYPE handler.
class XMLParserManager::Parser final : public xercesc::SAXParser {
 public:
  // With validation off and no external grammar loaded, a parse checks little beyond
  // well-formedness. Entities declared inside the document still expand, which is what the
  // expansion limit is for. The parser keeps pointers to both helpers, so they are members and
  // live as long as it does.
  Parser() {
    security_.setEntityExpansionLimit(kEntityExpansionLimit);
    setSecurityManager(&security_);
    setXMLEntityResolver(&resolver_);
    setLoadSchema(false);
    setLoadExternalDTD(false);
    setValidationScheme(Val_Never);
    setDoNamespaces(true);
    setDoSchema(true);
  }

  void doctypeDecl(const xercesc::DTDElementDecl& decl, const XMLCh* publicId, const XMLCh* systemId, bool hasIntSubset,
                   bool hasExtSubset) override {
    // The handler is told first, then the base class does its own DOCTYPE work, which this
    // override would otherwise cut off.
    if (handler) handler->DoctypeDeclaration(publicId, systemId);
    SAXParser::doctypeDecl(decl, publicId, systemId, hasIntSubset, hasExtSubset);
  }

  // Not owned; null until SetUp has made the handler, which itself needs the parser to exist
  // first.
  SAXToRunHandler* handler = nullptr;

 private:
  xercesc::SecurityManager security_;
  NothingOutsideResolver resolver_;
};

XMLParserManager::XMLParserManager() = default;

XMLParserManager::~XMLParserManager() {
  // The handler refers to the parser; it goes first.
  handler_.reset();
  parser_.reset();
}

bool XMLParserManager::SetUp(ICorvelRunFactory& factory, int codePage, Run* root, const CString& grammarReference,
                             bool keepGoing) {
  // The old handler points to the old parser, so it goes before that parser is replaced.
  handler_.reset();
  parser_ = std::make_unique<Parser>();
  // The parser itself always stops at a fatal error: going on after the
  // entity-expansion limit would expand without end.
  parser_->setExitOnFirstFatalError(true);
  // Errors are always collected here, so GetErrors on this handler never returns null; Validate
  // relies on that.
  handler_ = std::make_unique<SAXToRunHandler>(factory, root, codePage, true, parser_.get());
  // The advanced interface also delivers comments, CDATA sections, entity references and the XML
  // declaration, which the plain SAX document handler does not get.
  parser_->installAdvDocHandler(handler_.get());
  parser_->setErrorHandler(handler_.get());
  parser_->setDTDHandler(handler_.get());
  parser_->handler = handler_.get();
  handler_->SetStopAtFirstFatalError(exitOnFirstFatalError_);
  handler_->managerText = documentPath_;
  // Without a given grammar, errors that are not fatal are ignored.
  handler_->SetIgnoreNonFatalErrors(grammarReference.IsEmpty());
  handler_->managerFlag = keepGoing;
  // Kept so that Validate can repeat the set-up. The factory and the root are borrowed and must
  // still exist when it does.
  givenGrammarReference_ = grammarReference;
  factory_ = &factory;
  codePage_ = codePage;
  root_ = root;
  keepGoing_ = keepGoing;
  return true;
}

// Copies the text, so the caller's buffer may go before Parse is called. A negative length counts
// as empty.
bool XMLParserManager::ParseBuffer(const char16_t* text, int length, ICorvelRunFactory& factory, int codePage,
                                   Run* root, const CString& grammarReference, const CString& systemId) {
  // Cleared first, so that after a refused source Parse and Validate fail instead of running on an
  // earlier one.
  sourceReady_ = false;
  if (!InitialisePlatform()) return false;
  if (length >= 2) {
    // A byte order mark spread over two characters, FF then FE or the reverse, shows UTF-16 that
    // was read one byte at a time. The length test above keeps text[1] in range.
    const int first = text[0] & 0xff;
    const int second = text[1] & 0xff;
    if ((first == 0xfe && second == 0xff) || (first == 0xff && second == 0xfe)) {
      AfxMessageBox(kMisreadUtf16Message);
      return false;
    }
  }
  documentPath_ = systemId;
  bufferText_.assign(text, static_cast<size_t>(length < 0 ? 0 : length));
  fileBytes_.clear();
  sourceIsFile_ = false;
  exitOnFirstFatalError_ = false;
  sourceReady_ = true;
  return SetUp(factory, codePage, root, grammarReference, false);
}

bool XMLParserManager::ParseFile(const CString& path, ICorvelRunFactory& factory, int codePage, Run* root,
                                 const CString& grammarReference) {
  sourceReady_ = false;
  if (!InitialisePlatform()) return false;
  CString resolved = path;
  try {
    // For a path in the configuration folder, the file actually opened may be another one; its
    // path is used for reading and as the document's path.
    if (IsInAppConfigurationFolder(path)) {
      ConfigFile winner(path, CFile::modeRead | CFile::shareDenyWrite);
      resolved = winner.GetOpenedPath();
    }
    CFile file(resolved, CFile::modeRead | CFile::shareDenyWrite);
    const ULONGLONG size = file.GetLength();
    // Compared while still 64 bits wide. The limit is 67,108,864 bytes, so a size that passes fits
    // the UINT that Read takes.
    if (size > kMaxFileBytes) return false;
    fileBytes_.resize(static_cast<size_t>(size));
    // An empty file skips the read and goes on to the set-up; a short read counts as failure.
    if (size && file.Read(fileBytes_.data(), static_cast<UINT>(size)) != size) return false;
  } catch (CFileException* e) {
    // MFC throws exceptions by pointer, and the catcher has to delete them.
    e->Delete();
    return false;
  }
  documentPath_ = resolved;
  bufferText_.clear();
  sourceIsFile_ = true;
  exitOnFirstFatalError_ = true;
  // Only this copy is lowered; the document keeps its path as written.
  CString lowered(resolved);
  lowered.MakeLower();
  if (lowered.Find(u"configuration") >= 0 && lowered.Find(u"default.xml") >= 0) {
    // The default document-type file is read even with errors in it.
    exitOnFirstFatalError_ = false;
    acceptErrors_ = true;
  }
  sourceReady_ = true;
  return SetUp(factory, codePage, root, grammarReference, false);
}

// Failure shows as an exception, never in the result. The input sources only borrow the stored
// bytes, so the same source can be parsed again.
bool XMLParserManager::RunParser() {
  const XMLCh* systemId = documentPath_.GetString();
  if (sourceIsFile_) {
    // No encoding is forced on a file: Xerces finds it from the byte order mark or the
    // declaration.
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(fileBytes_.data()), fileBytes_.size(), systemId,
                                      false);
    parser_->parse(source);
  } else {
    // The size is in bytes, two for each character: ten characters give 20.
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bufferText_.data()),
                                      bufferText_.size() * sizeof(char16_t), systemId, false);
    // Overrides the encoding that the declaration names, since the text is already decoded in
    // memory.
    source.setEncoding(u"UTF-16LE");
    parser_->parse(source);
  }
  return true;
}

bool XMLParserManager::Parse() {
  if (!sourceReady_ || !parser_ || !handler_) return false;
  try {
    RunParser();
  } catch (...) {
    // Any failure of the parser, its own exceptions and others alike.
    AbandonParse();
    return false;
  }
  if (handler_->HasErrors()) {
    // The tree is kept despite its errors, and no grammar is recorded for it.
    if (acceptErrors_) return true;
    AbandonParse();
    return false;
  }
  // Both suffixes are needed, as a name ending in ".vtml" does not end in ".vtm".
  if (!acceptErrors_ && !EndsWithNoCase(documentPath_, u".vtm") && !EndsWithNoCase(documentPath_, u".vtml")) {
    RecordGrammar();
  }
  return true;
}

bool XMLParserManager::Validate(CString& message) {
  if (!sourceReady_ || !factory_) return false;
  const bool savedExit = exitOnFirstFatalError_;
  // Raised only while SetUp hands it to the new handler, then restored.
  exitOnFirstFatalError_ = true;
  SetUp(*factory_, codePage_, root_, givenGrammarReference_, keepGoing_);
  exitOnFirstFatalError_ = savedExit;
  try {
    RunParser();
  } catch (...) {
    AbandonParse();
    return false;
  }
  // The verdict is all that is wanted, so the runs go even after success; the handler's errors are
  // still read below.
  AbandonParse();
  if (!handler_->HasErrors()) {
    RecordGrammar();
    return true;
  }
  // The map is ordered by file name, so this is the first record of the first name in that order,
  // not necessarily the earliest one reported.
  const ErrorInterface& first = *handler_->GetErrors()->begin()->second.front();
  int category = 0, line = 0, position1 = 0, position2 = 0;
  CString text;
  const int isWarning = first.Describe(category, text, line, position1, position2);
  if (text.Find(u"TL50rootNodeError") >= 0 || isWarning) {
    RecordGrammar();
    return true;
  }
  message = text;
  return false;
}

// Takes the first that exists: the reference given by the caller, the document's own DTD or schema
// reference made absolute against its folder, or its first namespace. With none of them, the
// recorded reference becomes empty.
void XMLParserManager::RecordGrammar() {
  CString reference = givenGrammarReference_;
  CString seen;
  if (reference.IsEmpty() && handler_ && handler_->GetGrammarReference(seen)) {
    CString folderURL, siteRootURL;
    MakeFolderFileURLs(documentPath_, folderURL, siteRootURL);
    MakeAbsoluteURL(folderURL, siteRootURL.IsEmpty() ? nullptr : siteRootURL.GetString(), seen, reference);
  }
  if (reference.IsEmpty() && handler_ && !handler_->GetNamespaceURIs().empty()) {
    reference = handler_->GetNamespaceURIs().front();
  }
  grammarReference_ = reference;
}

// Tells only UTF-8 apart: "UTF-8" in any case gives 65001, while another encoding, or no handler
// yet, gives -1.
int XMLParserManager::GetDocumentCodePage() const {
  return handler_ && handler_->GetEncoding().CompareNoCase(u"utf-8") == 0 ? 65001 : -1;
}

void XMLParserManager::AbandonParse() {
  if (handler_) handler_->AbandonParse();
}

// The result points into the handler, so it is valid only until the next set-up or the end of the
// manager.
const XmlParserMessages* XMLParserManager::GetHandlerErrors() const {
  return handler_ ? handler_->GetErrors() : nullptr;
}

void InstallXmlPageParser() {
  // Registers a maker, not an instance, so that each request gets a manager of its own.
  SetXmlPageParserMaker([]() -> std::unique_ptr<XmlPageParser> { return std::make_unique<XMLParserManager>(); });
}

void RemoveXmlPageParser() { SetXmlPageParserMaker(nullptr); }

// Managers must be destroyed before this, because their parsers depend on Xerces. Clearing the
// flag lets a later parse start it again.
void TerminateXMLParsing() {
  if (!PlatformInitialised()) return;
  xercesc::XMLPlatformUtils::Terminate();
  PlatformInitialised() = false;
}
