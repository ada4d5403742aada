// The shared part of every message the users of a site exchange: who sent
// it to whom, when, and where it lies (a folder relative to the site root
// and a file name). A message writes its whole file, header and body; when
// a file is read, the reader hands the kind's body to it as the XML
// parser's document events, which do nothing here.
#pragma once

#include <xercesc/framework/XMLDocumentHandler.hpp>

#include <cstdint>
#include <ctime>

#include "platform/base/strings/cstring.h"

class QVMessage {
 public:
  QVMessage() = default;
  QVMessage(const CString& sender, const CString& recipient) : sender(sender), recipient(recipient) {}
  QVMessage(const QVMessage&) = default;
  QVMessage& operator=(const QVMessage&) = default;
  virtual ~QVMessage() = default;

  // Takes the place and date, then replaces out with the whole file text.
  virtual void Write(CString& out, const CString& mailbox, const CString& id, std::time_t dateSent);
  // The kind's element name; new file names start with it.
  virtual CString GetBodyElementName() const { return CString(u"QVMesg"); }
  virtual CString GetMessageType() const = 0;
  virtual int GetMessageVersion() const = 0;
  // The key under which the store keeps it: folder, then file name.
  virtual CString GetPath() const { return mailbox + id; }
  virtual CString GetFolder() const { return mailbox; }
  virtual CString GetId() const { return id; }
  // Lockable kinds get free and owner markers beside their file.
  virtual bool IsLockable() const { return false; }
  // Appends the body elements, each line at level or deeper.
  virtual void WriteBody(CString& out, int level, const CString& lineEnd) const = 0;

  virtual void docCharacters(const XMLCh* /*chars*/, XMLSize_t /*length*/, bool /*cdata*/) {}
  virtual void docComment(const XMLCh* /*comment*/) {}
  virtual void docPI(const XMLCh* /*target*/, const XMLCh* /*data*/) {}
  virtual void endDocument() {}
  virtual void endElement(const xercesc::XMLElementDecl& /*element*/, unsigned int /*uriId*/, bool /*isRoot*/,
                          const XMLCh* /*prefix*/) {}
  virtual void endEntityReference(const xercesc::XMLEntityDecl& /*entity*/) {}
  virtual void ignorableWhitespace(const XMLCh* /*chars*/, XMLSize_t /*length*/, bool /*cdata*/) {}
  virtual void resetDocument() {}
  virtual void startDocument() {}
  virtual void startElement(const xercesc::XMLElementDecl& /*element*/, unsigned int /*uriId*/, const XMLCh* /*prefix*/,
                            const xercesc::RefVectorOf<xercesc::XMLAttr>& /*attributes*/, XMLSize_t /*count*/,
                            bool /*isEmpty*/, bool /*isRoot*/) {}
  virtual void startEntityReference(const xercesc::XMLEntityDecl& /*entity*/) {}
  virtual void XMLDecl(const XMLCh* /*version*/, const XMLCh* /*encoding*/, const XMLCh* /*standalone*/,
                       const XMLCh* /*autoEncoding*/) {}

  uint32_t version = 1;
  CString sender;
  CString recipient;
  // Kept by copies; no part of the file.
  CString info;
  // Ends with "/".
  CString mailbox;
  CString id;
  std::time_t dateSent = 0;
  // As read; Write writes the program's own.
  CString generator;
  int32_t writeCount = 0;
  int flags = 0;
};

// "<name value="escaped value" />" at level, then the line end.
void AppendValueLine(CString& out, int level, const CString& name, const CString& value, const CString& lineEnd);
