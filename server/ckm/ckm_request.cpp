/*
 * Writes a CkmRequest as a SOAP 1.1 envelope. The three Ckm functions build parameters that carry
 * either a text or a pointer to a list of user changes, and WriteCkmRequest turns them into
 * elements named by their index. The text is built by appending to one string, and values pass
 * through Escaped on the way.
 */
#include <string>

#include "server/ckm/ckm_messages.h"
#include "server/notification/notification_messages.h"

namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // XML parsers turn a raw carriage return into a line feed, so it has to go out as a
      // character reference to survive.
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
  return out;
}

// Escapes the value but not the name or type, which must already be fit for XML.
void Field(std::string& out, const char* name, const char* type, const std::string& value) {
  out += std::string("<") + name + " xsi:type=\"" + type + "\">" + Escaped(value) + "</" + name + ">";
}

const char* BooleanText(bool value) { return value ? "true" : "false"; }

// Members without a value are left out entirely instead of being sent empty, so the server can
// tell the two apart.
void Change(std::string& out, const server::tns2__UserChange& change) {
  out += "<item xsi:type=\"tns2:UserChange\">";
  if (change.isUser) Field(out, "isUser", "xsd:boolean", BooleanText(*change.isUser));
  if (change.email) Field(out, "email", "xsd:string", *change.email);
  if (change.connectionKeyXml) Field(out, "connectionKeyXml", "xsd:string", *change.connectionKeyXml);
  if (change.role) Field(out, "role", "xsd:string", *change.role);
  if (change.action) Field(out, "action", "soap-enc:int", std::to_string(*change.action));
  out += "</item>";
}

void Changes(std::string& out, const std::string& name, const server::ArrayOf_USCORE_tns2_USCORE_UserChange& changes) {
  // The announced size includes the offset: two changes at offset 1 are sent as offset "[1]" and
  // size "[3]", the same arithmetic the reply reader undoes.
  const size_t count = changes.items.size() + static_cast<size_t>(changes.offset);
  out += "<" + name + " xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:offset=\"[" + std::to_string(changes.offset) +
         "]\" SOAP-ENC:arrayType=\"tns2:UserChange[" + std::to_string(count) + "]\">";
  for (const server::tns2__UserChange& change : changes.items) Change(out, change);
  out += "</" + name + ">";
}

}  // namespace

CkmParameter CkmText(std::optional<std::string> text) { return {"soap-enc:string", std::move(text), nullptr}; }
CkmParameter CkmBoolean(bool value) { return {"xsd:boolean", BooleanText(value), nullptr}; }
// Keeps the pointer without copying the list, so the list must live until the request is written.
// Null makes a parameter that is left out.
CkmParameter CkmChanges(const server::ArrayOf_USCORE_tns2_USCORE_UserChange* changes) {
  return {"SOAP-ENC:Array", std::nullopt, changes};
}

std::string WriteCkmRequest(const CkmRequest& request, const std::string& entityNamespace) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += std::string("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + kSoapEnvelopeNamespace + "\" xmlns:SOAP-ENC=\"" +
         kSoapEncodingNamespace +
         "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:tns2=\"" +
         Escaped(entityNamespace) + "\" xmlns:intf=\"" + kCkmServiceNamespace + "\">";
  out += "<SOAP-ENV:Body id=\"_0\">";
  out += "<" + request.operation + " xmlns=\"" + kCkmServiceNamespace + "\">";
  for (size_t i = 0; i < request.parameters.size(); ++i) {
    const CkmParameter& parameter = request.parameters[i];
    // The number is the place in the list, so an omitted parameter leaves a gap: with the second
    // one unset, in0 is followed by in2.
    const std::string name = "in" + std::to_string(i);
    if (parameter.changes)
      Changes(out, name, *parameter.changes);
    else if (parameter.text)
      Field(out, name.c_str(), parameter.type, *parameter.text);
  }
  out += "</" + request.operation + "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  return out;
}
