/*
 * Uploads a stream beside its target and then lets the live_replace steps move it into place. Each
 * step runs on the caller's channel and is waited for before the next one starts. Moving an
 * uploaded file in and mending a cut replace go through the same runner.
 */
#include "SiteManager/locations/server_replace.h"

#include "SiteFTP/transfer/steps/live_replace.h"
#include "SiteManager/locations/location_call.h"
#include "SiteManager/net_callback.h"

using QVVerIR::NetChannel;
using QVVerIR::URI;
using QVVerIR::VerIRException;

namespace {

// The runner keeps a reference to the channel, so it must not outlive it.
live_replace::Runner RunnerOf(NetChannel& channel) {
  return [&channel](const live_replace::Step& step) {
    location_call::RunAndWait([&](CZNetCallback* callback) { step(channel, callback); });
  };
}

}  // namespace

void ReplaceOnServer(NetChannel& channel, std::istream& in, const URI& target, const CString& progressText) {
  CZNetCallback progress;
  progress.SetTexts(&progressText, nullptr);
  if (target.GetPath().ends_with(".new")) {
    channel.putFile(in, target, 0, &progress);
    progress.Wait();
    return;
  }
  const URI fresh = live_replace::NewNameOf(target);
  const live_replace::Runner run = RunnerOf(channel);
  try {
    channel.putFile(in, fresh, 0, &progress);
    progress.Wait();
  } catch (const VerIRException&) {
    // A failed delete is swallowed here so that the throw below still raises the upload's failure.
    try {
      run([&](NetChannel& c, QVVerIR::NetCallback* callback) { c.deleteFile(fresh, callback); });
    } catch (const VerIRException&) {
    }
    throw;
  }
  live_replace::MoveNewIntoPlace(run, target);
}

void MoveNewIntoPlaceOnServer(NetChannel& channel, const URI& target) {
  live_replace::MoveNewIntoPlace(RunnerOf(channel), target);
}

bool MendCutReplaceOnServer(NetChannel& channel, const URI& target) {
  return live_replace::MendCutReplace(RunnerOf(channel), target);
}
