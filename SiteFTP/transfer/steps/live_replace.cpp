#include "SiteFTP/transfer/steps/live_replace.h"

#include <sstream>
#include <string>
#include <string_view>

using QVVerIR::NetCallback;
using QVVerIR::NetChannel;
using QVVerIR::URI;
using QVVerIR::VerIRException;

namespace live_replace {
namespace {

constexpr std::string_view kNewSuffix = ".new";
constexpr std::string_view kAsideSuffix = ".aside";

URI WithSuffix(const URI& item, std::string_view suffix) {
  URI named = item;
  named.SetPath(item.GetPath() + std::string(suffix));
  return named;
}

void Rename(const Runner& run, const URI& from, const URI& to) {
  run([&](NetChannel& channel, NetCallback* callback) { channel.rename(from, to, callback); });
}

void Delete(const Runner& run, const URI& item) {
  run([&](NetChannel& channel, NetCallback* callback) { channel.deleteFile(item, callback); });
}

bool Exists(const Runner& run, const URI& item) {
  bool found = false;
  run([&](NetChannel& channel, NetCallback* callback) { channel.exists(item, found, callback); });
  return found;
}

// Clean-up steps: one that fails leaves its item to the next replace.
void TryDelete(const Runner& run, const URI& item) {
  try {
    Delete(run, item);
  } catch (const VerIRException&) {
  }
}

void TryRename(const Runner& run, const URI& from, const URI& to) {
  try {
    Rename(run, from, to);
  } catch (const VerIRException&) {
  }
}

// The old file once the new one has its name: deleted, or where the
// server refuses that, emptied, so that its text does not stay where the
// web reads it. What stays waits for the next replace or listing.
void DropAside(const Runner& run, const URI& aside) {
  try {
    Delete(run, aside);
    return;
  } catch (const VerIRException&) {
  }
  std::istringstream nothing;
  try {
    run([&](NetChannel& channel, NetCallback* callback) { channel.putFile(nothing, aside, 0, callback); });
  } catch (const VerIRException&) {
  }
}

// True when the channel replaced in one step; false when its protocol
// cannot.
bool ReplacedInOneStep(const Runner& run, const URI& fresh, const URI& target) {
  try {
    run([&](NetChannel& channel, NetCallback* callback) { channel.replace(fresh, target, callback); });
    return true;
  } catch (const VerIRException& failure) {
    if (failure.code() == QVVerIR::kNetNotImplemented) return false;
    TryDelete(run, fresh);
    throw;
  }
}

// True when the new file took a free name; false when the live file is in
// its way.
bool RenamedIntoFreeName(const Runner& run, const URI& fresh, const URI& target) {
  try {
    Rename(run, fresh, target);
    return true;
  } catch (const VerIRException& failure) {
    if (failure.code() == QVVerIR::kNetResourceExists) return false;
    TryDelete(run, fresh);
    throw;
  }
}

}  // namespace

URI NewNameOf(const URI& target) { return WithSuffix(target, kNewSuffix); }
URI AsideNameOf(const URI& target) { return WithSuffix(target, kAsideSuffix); }

std::string NameBehindAside(std::string_view name) {
  if (name.size() <= kAsideSuffix.size() || !name.ends_with(kAsideSuffix)) return {};
  return std::string(name.substr(0, name.size() - kAsideSuffix.size()));
}

bool MendCutReplace(const Runner& run, const URI& target) {
  const URI aside = AsideNameOf(target);
  try {
    if (!Exists(run, aside)) return false;
    if (Exists(run, target)) {
      Delete(run, aside);
      return false;
    }
    Rename(run, aside, target);
    return true;
  } catch (const VerIRException&) {
    return false;
  }
}

void MoveNewIntoPlace(const Runner& run, const URI& target) {
  const URI fresh = NewNameOf(target);
  const URI aside = AsideNameOf(target);
  MendCutReplace(run, target);
  if (ReplacedInOneStep(run, fresh, target)) return;
  if (RenamedIntoFreeName(run, fresh, target)) return;
  try {
    Rename(run, target, aside);
  } catch (const VerIRException&) {
    TryDelete(run, fresh);
    throw;
  }
  try {
    Rename(run, fresh, target);
  } catch (const VerIRException&) {
    TryRename(run, aside, target);
    TryDelete(run, fresh);
    throw;
  }
  DropAside(run, aside);
}

}  // namespace live_replace
