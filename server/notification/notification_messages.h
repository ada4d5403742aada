// The messages of the publishing server's notification service, SOAP 1.1
// over HTTP: one request element per operation holding the page's
// location, the acting user and the operation's optional parts; the reply
// is the operation's empty response element or a SOAP fault. Requests are
// literal, every element of the service namespace declaring it itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Where an item is: the site's root address, the item's address under it
// and its address on the site's server; UTF-8.
struct NotificationLocation {
  std::string siteURI;
  std::string itemURI;
  std::string itemPath;
};

struct NotificationUser {
  std::string username;
  std::string email;
  std::string clientID;
};

// The sender's operation indexes; anything above the last sends nothing.
enum NotificationOperation : int {
  kNotifyEdit = 0,
  kNotifyPublish = 1,
  kNotifyCancel = 2,
  kNotifyDelete = 3,
  kNotifyRollBack = 4,
  kNotifyTempPosting = 5,
  kNotifyAdminChange = 6,
  kNotifyMakeDirectory = 7,
  kNotifyRemoveDirectory = 8,
  kNotifySendForReview = 9,
  kNotifyChangeOwner = 10,
  kNotifyUndoSend = 11,
  kNotifyUndoCheckOut = 12,
  kNotifyInboxEdit = 13,
  kNotifyAdminRemove = 14,
  kNotifyCancelInboxEdit = 15,
};

// The parts an operation sends besides location and user.
struct NotificationOperationInfo {
  const char* name;
  bool draftLocation;
  bool dependents;
  bool recipientsAndComments;
};

// Null for an index that names no operation.
const NotificationOperationInfo* FindNotificationOperation(int operation);

// One request. Absent parts are left out of the message; an empty list is
// absent.
struct NotificationMessage {
  std::string operation;  // "test", "edit", ...
  NotificationLocation location;
  NotificationUser user;
  std::optional<NotificationLocation> draftLocation;
  std::vector<NotificationLocation> dependents;
  std::vector<NotificationUser> recipients;
  std::optional<std::string> comments;
  // The location's item address and item path are one value, written once
  // and referred to the second time (the server test's empty pair).
  bool itemPathIsItemURI = false;
};

// Results of a call besides the HTTP status codes: the SOAP runtime's error
// numbers and the socket layer's.
enum NotificationCallResult : int {
  kNotifyOk = 0,
  kNotifyClientFault = 1,
  kNotifyServerFault = 2,
  kNotifyTagMismatch = 3,
  kNotifySyntaxError = 5,
  kNotifyMustUnderstand = 8,
  kNotifyOtherFault = 12,
  kNotifyVersionMismatch = 26,
  kNotifyConnectionEnded = -1,
  kNotifyTimedOut = 10060,
  kNotifyConnectFailed = 10061,
  kNotifyHostNotFound = 11001,
  kNotifyUnauthorized = 401,
};

constexpr char kSoapEnvelopeNamespace[] = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr char kSoapEncodingNamespace[] = "http://schemas.xmlsoap.org/soap/encoding/";

// "http://" + host + "/OrvanelQuilloryNotificationService": the namespace
// of the service's elements and the stem of every SOAPAction.
std::string NotificationServiceNamespace(const std::string& host);
// The namespace the program speaks: its host is the setting that matches
// the publishing server's.
std::string ConfiguredNotificationNamespace();

// The whole request document, declaration first.
std::string WriteNotificationRequest(const NotificationMessage& message, const std::string& serviceNamespace);

// The result of a reply body to the operation's request (kNotifyOk, a fault
// result, kNotifyVersionMismatch, kNotifyTagMismatch...).
int ReadNotificationReply(const std::string& body, const std::string& operation, const std::string& serviceNamespace);
