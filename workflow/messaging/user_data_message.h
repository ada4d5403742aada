// One entry of a site's user list, kept as a message in the store's list
// folder: every user's program writes its own and reads the others'.
#pragma once

#include "workflow/messaging/message.h"

class QVMessageQLUserData : public QVMessage {
 public:
  QVMessageQLUserData() = default;
  QVMessageQLUserData(const CString& sender, const CString& recipient, const CString& fullName, const CString& email,
                      const CString& role)
      : QVMessage(sender, recipient), userFullName(fullName), userEmail(email), userRole(role) {}

  CString GetBodyElementName() const override { return CString(u"UserData"); }
  CString GetMessageType() const override { return CString(u"Orvanel-QL-User Data"); }
  int GetMessageVersion() const override { return 1; }
  void WriteBody(CString& out, int level, const CString& lineEnd) const override;
  void startElement(const xercesc::XMLElementDecl& element, unsigned int uriId, const XMLCh* prefix,
                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t count, bool isEmpty,
                    bool isRoot) override;

  CString userFullName;
  CString userEmail;
  CString userRole;
};

// Lets the reader know the kind; the message store registers it as it is
// installed.
void RegisterUserDataMessageType();
