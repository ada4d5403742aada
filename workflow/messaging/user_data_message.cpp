#include "workflow/messaging/user_data_message.h"

#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLElementDecl.hpp>

#include <memory>

#include "workflow/messaging/message_reader.h"
#include "workflow/messaging/message_types.h"

namespace {

// Body readers' refusals: an element that is no field, or one that does
// not carry exactly its value.
constexpr int kUnknownField = 6;
constexpr int kNotOneValue = 8;

}  // namespace

void RegisterUserDataMessageType() {
  RegisterMessageType(CString(u"Orvanel-QL-User Data"), 1,
                      [] { return std::unique_ptr<QVMessage>(std::make_unique<QVMessageQLUserData>()); });
}

void QVMessageQLUserData::WriteBody(CString& out, int level, const CString& lineEnd) const {
  AppendValueLine(out, level, CString(u"user_full_name"), userFullName, lineEnd);
  AppendValueLine(out, level, CString(u"user_e_mail"), userEmail, lineEnd);
  AppendValueLine(out, level, CString(u"user_role"), userRole, lineEnd);
}

void QVMessageQLUserData::startElement(const xercesc::XMLElementDecl& element, unsigned int, const XMLCh*,
                                       const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t count, bool,
                                       bool) {
  if (count != 1) throw QVMessageParserException(kNotOneValue);
  const xercesc::XMLAttr* attribute = attributes.elementAt(0);
  if (CString(attribute->getQName()).CompareNoCase(u"value") != 0) throw QVMessageParserException(kUnknownField);
  const CString name(element.getFullName());
  const CString value(attribute->getValue());
  if (name.CompareNoCase(u"user_full_name") == 0)
    userFullName = value;
  else if (name.CompareNoCase(u"user_e_mail") == 0)
    userEmail = value;
  else if (name.CompareNoCase(u"user_role") == 0)
    userRole = value;
  else
    throw QVMessageParserException(kUnknownField);
}
