// The first pass over an XML document: the validating SAX parser reads the
// text and a SAXToRunHandler builds the run tree. Nothing outside the text
// is ever read or fetched: external DTDs and entities resolve to nothing,
// schemas are not loaded, and entity expansion is limited.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/readers/xml_page_parser.h"
#include "engine/xml/sax_to_run_handler.h"
#include "platform/base/strings/cstring.h"

struct Run;
class ICorvelRunFactory;

// The message shown for a UTF-16 file read as 8-bit text.
constexpr UINT kMisreadUtf16Message = 12709;

class XMLParserManager : public XmlPageParser {
 public:
  XMLParserManager();
  ~XMLParserManager() override;
  XMLParserManager(const XMLParserManager&) = delete;
  XMLParserManager& operator=(const XMLParserManager&) = delete;

  virtual bool SetUp(ICorvelRunFactory& factory, int codePage, Run* root, const CString& grammarReference,
                     bool keepGoing);
  // The text is UTF-16; systemId names it in messages.
  bool ParseBuffer(const char16_t* text, int length, ICorvelRunFactory& factory, int codePage, Run* root,
                   const CString& grammarReference, const CString& systemId) override;
  // A configuration path reads the copy that wins in the configuration listing.
  virtual bool ParseFile(const CString& path, ICorvelRunFactory& factory, int codePage, Run* root,
                         const CString& grammarReference);
  bool Parse() override;
  // Parses again, stopping at the first fatal error, and frees the runs of
  // that pass. False with the first error's text when invalid.
  virtual bool Validate(CString& message);
  // 65001 when the declaration says UTF-8, else -1.
  int GetDocumentCodePage() const override;
  virtual void AbandonParse();
  const XmlParserMessages* GetHandlerErrors() const override;

  // The document's grammar reference as the last successful parse found it.
  const CString& GetGrammarReference() const { return grammarReference_; }

  static bool IsPlainXMLDocument(const CString& path, const CString& text, bool xslCheck);
  // Reads the start of the file into text.
  static bool IsPlainXMLFile(const CString& path, CString& text, bool xslCheck);
  // Decodes at most 256 characters of the bytes into text.
  static bool IsPlainXMLBytes(const CString& path, const std::string& bytes, CString& text, bool xslCheck);

 private:
  class Parser;
  bool RunParser();
  void RecordGrammar();

  std::unique_ptr<Parser> parser_;
  std::unique_ptr<SAXToRunHandler> handler_;
  std::u16string bufferText_;  // the UTF-16 text the memory source reads
  std::string fileBytes_;      // the file's bytes the memory source reads
  bool sourceIsFile_ = false;
  bool sourceReady_ = false;
  bool exitOnFirstFatalError_ = true;
  bool acceptErrors_ = false;
  CString givenGrammarReference_;
  CString grammarReference_;
  CString documentPath_;
  // The last SetUp's arguments, for Validate's second pass.
  ICorvelRunFactory* factory_ = nullptr;
  int codePage_ = -1;
  Run* root_ = nullptr;
  bool keepGoing_ = false;
};

// Documents read XML pages with this parser from now on; until then, or after
// RemoveXmlPageParser, the markup parser reads them alone.
void InstallXmlPageParser();
void RemoveXmlPageParser();

// Ends the parser library's use at application exit.
void TerminateXMLParsing();
