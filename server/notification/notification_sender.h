// The publishing server hears of every draft action on a site whose shared
// settings name a notification server. An action queues one pending
// notification for its page's site, its steps add details to it, and it is
// sent once the action succeeded or discarded when the action gave up.
// Sending is one synchronous call on the user-interface thread; a refused
// login is asked for again, any other failure is shown and switches the
// site off. User-interface thread only.
#pragma once

#include <string>

#include "platform/net/verir/uri.h"
#include "server/notification/notification_messages.h"

enum QueueNotificationResult : int {
  kNotificationQueued = 0,
  kNotificationServerFailed = 1,
  // No site serves the page, or one is pending for its site already.
  kNotificationNotQueued = 2,
};

int QueueNotification(const QVVerIR::URI& page, int operation, bool forceTest);
void SetPendingNotificationComment(const QVVerIR::URI& page, const std::string& comment);
// The draft's location; the page's own when draft is empty.
void SetPendingNotificationDraftLocation(const QVVerIR::URI& page, const QVVerIR::URI& draft);
// Files published with the page; the page itself is no dependent.
void AddPendingNotificationDependent(const QVVerIR::URI& page, const QVVerIR::URI& file);
void AddPendingNotificationRecipient(const QVVerIR::URI& page, const std::string& name, const std::string& email);
// Takes the pending notification of the page's site out; sends it unless
// discard. True when the server took it, or when an administration change
// finds no server to tell.
bool SendNotification(const QVVerIR::URI& page, bool discard);

// Where the item (the page when empty) is, as the service names places;
// empty strings for an address no site serves.
NotificationLocation GetNotificationLocation(const QVVerIR::URI& page, const QVVerIR::URI& item);
// A recipient's short identifier: a one-word name whole, else its first
// letter and what follows the first blank, blanks removed.
std::string MakeRecipientClientID(const std::string& name);

// Drops every pending notification (program end, and tests).
void ClearPendingNotifications();
