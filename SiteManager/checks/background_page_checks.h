// Background checks of the page a document window shows, each on a channel
// of its own: started for the page-state machine, cancelled and closed
// through the check it keeps.
#pragma once

#include "SiteManager/states/page_checks.h"
#include "platform/base/strings/cstring.h"
#include "platform/net/verir/net_channel.h"

// Starts the check of an address (no query or fragment). Null when none
// started: no site serves the address, the site has no shared settings or
// no channel, or the library refused; the result then stays the caller's.
// Started, the result names the returned check and belongs to it.
PageCheck* StartBackgroundCheck(const CString& address, FSMAsyncResult* result);
// Asks the channel to give up its current operation; its callback still
// ends the check.
void CancelCheckChannel(QVVerIR::NetChannel* channel);
// Disconnects the channel (a failure is of no concern) and frees it.
void CloseCheckChannel(QVVerIR::NetChannel* channel);
// "AsyncTemp" beside the user's data folder; empty when that is not known.
CString GetAsyncTempFolder();

// Installs StartBackgroundCheck as the page-state machine's starter while
// it lives.
class BackgroundPageChecks : public PageCheckStarter {
 public:
  BackgroundPageChecks();
  ~BackgroundPageChecks() override;
  BackgroundPageChecks(const BackgroundPageChecks&) = delete;
  BackgroundPageChecks& operator=(const BackgroundPageChecks&) = delete;
  PageCheck* Start(const CString& address, FSMAsyncResult* result) override;

 private:
  PageCheckStarter* former_;
};
