/*
 * Starts checks of single web addresses over the connection of the site they belong to.
 * StartBackgroundCheck finds the site, builds a channel and its callback, and returns one object
 * that owns both, or null when the check cannot start. The caller owns what is returned, and
 * deleting it closes the channel. BackgroundPageChecks makes this the program's way of starting
 * checks for as long as it lives.
 */
#include "SiteManager/checks/background_page_checks.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/checks/page_check_callback.h"
#include "SiteManager/site_manager.h"
#include "foundation/files/folder_trees.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/net_channel_factory.h"

using QVVerIR::NetChannel;
using QVVerIR::URI;

namespace {

// Owns the channel and its callback; the callback goes only after the
// channel, so no event of the library can reach a freed one.
class ChannelCheck : public PageCheck {
 public:
  ChannelCheck(NetChannel* channel, std::unique_ptr<FSMAsyncCallback> callback)
      : channel_(channel), callback_(std::move(callback)) {}
  // The body runs before the members are destroyed, so the channel is closed while callback_ still
  // exists.
  ~ChannelCheck() override { CloseCheckChannel(channel_); }
  ChannelCheck(const ChannelCheck&) = delete;
  ChannelCheck& operator=(const ChannelCheck&) = delete;

  void Cancel() override {
    // Abandoned first, so events caused by the abort find a callback that has already been given
    // up.
    callback_->Abandon();
    CancelCheckChannel(channel_);
  }

 private:
  NetChannel* channel_;
  std::unique_ptr<FSMAsyncCallback> callback_;
};

// What the former run of the program left there goes once, before the
// first check.
void PrepareOnce() {
  // A static initializer runs once per program, so files of checks already under way are not
  // deleted by a later one.
  static const bool prepared = [] {
    const CString folder = GetAsyncTempFolder();
    if (!folder.IsEmpty()) DeleteFileOrFolder(folder);
    RegisterFSMAsyncMessage();
    return true;
  }();
  (void)prepared;
}

}  // namespace

// Gives a folder beside the user data folder: "C:\Data\User\" leads to "C:\Data\AsyncTemp". Empty
// when the data folder is unknown or has no parent.
CString GetAsyncTempFolder() {
  CString data;
  if (!NeighbourGetUserDataFolder(data)) return CString();
  data.TrimRight(u'\\');
  const int last = data.ReverseFind(u'\\');
  if (last < 0) return CString();
  return data.Left(last + 1) + u"AsyncTemp";
}

void CancelCheckChannel(NetChannel* channel) {
  if (channel) channel->abortOperation();
}

void CloseCheckChannel(NetChannel* channel) {
  if (!channel) return;
  // A throwing disconnect must not skip destroy, which releases the channel.
  try {
    channel->disconnect(nullptr);
  } catch (...) {
    // Closed either way.
  }
  channel->destroy();
}

PageCheck* StartBackgroundCheck(const CString& address, FSMAsyncResult* result) {
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  if (!site) return nullptr;
  PrepareOnce();
  std::string kind;
  CString connectionURL, rootURL, serverAddress;
  QVVerIR::NetOptions options;
  if (!site->m_RemoteAccess.GetChannelParameters(kind, connectionURL, rootURL, &options)) return nullptr;
  if (!site->WebToServerAddress(address, serverAddress) || !site->hasSharedSettings) return nullptr;
  const CString temp = GetAsyncTempFolder();
  if (!temp.IsEmpty()) {
    CreateFolderPath(temp + u"\\_notes\\");
  }
  NetChannel* channel = QVVerIR::NetChannelFactory::createNetChannel(kind);
  if (!channel) return nullptr;
  const URI page(pl::ToUtf8(address));
  auto callback =
      std::make_unique<FSMAsyncCallback>(page, URI(pl::ToUtf8(serverAddress)), site->indexFileNames, result);
  FSMAsyncCallback& events = *callback;
  // From here the check owns the channel, so each early return below also closes it.
  auto check = std::make_unique<ChannelCheck>(channel, std::move(callback));
  try {
    channel->setOptions(options);
  } catch (...) {
    return nullptr;
  }
  result->url = page;
  // Set before the start, so an event that comes during it already finds the check; cleared again
  // if the start fails, because the check is then freed.
  result->check = check.get();
  // The address's text form drops the password: the check takes the address
  // itself.
  if (!events.Start(channel, site->m_RemoteAccess.BuildURI(true))) {
    result->check = nullptr;
    return nullptr;
  }
  return check.release();
}

BackgroundPageChecks::BackgroundPageChecks() : former_(SetPageCheckStarter(this)) {}

// Puts back the starter that was there before, so nested objects must go in reverse order.
BackgroundPageChecks::~BackgroundPageChecks() { SetPageCheckStarter(former_); }

PageCheck* BackgroundPageChecks::Start(const CString& address, FSMAsyncResult* result) {
  return StartBackgroundCheck(address, result);
}
