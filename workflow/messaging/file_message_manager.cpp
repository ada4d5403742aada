// The site's user list as the store keeps it: one user-data message per
// user in the list folder.
#include "workflow/messaging/file_message_manager.h"

#include "workflow/messaging/message_reader.h"
#include "workflow/messaging/messaging_io.h"
#include "workflow/messaging/user_data_message.h"

std::vector<SiteUserDataEntry> QVMessageManagerFileBased::ListUserDataMessages() {
  std::vector<SiteUserDataEntry> entries;
  // Anyone may drop a user-data message into a mailbox; only the list
  // folder's entries are the site's users.
  std::vector<QVMessage*> listed;
  ListMessages(GetListFolder(), listed, false);
  for (const QVMessage* message : listed) {
    const auto* user = dynamic_cast<const QVMessageQLUserData*>(message);
    const CString key = message->GetPath();
    if (!user || key.IsEmpty()) continue;
    entries.push_back({key, user->sender, user->recipient, user->userFullName, user->userEmail, user->userRole});
  }
  return entries;
}

bool QVMessageManagerFileBased::WriteListMessage(const SiteUserDataEntry& entry, SiteMessagingAccess& io) {
  auto* own = dynamic_cast<QVMessagingIO*>(&io);
  if (!own) return false;
  QVMessageQLUserData message(entry.sender, entry.recipient, entry.userName, entry.userId, entry.roleName);
  return SendToFolder(message, GetListFolder(), *own, true) == kMessageDone;
}

bool QVMessageManagerFileBased::DeleteMessage(const CString& key, SiteMessagingAccess& io) {
  auto* own = dynamic_cast<QVMessagingIO*>(&io);
  if (!own) return false;
  CString folder, name;
  SplitMessagePath(key, folder, name);
  return Delete(folder, name, *own) == kMessageDone;
}
