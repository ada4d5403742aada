// One call of the notification service: the request posted to the
// endpoint with the operation's SOAPAction and Basic credentials, the
// reply read on the same connection, which is closed after it. A server
// certificate must verify, or be one whose digest the user approved.
#pragma once

#include <string>
#include <vector>

#include "server/notification/notification_messages.h"

struct NotificationEndpoint {
  std::string address;  // http or https
  std::string user;     // UTF-8; sent also when both are empty
  std::string password;
  // SHA-256 digests (hexadecimal) of certificates taken although they do
  // not verify.
  std::vector<std::string> approvedCertificates;
  long timeoutSeconds = 10;
};

// kNotifyOk, a fault's or the reader's result, the HTTP status of an HTTP
// error (kNotifyUnauthorized for a refused login), or a socket result
// (kNotifyHostNotFound...). Never retried here.
int CallNotificationService(const NotificationEndpoint& endpoint, const NotificationMessage& message,
                            const std::string& serviceNamespace);
