// One user's program over a real server, for the messaging tests that run
// against the loopback servers: its own connection to the site and its own
// local mirror, and the message manager over both.
#pragma once

#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/net_channel_factory.h"
#include "workflow/messaging/file_message_manager.h"
#include "workflow/messaging/messaging_io.h"
#include "workflow/messaging/messaging_test_support.h"

namespace messaging_testing {

struct ServerUser {
  // channelKind names the site's channel ("NetIOFTP", "NetIODAV"); siteAddress
  // is the site's root on the server.
  ServerUser(const char* channelKind, const std::string& siteAddress, const CString& guardPage)
      : mirrorFolder("ql-mirror"),
        remote(QVVerIR::NetChannelFactory::createNetChannel(channelKind)),
        local(QVVerIR::NetChannelFactory::createNetChannel("NetIOLAN")),
        broker(remote.get(), local.get()),
        io(broker, Text(siteAddress), CString(),
           CString(pl::FromUtf8(QVVerIR::URI::LocalPathToURI(mirrorFolder.path() + "/").ToString())), false),
        manager(Text("_qv/ql3beta/messaging/"), Text("_qv/ql3beta/WIPMetaData/"), guardPage, true) {
    RegisterTestKinds();
    remote->connect(QVVerIR::URI(siteAddress), nullptr);
    local->connect(QVVerIR::URI::LocalPathToURI(mirrorFolder.path()), nullptr);
    manager.DetectNamingScheme(io);
    manager.AddFolder(manager.GetListFolder());
  }
  pl::ScratchFolder mirrorFolder;
  QVVerIR::testing::ChannelPtr remote;
  QVVerIR::testing::ChannelPtr local;
  TwoChannelBroker broker;
  QVMessagingIO io;
  QVMessageManagerFileBased manager;
};

}  // namespace messaging_testing
