#include "shell/program/wiring/guard_page_writer.h"

#include <memory>

#include "workflow/messaging/file_message_manager.h"
#include "workflow/messaging/messaging_io.h"

void GuardPageWriter::WriteGuardPage(CSiteInfo& site, const CString& channelFolder, const CString& name) {
  // Without a way to the server (offline, switched off) there is nothing
  // to guard yet; the next folder made writes it.
  const std::unique_ptr<SiteMessagingAccess> access = CSiteInfo::CreateMessagingIO(&site, false);
  if (auto* io = dynamic_cast<QVMessagingIO*>(access.get())) EnsureGuardPage(name, channelFolder, *io, site.forceChmod);
}
