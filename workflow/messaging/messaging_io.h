// The access object of one store operation: the site's remote channel, its
// local file channel, the remote root that message paths join, and the
// local root their mirror copies lie under. In administrator mode the
// mirror copies of a folder's files lie in "_admin/" inside its mirror, so
// the console's copies never mix with the user's.
#pragma once

#include "SiteFTP/definitions/channel_broker.h"
#include "SiteFTP/definitions/site_neighbours.h"
#include "platform/base/strings/cstring.h"

class QVMessagingIO final : public SiteMessagingAccess {
 public:
  // Roots are escaped address texts ending with "/".
  QVMessagingIO(QVVerIRChannelBroker& broker, const CString& remoteRoot, const CString& subPath,
                const CString& localRoot, bool administrator)
      : broker_(broker),
        remoteRoot_(remoteRoot),
        subPath_(subPath),
        localRoot_(localRoot),
        administrator_(administrator) {}

  // Null when there is none or asking fails.
  QVVerIR::NetChannel* GetRemoteChannel();
  QVVerIR::NetChannel* GetLocalChannel();
  CString GetBaseURL() const;
  // The mirror address of a folder (relative, ending with "/").
  CString GetLocalURL(const CString& folder) const;

 private:
  QVVerIRChannelBroker& broker_;
  CString remoteRoot_;
  CString subPath_;
  CString localRoot_;
  bool administrator_;
};
