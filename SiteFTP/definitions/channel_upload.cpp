#include "SiteFTP/definitions/channel_upload.h"

void PutStreamOnChannel(QVVerIR::NetChannel& channel, std::istream& source, const QVVerIR::URI& destination,
                        QVVerIR::NetCallback* callback, int flags) {
  channel.putFile(source, destination, flags, callback);
}
