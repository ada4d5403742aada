/*
 * Holds the table of operations and writes a request document as text. WriteNotificationRequest
 * opens the envelope, then has RequestWriter append the operation's parts in a fixed order to a
 * single string, which is handed out at the end. The service namespace comes from a setting.
 */
#include <iterator>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/reg/profile.h"
#include "server/notification/notification_messages.h"

namespace {

constexpr char kSchemaInstanceNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";
constexpr char kSchemaNamespace[] = "http://www.w3.org/2001/XMLSchema";
// The id of the one value a request refers to twice.
constexpr char kSharedValueId[] = "_1";

// Indexed by NotificationOperation, so the order must follow that enum. The flags are draft
// location, dependents, and recipients with comments: index 9, sendForReview, has the first and
// the last.
constexpr NotificationOperationInfo kOperations[] = {
    {"edit", false, false, false},
    {"publish", false, true, false},
    {"cancel", false, false, false},
    {"delete", false, false, false},
    {"rollBack", false, false, false},
    {"tempPosting", true, false, false},
    {"adminChange", false, false, false},
    {"makeDirectory", false, false, false},
    {"removeDirectory", false, false, false},
    {"sendForReview", true, false, true},
    {"changeOwner", true, false, true},
    {"undoSend", true, false, false},
    {"undoCheckOut", true, false, false},
    {"inboxEdit", true, false, false},
    {"adminRemove", false, false, false},
    {"cancelInboxEdit", true, false, false},
};

// Works character by character, so an ampersand it has written is not escaped again. A carriage
// return is written as a character reference because an XML parser would turn a bare one into a
// line feed.
std::string Escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\r': out += "&#xD;"; break;
      default: out += c;
    }
  }
  return out;
}

// Appends to one string without keeping track of open elements, so each Open needs its Close from
// the caller. Values given to Text are escaped; names, attributes and Raw text go in as they are.
class RequestWriter {
 public:
  explicit RequestWriter(const std::string& serviceNamespace) : ns_(Escaped(serviceNamespace)) {}

  // An element of the service namespace, which declares it itself.
  void Open(const char* name, const std::string& attributes = {}) {
    out_ += "<" + std::string(name) + " xmlns=\"" + ns_ + "\"" + attributes + ">";
  }
  void Close(const char* name) { out_ += "</" + std::string(name) + ">"; }
  void Text(const char* name, const std::string& text, const std::string& attributes = {}) {
    Open(name, attributes);
    out_ += Escaped(text);
    Close(name);
  }
  void Location(const char* name, const NotificationLocation& location, bool pathIsItem = false,
                const std::string& attributes = {}) {
    Open(name, attributes);
    Fields(location, pathIsItem);
    Close(name);
  }
  void Fields(const NotificationLocation& location, bool pathIsItem) {
    Text("siteURI", location.siteURI);
    // In the shared case the item address carries the id and the path is an empty element pointing
    // to it, so the location's own itemPath is not written.
    if (pathIsItem) {
      Text("itemURI", location.itemURI, std::string(" id=\"") + kSharedValueId + "\"");
      Open("itemPath", std::string(" href=\"#") + kSharedValueId + "\"");
      Close("itemPath");
    } else {
      Text("itemURI", location.itemURI);
      Text("itemPath", location.itemPath);
    }
  }
  void User(const char* name, const NotificationUser& user, const std::string& attributes = {}) {
    Open(name, attributes);
    Text("username", user.username);
    Text("email", user.email);
    Text("clientID", user.clientID);
    Close(name);
  }
  // Two locations give an array type of cn:Location[2]. The leading space matters, as Open puts
  // attributes straight after the namespace. The prefixes used are declared on the envelope.
  static std::string ArrayAttributes(const char* itemType, size_t count) {
    return std::string(" xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"cn:") + itemType + "[" +
           std::to_string(count) + "]\"";
  }
  void Raw(const std::string& text) { out_ += text; }
  // Moves the text out, so it is the last call on a writer.
  std::string Take() { return std::move(out_); }

 private:
  std::string ns_;
  std::string out_;
};

}  // namespace

const NotificationOperationInfo* FindNotificationOperation(int operation) {
  // With 16 entries, 0 to 15 are found while -1 and 16 give null. The pointer is into the static
  // table and is not to be freed.
  if (operation < 0 || operation >= static_cast<int>(std::size(kOperations))) return nullptr;
  return &kOperations[operation];
}

std::string NotificationServiceNamespace(const std::string& host) {
  return "http://" + host + "/OrvanelQuilloryNotificationService";
}

std::string ConfiguredNotificationNamespace() {
  // Read at each call, with a built-in host when the setting is absent.
  const CString host =
      pl::AppProfile().GetProfileString(u"Publishing Server", u"Notification Namespace Host", u"services.orvanel.com");
  return NotificationServiceNamespace(pl::ToUtf8(host.View()));
}

std::string WriteNotificationRequest(const NotificationMessage& message, const std::string& serviceNamespace) {
  RequestWriter writer(serviceNamespace);
  writer.Raw(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") +
             kSoapEnvelopeNamespace + "\" xmlns:SOAP-ENC=\"" + kSoapEncodingNamespace + "\" xmlns:xsi=\"" +
             kSchemaInstanceNamespace + "\" xmlns:xsd=\"" + kSchemaNamespace + "\" xmlns:cn=\"" +
             Escaped(serviceNamespace) + "\"><SOAP-ENV:Body id=\"_0\">");
  // Points into the message's own string, which outlives the writing.
  const char* operation = message.operation.c_str();
  writer.Open(operation);
  writer.Location("location", message.location, message.itemPathIsItemURI);
  writer.User("user", message.user);
  // What is written depends on what the message holds; the operations table is not consulted, so
  // the caller must fill in the parts that suit the operation.
  if (message.draftLocation) writer.Location("draftLocation", *message.draftLocation);
  if (!message.dependents.empty()) {
    // The count in the array type comes from the same list as the elements, so the two agree.
    writer.Open("dependents", RequestWriter::ArrayAttributes("Location", message.dependents.size()));
    for (const NotificationLocation& dependent : message.dependents)
      writer.Location("Location", dependent, false, " xsi:type=\"cn:Location\"");
    writer.Close("dependents");
  }
  if (!message.recipients.empty()) {
    writer.Open("recipients", RequestWriter::ArrayAttributes("User", message.recipients.size()));
    for (const NotificationUser& recipient : message.recipients)
      writer.User("User", recipient, " xsi:type=\"cn:User\"");
    writer.Close("recipients");
  }
  // A comment that is set but empty still gets its element; one not set gets none.
  if (message.comments) writer.Text("comments", *message.comments);
  writer.Close(operation);
  writer.Raw("</SOAP-ENV:Body></SOAP-ENV:Envelope>");
  return writer.Take();
}
