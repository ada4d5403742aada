#include "SiteManager/locations/server_replace.h"

#include <string>
#include <string_view>

#include "SiteManager/locations/location_call.h"
#include "SiteManager/net_callback.h"

using location_call::RunAndWait;
using QVVerIR::NetChannel;
using QVVerIR::URI;
using QVVerIR::VerIRException;

namespace {

constexpr std::string_view kNewSuffix = ".new";
constexpr std::string_view kAsideSuffix = ".aside";

URI WithSuffix(const URI& item, std::string_view suffix) {
  URI named = item;
  named.SetPath(item.GetPath() + std::string(suffix));
  return named;
}

// Clean-up steps: one that fails leaves its item to the next replace,
// which removes it first.
void TryDelete(NetChannel& channel, const URI& item) {
  try {
    RunAndWait([&](CZNetCallback* cb) { channel.deleteFile(item, cb); });
  } catch (const VerIRException&) {
  }
}

void TryRename(NetChannel& channel, const URI& from, const URI& to) {
  try {
    RunAndWait([&](CZNetCallback* cb) { channel.rename(from, to, cb); });
  } catch (const VerIRException&) {
  }
}

// True when the channel replaced in one step; false when its protocol
// cannot.
bool ReplacedInOneStep(NetChannel& channel, const URI& fresh, const URI& target) {
  try {
    RunAndWait([&](CZNetCallback* cb) { channel.replace(fresh, target, cb); });
    return true;
  } catch (const VerIRException& failure) {
    if (failure.code() == QVVerIR::kNetNotImplemented) return false;
    TryDelete(channel, fresh);
    throw;
  }
}

// True when the new file took a free name; false when the live file is in
// its way.
bool RenamedIntoFreeName(NetChannel& channel, const URI& fresh, const URI& target) {
  try {
    RunAndWait([&](CZNetCallback* cb) { channel.rename(fresh, target, cb); });
    return true;
  } catch (const VerIRException& failure) {
    if (failure.code() == QVVerIR::kNetResourceExists) return false;
    TryDelete(channel, fresh);
    throw;
  }
}

}  // namespace

URI NewNameOf(const URI& target) { return WithSuffix(target, kNewSuffix); }
URI AsideNameOf(const URI& target) { return WithSuffix(target, kAsideSuffix); }

void ReplaceOnServer(NetChannel& channel, std::istream& in, const URI& target, const CString& progressText) {
  CZNetCallback progress;
  progress.SetTexts(&progressText, nullptr);
  if (target.GetPath().ends_with(kNewSuffix)) {
    channel.putFile(in, target, 0, &progress);
    progress.Wait();
    return;
  }
  const URI fresh = NewNameOf(target);
  const URI aside = AsideNameOf(target);
  try {
    channel.putFile(in, fresh, 0, &progress);
    progress.Wait();
  } catch (const VerIRException&) {
    TryDelete(channel, fresh);
    throw;
  }
  if (ReplacedInOneStep(channel, fresh, target)) return;
  if (RenamedIntoFreeName(channel, fresh, target)) {
    // A replace cut off after moving the live file aside left it there.
    TryDelete(channel, aside);
    return;
  }
  // An aside copy beside a live file is a finished replace's leftover.
  TryDelete(channel, aside);
  try {
    RunAndWait([&](CZNetCallback* cb) { channel.rename(target, aside, cb); });
  } catch (const VerIRException&) {
    TryDelete(channel, fresh);
    throw;
  }
  try {
    RunAndWait([&](CZNetCallback* cb) { channel.rename(fresh, target, cb); });
  } catch (const VerIRException&) {
    TryRename(channel, aside, target);
    TryDelete(channel, fresh);
    throw;
  }
  TryDelete(channel, aside);
}
