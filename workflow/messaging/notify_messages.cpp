/*
 * Writes and reads back the bodies of two notices as flat lists of elements, one value each.
 * WriteBody emits one line for each field through AppendValueLine, and startElement, called by the
 * XML reader for a body element, puts the value back into the field of that name. Registration
 * lets the reader make an empty object by type name and version before its fields are filled in.
 */
#include "workflow/messaging/notify_messages.h"

#include <memory>

#include "shell/app/look/look_utilities.h"
#include "workflow/messaging/body_values.h"
#include "workflow/messaging/message_reader.h"
#include "workflow/messaging/message_types.h"

// The name and version given here must equal what GetMessageType and GetMessageVersion return, so
// a new version of a kind means changing both places.
void RegisterNotifyMessageTypes() {
  RegisterMessageType(CString(u"Orvanel-QL-Notify WIP"), 2,
                      [] { return std::unique_ptr<QVMessage>(std::make_unique<QVMessageQLNotifyWIP>()); });
  RegisterMessageType(CString(u"Orvanel-QL-Notify Publish"), 1,
                      [] { return std::unique_ptr<QVMessage>(std::make_unique<QVMessageQLNotifyPublish>()); });
}

void QVMessageQLNotifyWIP::WriteBody(CString& out, int level, const CString& lineEnd) const {
  AppendValueLine(out, level, CString(u"wip_address"), wipAddress, lineEnd);
  AppendValueLine(out, level, CString(u"page_title"), pageTitle, lineEnd);
  AppendValueLine(out, level, CString(u"url"), url, lineEnd);
  AppendValueLine(out, level, CString(u"wip_write_count"), DecimalText(wipWriteCount), lineEnd);
}

// An element missing from the body leaves its field at its default, such as 0 for wipWriteCount,
// and a repeated one overwrites the earlier value. An unknown name throws, so a line added to
// WriteBody needs a branch here, or the notice can no longer be read.
void QVMessageQLNotifyWIP::startElement(const xercesc::XMLElementDecl& element, unsigned int, const XMLCh*,
                                        const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t count, bool,
                                        bool) {
  const CString value = OnlyValue(attributes, count);
  const CString name(element.getFullName());
  if (name.CompareNoCase(u"wip_address") == 0)
    wipAddress = value;
  else if (name.CompareNoCase(u"page_title") == 0)
    pageTitle = value;
  else if (name.CompareNoCase(u"url") == 0)
    url = value;
  else if (name.CompareNoCase(u"wip_write_count") == 0)
    wipWriteCount = static_cast<int32_t>(LeadingDecimal(value));
  else
    throw QVMessageParserException(kBodyUnknownField);
}

void QVMessageQLNotifyPublish::WriteBody(CString& out, int level, const CString& lineEnd) const {
  AppendValueLine(out, level, CString(u"publisher_full_name"), publisherFullName, lineEnd);
  AppendValueLine(out, level, CString(u"publisher_e_mail"), publisherEMail, lineEnd);
  // The date goes out as text from FormatInternetDate and comes back through ParseInternetDate, so
  // the two must stay a pair.
  AppendValueLine(out, level, CString(u"publish_date"), FormatInternetDate(publishDate), lineEnd);
  AppendValueLine(out, level, CString(u"is_cancel"), BooleanText(isCancel), lineEnd);
  AppendValueLine(out, level, CString(u"page_title"), pageTitle, lineEnd);
  AppendValueLine(out, level, CString(u"url"), url, lineEnd);
  AppendValueLine(out, level, CString(u"wip_address"), wipAddress, lineEnd);
}

void QVMessageQLNotifyPublish::startElement(const xercesc::XMLElementDecl& element, unsigned int, const XMLCh*,
                                            const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t count,
                                            bool, bool) {
  const CString value = OnlyValue(attributes, count);
  const CString name(element.getFullName());
  // Names match in any letter case, and their order in the body does not matter.
  if (name.CompareNoCase(u"publisher_full_name") == 0)
    publisherFullName = value;
  else if (name.CompareNoCase(u"publisher_e_mail") == 0)
    publisherEMail = value;
  else if (name.CompareNoCase(u"publish_date") == 0)
    publishDate = ParseInternetDate(value);
  else if (name.CompareNoCase(u"is_cancel") == 0)
    isCancel = IsTrueText(value);
  else if (name.CompareNoCase(u"page_title") == 0)
    pageTitle = value;
  else if (name.CompareNoCase(u"url") == 0)
    url = value;
  else if (name.CompareNoCase(u"wip_address") == 0)
    wipAddress = value;
  else
    throw QVMessageParserException(kBodyUnknownField);
}
