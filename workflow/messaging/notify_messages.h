// The two notices a draft's workflow drops into users' mailboxes: that a
// draft waits for its recipient, and that a draft was published or
// cancelled.
#pragma once

#include <cstdint>
#include <ctime>

#include "workflow/messaging/message.h"

class QVMessageQLNotifyWIP : public QVMessage {
 public:
  QVMessageQLNotifyWIP() = default;
  QVMessageQLNotifyWIP(const CString& sender, const CString& recipient, const CString& wipAddress,
                       const CString& pageTitle, const CString& url, int32_t wipWriteCount)
      : QVMessage(sender, recipient),
        wipAddress(wipAddress),
        pageTitle(pageTitle),
        url(url),
        wipWriteCount(wipWriteCount) {}

  CString GetBodyElementName() const override { return CString(u"notifyWIP"); }
  CString GetMessageType() const override { return CString(u"Orvanel-QL-Notify WIP"); }
  int GetMessageVersion() const override { return 2; }
  void WriteBody(CString& out, int level, const CString& lineEnd) const override;
  void startElement(const xercesc::XMLElementDecl& element, unsigned int uriId, const XMLCh* prefix,
                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t count, bool isEmpty,
                    bool isRoot) override;

  // The draft's metadata message: its folder joined with its id.
  CString wipAddress;
  CString pageTitle;
  // The draft's own location.
  CString url;
  // The metadata's write count when the notice was made.
  int32_t wipWriteCount = 0;
};

class QVMessageQLNotifyPublish : public QVMessage {
 public:
  QVMessageQLNotifyPublish() = default;
  QVMessageQLNotifyPublish(const CString& sender, const CString& recipient, const CString& pageTitle,
                           const CString& publisherFullName, const CString& publisherEMail, std::time_t publishDate,
                           const CString& url, const CString& wipAddress, bool isCancel)
      : QVMessage(sender, recipient),
        publisherFullName(publisherFullName),
        publisherEMail(publisherEMail),
        publishDate(publishDate),
        isCancel(isCancel),
        pageTitle(pageTitle),
        url(url),
        wipAddress(wipAddress) {}

  CString GetBodyElementName() const override { return CString(u"notifyPublish"); }
  CString GetMessageType() const override { return CString(u"Orvanel-QL-Notify Publish"); }
  int GetMessageVersion() const override { return 1; }
  void WriteBody(CString& out, int level, const CString& lineEnd) const override;
  void startElement(const xercesc::XMLElementDecl& element, unsigned int uriId, const XMLCh* prefix,
                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t count, bool isEmpty,
                    bool isRoot) override;

  CString publisherFullName;
  CString publisherEMail;
  std::time_t publishDate = 0;
  bool isCancel = false;
  CString pageTitle;
  // The page's published address.
  CString url;
  CString wipAddress;
};

// Lets the reader know both kinds.
void RegisterNotifyMessageTypes();
