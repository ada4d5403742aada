/*
 * Builds the XML text of a message file: declaration, header attributes, then the body supplied by
 * the message's kind. Write first stores the place and date in the message, so that the header and
 * GetPath agree with the file. Text values are escaped on the way out, and lines end in lone
 * carriage returns.
 */
#include "workflow/messaging/message.h"

#include <string>

#include "foundation/strings/xml_entities.h"
#include "platform/base/strings/utf.h"
#include "shell/app/look/look_utilities.h"

namespace {

CString Escaped(const CString& text) {
  CString out;
  EscapeXMLEntities(text, out);
  return out;
}

CString Number(long long value) { return CString(pl::FromUtf8(std::to_string(value))); }

// The value must arrive escaped. The caller's ending either starts the next line or, after the
// last attribute, closes the start tag.
void AppendAttribute(CString& out, const char16_t* name, const CString& value, const char16_t* after) {
  out += u"\t ";
  out += name;
  out += u"=\"";
  out += value;
  out += u"\"";
  out += after;
}

}  // namespace

void QVMessage::Write(CString& out, const CString& folder, const CString& fileName, std::time_t date) {
  mailbox = folder;
  id = fileName;
  dateSent = date;
  // Assigning here, not appending, discards whatever the caller's string held.
  out = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\r";
  out += u"<qv_message_header version=\"";
  out += Number(version);
  out += u"\"\r\tgenerator=\"Orvanel Quillory\"\r";
  AppendAttribute(out, u"mailbox", Escaped(mailbox), u"\r");
  AppendAttribute(out, u"id", Escaped(id), u"\r");
  AppendAttribute(out, u"sender", Escaped(sender), u"\r");
  AppendAttribute(out, u"recipient", Escaped(recipient), u"\r");
  AppendAttribute(out, u"date_sent", Escaped(FormatInternetDate(dateSent)), u"\r");
  AppendAttribute(out, u"msg_type", Escaped(GetMessageType()), u"\r");
  AppendAttribute(out, u"msg_version", Number(GetMessageVersion()), u"\r");
  AppendAttribute(out, u"write_count", Number(writeCount), u">\r\r");
  WriteBody(out, 1, CString(u"\r"));
  out += u"\r</qv_message_header>\r";
}

// Only the value is escaped, so name must already be a valid element name.
void AppendValueLine(CString& out, int level, const CString& name, const CString& value, const CString& lineEnd) {
  out += MakeTabs(level);
  out += u"<";
  out += name;
  out += u" value=\"";
  out += Escaped(value);
  out += u"\" />";
  out += lineEnd;
}
