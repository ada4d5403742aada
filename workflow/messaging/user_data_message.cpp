/*
 * WriteBody turns the three fields into value lines, and startElement fills them again one element
 * at a time as the parser meets them. The element names must therefore stay the same in both.
 */
#include "workflow/messaging/user_data_message.h"

#include <memory>

#include "workflow/messaging/body_values.h"
#include "workflow/messaging/message_reader.h"
#include "workflow/messaging/message_types.h"

void RegisterUserDataMessageType() {
  // The type text and version repeat what GetMessageType and GetMessageVersion return, so they
  // have to change together.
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
  const CString value = OnlyValue(attributes, count);
  const CString name(element.getFullName());
  // Names match in any case. A repeated element overwrites the earlier value, a missing one leaves
  // its field as it was, and an unknown one ends the parse by exception.
  if (name.CompareNoCase(u"user_full_name") == 0)
    userFullName = value;
  else if (name.CompareNoCase(u"user_e_mail") == 0)
    userEmail = value;
  else if (name.CompareNoCase(u"user_role") == 0)
    userRole = value;
  else
    throw QVMessageParserException(kBodyUnknownField);
}
