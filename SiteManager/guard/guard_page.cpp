/*
 * Finds by experiment which file name a web server answers with when only a folder is asked for.
 * DetectGuardPage gathers candidate names and the site's channel, and GuardPageExperiment uploads
 * a known page under each name into a temporary folder, then requests that folder over HTTP. A
 * candidate is found when the folder's reply contains the known page. AutodetectGuardPage runs
 * this first with the site's own index names, then with names the user enters, until one is found
 * or accepted, or the search ends otherwise.
 */
#include "SiteManager/guard/guard_page.h"

#include <sstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_http.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/guard/server_item_remover.h"
#include "SiteManager/net_callback.h"
#include "SiteManager/net_progress.h"
#include "SiteManager/site_manager.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/base/time/clock.h"
#include "platform/base/time/wintime.h"
#include "platform/net/verir/uri.h"
#include "platform/net/verir/verir_exception.h"

using QVVerIR::NetChannel;
using QVVerIR::URI;
using QVVerIR::VerIRException;

namespace {

// Serves both as the uploaded content and as the text searched for in the folder's reply, so the
// two cannot drift apart.
constexpr char kTestPage[] =
    "<HTML><HEAD>Quillory Temporary File</HEAD><BODY>This file was placed on the server by Quillory to test for a "
    "guard page.  It should have been deleted.  If Quillory has been administered successfully, please delete this "
    "file manually.</BODY></HTML>";
// Octal Unix modes: 0775 lets others read and enter the folder, 0664 lets them read the file.
constexpr int kFolderMode = 0775;
constexpr int kFileMode = 0664;
// Each part of the temporary name has at most five base-36 digits.
constexpr unsigned long long kNamePartRange = 60466176;
// The steps of one pass: upload, permissions, fetch by name, fetch of the folder.
constexpr int kCandidateSteps = 4;

GuardPageNameAsker* nameAsker = nullptr;

// Builds the digits from the lowest up, each put in front: 71 gives 'z' (35), then '1', so "1z".
// The loop body runs before the test, so zero yields "0" and not an empty string.
std::u16string Base36(unsigned long long value) {
  std::u16string digits;
  do {
    const int digit = static_cast<int>(value % 36);
    digits.insert(digits.begin(), static_cast<char16_t>(digit < 10 ? u'0' + digit : u'a' + digit - 10));
    value /= 36;
  } while (value);
  return digits;
}

bool IsCancel(const VerIRException& failure) { return failure.code() == QVVerIR::kNetCancelled; }

// Leaves a candidate's pass for the next one.
constexpr int kNextCandidate = -1;

class GuardPageExperiment {
 public:
  GuardPageExperiment(CSiteInfo& site, NetChannel& channel, CZNetCallback& callback, const CString& folder)
      : site_(site), channel_(channel), callback_(callback), folder_(folder) {
    GetLocalizedString(title_, u"sitemanager/guardpage/progress title");
    GetLocalizedString(message_, u"sitemanager/guardpage/progress message");
  }

  // Sets name to the candidate on success and empties it when the bare folder gives no listing;
  // otherwise name stays as it was.
  int Run(const std::vector<CString>& candidates, CString& name) {
    auto outer = GetNetProgressHost().Open(title_, message_, true);
    const long long total = static_cast<long long>(candidates.size());
    outer->SetProgress(0, total);

    const CString temp = MakeGuardPageTempName();
    testFolder_ = folder_ + temp + u"/";
    testFileName_ = temp + u".htm";
    CString serverFolder, serverFile;
    // Both addresses are mapped before anything is created, so a folder outside the site's mapping
    // ends the run with the server untouched.
    if (!site_.WebToServerAddress(testFolder_, serverFolder) ||
        !site_.WebToServerAddress(testFolder_ + testFileName_, serverFile))
      return kGuardPageNotFound;

    try {
      Call([&](CZNetCallback* cb) { channel_.makeFolder(Uri(serverFolder), cb); });
    } catch (const VerIRException& failure) {
      return IsCancel(failure) ? kGuardPageCancelled : kGuardPageNotFound;
    }
    // Created only once makeFolder has succeeded, so a folder that was not made here gets no
    // remover. Locals end in reverse order, so the removers of files end before this one.
    ServerItemRemover folderRemover(&channel_, callback_, serverFolder, false);
    if (!SetPermissions(serverFolder, kFolderMode)) return kGuardPageCancelled;

    try {
      Put(serverFile);
    } catch (const VerIRException& failure) {
      return IsCancel(failure) ? kGuardPageCancelled : kGuardPageNotFound;
    }
    ServerItemRemover fileRemover(&channel_, callback_, serverFile, true);
    if (!SetPermissions(serverFile, kFileMode)) return kGuardPageCancelled;

    int pending = kGuardPageNotFound;
    CString reply;
    // Only the .htm test file is in the folder now, so a reply other than 200 means the server
    // shows no listing. The candidates are still tried, since one of them may make the folder
    // answer; this result stands only if none does.
    if (HttpGet(site_, testFolder_, reply, CString()) != 200) {
      name.Empty();
      pending = kGuardPageListingsOff;
    }
    for (size_t i = 0; i < candidates.size() && !outer->IsCancelled(); ++i) {
      const int result = TryCandidate(candidates[i], *outer, name);
      // Found and cancelled both end the whole run; only kNextCandidate goes on.
      if (result != kNextCandidate) return result;
      outer->SetProgress(static_cast<long long>(i) + 1, total);
    }
    return outer->IsCancelled() ? kGuardPageCancelled : pending;
  }

 private:
  // Proves one name in two requests: first the file by its own address, then the bare folder,
  // whose reply must hold the test page.
  int TryCandidate(const CString& candidate, NetProgressEntry& outer, CString& name) {
    auto inner = GetNetProgressHost().Open(title_, candidate, true);
    inner->SetProgress(0, kCandidateSteps);
    const auto cancelled = [&] { return inner->IsCancelled() || outer.IsCancelled(); };
    // The name is escaped for use in an address, while the caller gets it back unescaped.
    const CString address = testFolder_ + CString(pl::FromUtf8(URI::Escape(pl::ToUtf8(candidate.View()), "")));
    CString serverAddress;
    if (!site_.WebToServerAddress(address, serverAddress)) return kNextCandidate;
    try {
      Put(serverAddress);
    } catch (const VerIRException& failure) {
      return IsCancel(failure) ? kGuardPageCancelled : kNextCandidate;
    }
    // Ends on each return below, before the next candidate is put into the same folder.
    ServerItemRemover remover(&channel_, callback_, serverAddress, true);

    if (cancelled()) return kGuardPageCancelled;
    inner->SetProgress(1, kCandidateSteps);
    if (!SetPermissions(serverAddress, kFileMode)) return kGuardPageCancelled;

    if (cancelled()) return kGuardPageCancelled;
    inner->SetProgress(2, kCandidateSteps);
    CString reply;
    // A file that cannot be fetched by its own name would make the folder request prove nothing.
    if (HttpGet(site_, address, reply, CString()) != 200) return kNextCandidate;

    if (cancelled()) return kGuardPageCancelled;
    inner->SetProgress(3, kCandidateSteps);
    if (HttpGet(site_, testFolder_, reply, CString()) != 200) return kNextCandidate;

    inner->SetProgress(kCandidateSteps, kCandidateSteps);
    // A reply naming the test file is still the folder's listing.
    if (reply.Find(testFileName_) >= 0) return kNextCandidate;
    if (reply.Find(CString(pl::FromUtf8(kTestPage))) < 0) return kNextCandidate;
    name = candidate;
    return kGuardPageFound;
  }

  static URI Uri(const CString& address) { return URI(pl::ToUtf8(address.View())); }

  template <typename Start>
  void Call(Start start) {
    // Blocks until the operation is over, so operations on the shared channel and callback run one
    // after another.
    start(&callback_);
    callback_.Wait();
  }

  // Exclusive, so that an item already there is never overwritten.
  void Put(const CString& serverAddress) {
    // The upload reads from this local stream, which stays alive because Call returns only after
    // the wait.
    std::istringstream page(kTestPage);
    Call([&](CZNetCallback* cb) { channel_.putFile(page, Uri(serverAddress), QVVerIR::kNetPutExclusive, cb); });
  }

  // False only when the user cancelled; other failures do not matter.
  bool SetPermissions(const CString& serverAddress, int mode) {
    try {
      Call([&](CZNetCallback* cb) { channel_.setPermissions(Uri(serverAddress), mode, cb); });
    } catch (const VerIRException& failure) {
      return !IsCancel(failure);
    }
    return true;
  }

  CSiteInfo& site_;
  NetChannel& channel_;
  CZNetCallback& callback_;
  CString folder_;
  CString title_;
  CString message_;
  CString testFolder_;
  CString testFileName_;
};

}  // namespace

// Keeps a name inside its folder: separators, null characters and ".." anywhere are refused, so
// even "a..b.htm" fails.
bool IsSafeGuardPageName(const CString& name) {
  if (name.IsEmpty() || name.Find(u"..") >= 0) return false;
  for (char16_t c : name.View())
    if (c == u'/' || c == u'\\' || c == 0) return false;
  return true;
}

// Joins milliseconds and seconds in base 36 after "TMP": remainders 36 and 35 give "TMP10z". The
// name has at most 13 characters.
CString MakeGuardPageTempName() {
  const unsigned long long ticks = pl::Clock::TickMilliseconds() % kNamePartRange;
  const unsigned long long seconds = static_cast<unsigned long long>(pl::CurrentTime()) % kNamePartRange;
  return CString(u"TMP" + Base36(ticks) + Base36(seconds));
}

// A name passed in is the only candidate; an empty one means all acceptable index names of the
// site.
int DetectGuardPage(const CString& folderAddress, CString& name) {
  CString folder = folderAddress;
  if (folder.Right(1) != u"/") folder += u"/";
  std::vector<CString> candidates;
  if (!name.IsEmpty()) {
    if (!IsSafeGuardPageName(name)) return kGuardPageNotFound;
    candidates.push_back(name);
  }
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(folder);
  if (!site || !site->hasSharedSettings) return kGuardPageNotFound;
  if (name.IsEmpty())
    for (const CString& index : site->indexFileNames)
      if (IsSafeGuardPageName(index)) candidates.push_back(index);

  CZNetCallback callback;
  callback.SetTexts(nullptr, &folder);
  NetChannel* channel = nullptr;
  try {
    // Failing to get a channel, by exception or by null, ends the search before any change on the
    // server.
    channel = site->GetChannel(false);
  } catch (const VerIRException& failure) {
    return IsCancel(failure) ? kGuardPageCancelled : kGuardPageNotFound;
  }
  if (!channel) return kGuardPageNotFound;
  return GuardPageExperiment(*site, *channel, callback, folder).Run(candidates, name);
}

int AutodetectGuardPage(const CString& folderAddress, CString& name) {
  name.Empty();
  int result = DetectGuardPage(folderAddress, name);
  if (result == kGuardPageListingsOff) {
    LocalizedMessageBox(u"siteadmin/admin/guard page not found listings off", MB_OK);
    return result;
  }
  // Only kGuardPageNotFound asks again. Without an asker, or when it declines, the search counts
  // as cancelled.
  while (result == kGuardPageNotFound) {
    if (!nameAsker || !nameAsker->Ask(name)) {
      name.Empty();
      return kGuardPageCancelled;
    }
    if (name.IsEmpty()) {
      // An empty name needs the user's consent, which accepts the folder as having no guard page;
      // otherwise the question returns.
      if (LocalizedMessageBox(u"siteadmin/admin/guard page empty confirm", MB_OKCANCEL) == IDOK)
        result = kGuardPageAccepted;
      continue;
    }
    // A name that would leave the folder is never taken, proven or not.
    if (!IsSafeGuardPageName(name)) continue;
    result = DetectGuardPage(folderAddress, name);
    // The user may keep a name the test did not prove; any answer but Yes leads back to asking.
    if (result == kGuardPageNotFound &&
        LocalizedMessageBoxFormat(u"siteadmin/admin/guard page not found confirm", MB_YESNO, name) == IDYES)
      result = kGuardPageAccepted;
  }
  return result;
}

GuardPageNameAsker* GetGuardPageNameAsker() { return nameAsker; }

// The pointer is kept as given and never deleted here, so the asker must outlive its registration;
// null takes it out.
void SetGuardPageNameAsker(GuardPageNameAsker* asker) { nameAsker = asker; }
