// The validating XML parser as documents read XML pages with it, and where
// they get one. The parser is a large library that a program reading only
// HTML pages should not load at start: a program that reads XML pages
// installs it (engine/xml's InstallXmlPageParser); without it an XML page is
// read by the markup parser alone.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "foundation/strings/parser_messages.h"
#include "platform/base/strings/cstring.h"

struct Run;
class ICorvelRunFactory;

// What the parser said about a document, per source file.
using XmlParserMessages = std::map<std::u16string, ParserMessageList>;

class XmlPageParser {
 public:
  virtual ~XmlPageParser();

  // The text is UTF-16; systemId names it in messages.
  virtual bool ParseBuffer(const char16_t* text, int length, ICorvelRunFactory& factory, int codePage, Run* root,
                           const CString& grammarReference, const CString& systemId) = 0;
  virtual bool Parse() = 0;
  // 65001 when the declaration says UTF-8, else -1.
  virtual int GetDocumentCodePage() const = 0;
  virtual const XmlParserMessages* GetHandlerErrors() const = 0;
};

using XmlPageParserMaker = std::unique_ptr<XmlPageParser> (*)();

void SetXmlPageParserMaker(XmlPageParserMaker maker);
// Null when no program part installed a parser.
std::unique_ptr<XmlPageParser> MakeXmlPageParser();
