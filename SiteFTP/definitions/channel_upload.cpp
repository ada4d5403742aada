/*
 * Hands the upload to the channel; a failure leaves as putFile's exception, not as an answer.
 */
#include "SiteFTP/definitions/channel_upload.h"

int PutStreamOnChannel(QVVerIR::NetChannel& channel, std::istream& source, const QVVerIR::URI& destination,
                       QVVerIR::NetCallback* callback, int flag) {
  channel.putFile(source, destination, flag, callback);
  return 0;
}
