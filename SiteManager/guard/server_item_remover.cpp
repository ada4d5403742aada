#include "SiteManager/guard/server_item_remover.h"

#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"

ServerItemRemover::~ServerItemRemover() {
  if (disarmed_ || !channel_) return;
  const QVVerIR::URI item(pl::ToUtf8(address_.View()));
  try {
    if (isFile_) {
      channel_->deleteFile(item, &callback_);
    } else {
      channel_->removeFolder(item, &callback_);
    }
    callback_.Wait();
  } catch (...) {
    // A destructor lets nothing out; a left-over item asks to be deleted
    // in its own text.
  }
}
