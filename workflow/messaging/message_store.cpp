/*
 * Puts a file-based store behind the program's messaging interface and takes it out again.
 * Installing registers the message kinds, remembers the store in force and sets its own in its
 * place; sites then ask that store for access objects and managers. Removal puts the remembered
 * store back before the own one is destroyed, so the global pointer does not outlive its object.
 */
#include "workflow/messaging/message_store.h"

#include <memory>

#include "SiteFTP/definitions/site_neighbours.h"
#include "workflow/messaging/draft_metadata_message.h"
#include "workflow/messaging/file_message_manager.h"
#include "workflow/messaging/messaging_io.h"
#include "workflow/messaging/notify_messages.h"
#include "workflow/messaging/user_data_message.h"

namespace {

class FileMessageStore final : public MessageStore {
 public:
  std::unique_ptr<SiteMessagingAccess> CreateMessagingIO(QVVerIRChannelBroker& broker, const CString& remoteRoot,
                                                         const CString& subPath, const CString& localRoot,
                                                         bool administrator) override {
    // AsFolder would turn an empty root into a lone "/", so the caller gets null instead and has
    // to test for it.
    if (remoteRoot.IsEmpty() || localRoot.IsEmpty()) return nullptr;
    return std::make_unique<QVMessagingIO>(broker, AsFolder(remoteRoot), subPath, AsFolder(localRoot), administrator);
  }

  std::unique_ptr<SiteMessageManager> CreateManager(const CString& messagingFolder, const CString& metaDataFolder,
                                                    const CString& guardPageName, bool setPermissions) override {
    return std::make_unique<QVMessageManagerFileBased>(messagingFolder, metaDataFolder, guardPageName, setPermissions);
  }

 private:
  // "mem:/site" becomes "mem:/site/"; an address that already ends in a slash comes back as it is.
  static CString AsFolder(const CString& address) { return address.Right(1) == u"/" ? address : address + u"/"; }
};

struct Installed {
  FileMessageStore store;
  MessageStore* former = nullptr;
};

std::unique_ptr<Installed> installed;

}  // namespace

void InstallMessageStore() {
  // A second call must stop here: it would destroy the store in use and then remember that store's
  // own address as the former one.
  if (installed) return;
  RegisterUserDataMessageType();
  RegisterDraftMetadataMessageType();
  RegisterNotifyMessageTypes();
  installed = std::make_unique<Installed>();
  installed->former = GetMessageStore();
  SetMessageStore(&installed->store);
}

void RemoveMessageStore() {
  if (!installed) return;
  SetMessageStore(installed->former);
  installed.reset();
}
