/*
 * Tests whether the remote folder and the web address of a site lead to the same place, and uses
 * that test to guess an unset remote folder. VerifyRemoteMapping uploads a page with a unique
 * marker, reads it back through the web address and removes it again. GuessRemotePath walks a list
 * of usual web folders and hands each to TryRemotePathCandidate, which sets the remote directory
 * and runs the verification on it. The remote directory is therefore both the input of each trial
 * and the result of the search, while m_GuessLimits carries the cancel and time limits down to the
 * trials.
 */
#include <chrono>
#include <ctime>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/checks/remote_path_guesses.h"
#include "SiteFTP/definitions/checks/site_prompts.h"
#include "SiteFTP/definitions/checks/wait_cursor.h"
#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/base/time/clock.h"
#include "platform/net/verir/verir_exception.h"

using QVVerIR::URI;
using QVVerIR::VerIRException;

namespace {

constexpr int kPageRead = 200;
constexpr int kUnreadableAddress = 501;
constexpr unsigned long long kTokenModulus = 60466176;  // 36 to the 5th power
constexpr int kFolderMode = 0755;
constexpr int kPageMode = 0644;

// Digits are put in front as they come out, so 36 gives "10"; the do loop makes 0 give "0" instead
// of an empty text. Values below kTokenModulus need at most five digits.
std::string Base36(unsigned long long value) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value % 36]);
    value /= 36;
  } while (value);
  return text;
}

// Removal of a check's leftovers, whatever went wrong before.
void RunQuietly(const std::function<void(QVVerIR::NetCallback*)>& operation) {
  try {
    RunChannelOperation(operation);
  } catch (const VerIRException&) {
    // Nothing more can be done about a leftover the server keeps.
  }
}

}  // namespace

// What remote path guessing shares with the checks it runs.
struct CSiteInfo::GuessLimits {
  SiteProgress* progress;
  std::chrono::steady_clock::time_point deadline;
  // Cancelling and running out of time count alike, and a budget of zero seconds is over at the
  // first question.
  bool Over() const { return progress->IsCancelled() || std::chrono::steady_clock::now() >= deadline; }
};

// Picks the fetch by the scheme of the full address and passes its status on. For other schemes
// nothing is fetched: the page stays empty and the status is kUnreadableAddress.
int CSiteInfo::CheckPageAtWebAddress(CString& page, const CString& relative, const CString& marker) {
  const SiteWaitCursor wait;
  page.Empty();
  const CString address = m_RootURL + relative;
  const URI parsed(pl::ToUtf8(address.View()));
  if (parsed.IsOfType("file")) return FetchLocalPage(address, page, marker);
  if (parsed.IsOfType("http") || parsed.IsOfType("https")) return FetchURL(address, page, marker);
  return kUnreadableAddress;
}

bool CSiteInfo::VerifyRemoteMapping(CString& errorText, bool setPermissions, bool useTempFolder,
                                    std::unique_ptr<VerIRException>* failure) {
  // Tick count and clock time together make the names differ from run to run, so a leftover or
  // cached page of an earlier check is unlikely to be taken for this one.
  const std::string t1 = Base36(GetTickCount64() % kTokenModulus);
  const std::string t2 = Base36(static_cast<unsigned long long>(std::time(nullptr)) % kTokenModulus);
  QVVerIR::NetChannel* channel = nullptr;
  try {
    channel = GetChannel(false);
  } catch (const VerIRException&) {
    channel = nullptr;
  }
  // Without a channel the answer is false and errorText is left as it came, so callers cannot
  // count on a message.
  if (!channel) return false;

  const std::string pageName = "TMP" + t1 + t2 + ".htm";
  const std::string folderName = "TMP" + t1 + t2;
  // The page's address holds both tokens but not this suffix, so a reply that merely echoes the
  // address does not contain the marker.
  const std::string marker = t1 + t2 + "_internal";
  URI folder = m_pRemoteAccess->RemoteRootURI();
  // The folder has to be entered before the page address is derived from it, or the page would
  // land beside the temporary folder.
  if (useTempFolder) folder.ChDir(folderName, true);
  URI page = folder;
  page.ChDir(pageName, false);

  bool madeFolder = false;
  // The page goes first so that the folder is empty when its turn comes. Each removal runs quietly
  // on its own, so a failed one does not stop the other, and only a folder made by this call is
  // removed.
  const auto cleanUp = [&] {
    RunQuietly([&](QVVerIR::NetCallback* callback) { channel->deleteFile(page, callback); });
    if (madeFolder) RunQuietly([&](QVVerIR::NetCallback* callback) { channel->removeFolder(folder, callback); });
  };
  if (useTempFolder) {
    try {
      RunChannelOperation([&](QVVerIR::NetCallback* callback) { channel->makeFolder(folder, callback); });
      madeFolder = true;
    } catch (const VerIRException& e) {
      GetLocalizedString(errorText, u"sitesetup/wizard/warning/foldercreationfailure");
      if (failure) *failure = std::make_unique<VerIRException>(e);
      return false;
    }
  }
  try {
    std::istringstream content("<html><head></head><body>" + marker + "</body></html>");
    RunChannelOperation([&](QVVerIR::NetCallback* callback) { channel->putFile(content, page, 0, callback); });
  } catch (const VerIRException& e) {
    // Only a cancelled upload is handed back as a failure object; the caller sees other upload
    // errors as a plain false. Cleaning up follows in both cases, since part of the page may have
    // arrived.
    if (failure && e.code() == QVVerIR::kNetCancelled) *failure = std::make_unique<VerIRException>(e);
    cleanUp();
    return false;
  }
  bool permissionFailed = false;
  if (setPermissions) {
    try {
      // Readable by the web server, writable only by the site's user.
      if (madeFolder)
        RunChannelOperation(
            [&](QVVerIR::NetCallback* callback) { channel->setPermissions(folder, kFolderMode, callback); });
      RunChannelOperation([&](QVVerIR::NetCallback* callback) { channel->setPermissions(page, kPageMode, callback); });
    } catch (const VerIRException& e) {
      // Failing to set permissions does not end the check. If the page can still be read, the
      // result is true and the warning stays in errorText.
      permissionFailed = true;
      if (e.code() == QVVerIR::kNetAccessDenied || e.code() == QVVerIR::kNetNotImplemented) {
        GetLocalizedString(errorText, u"sitesetup/wizard/warning/chmodpermissionfailure");
        if (failure) *failure = std::make_unique<VerIRException>(e);
      } else {
        GetLocalizedString(errorText, u"sitesetup/wizard/warning/chmodfailure");
      }
    }
  }
  const CString relative(pl::FromUtf8(useTempFolder ? folderName + "/" + pageName : pageName));
  CString readBack;
  const int status = CheckPageAtWebAddress(readBack, relative, CString(pl::FromUtf8(marker)));
  const bool mapped = status == kPageRead;
  if (!mapped) {
    // The order decides which message wins: a controlled site gets its own text whatever the
    // cause, and a permission failure replaces the earlier warning with one that also names the
    // path. The last case fills errorText only if it is empty.
    if (m_Controlled) {
      GetLocalizedString(errorText, u"site/quillorist/cant connect to website");
    } else if (status == kUnreadableAddress) {
      GetLocalizedString(errorText, u"sitesetup/wizard/error/conn/unsupported protocol");
    } else if (permissionFailed) {
      GetLocalizedString(errorText, u"site/quillorist/path does not match or permission problem");
    } else if (errorText.IsEmpty()) {
      GetLocalizedString(errorText, u"site/quillorist/path does not match");
    }
  }
  // Must wait until the page has been read back through the web address.
  cleanUp();
  return mapped;
}

bool CSiteInfo::GuessRemotePath(int budgetSeconds) {
  CRemoteAccess& own = m_RemoteAccess;
  // Guessing is only for FTP and SFTP sites with no remote folder yet, so a folder already set is
  // not overwritten.
  if ((own.m_AccessType != kAccessFTP && own.m_AccessType != kAccessSFTP) || !own.m_RemoteDirectory.IsEmpty())
    return false;
  const char16_t* titleKey = nullptr;
  const char16_t* messageKey = nullptr;
  switch (m_pRemoteAccess->m_AccessType) {
    case kAccessFTP:
      titleKey = u"sitesetup/wizard/status/ftp/guessing path title";
      messageKey = u"sitesetup/wizard/status/ftp/guessing path message";
      break;
    case kAccessSFTP:
      titleKey = u"sitesetup/wizard/status/sftp/guessing path title";
      messageKey = u"sitesetup/wizard/status/sftp/guessing path message";
      break;
    default: return false;
  }
  const std::unique_ptr<SiteProgress> progress = GetSitePrompts().MakeProgress();
  CString text;
  progress->SetText(GetLocalizedString(text, messageKey));
  progress->SetTitle(GetLocalizedString(text, titleKey));
  progress->SetFlags(0);
  GuessLimits limits{progress.get(), std::chrono::steady_clock::now() + std::chrono::seconds(budgetSeconds)};
  // Points at a local object, so it is reset below before that object goes away.
  m_GuessLimits = &limits;
  const int count = static_cast<int>(std::size(WebRootFolderGuesses));
  for (int i = 0; i < count; ++i) {
    progress->SetProgress(i, count);
    // The candidate is tried before the limits are asked, so even a spent budget allows one trial.
    if (TryRemotePathCandidate(CString(WebRootFolderGuesses[i]), true)) break;
    if (limits.Over()) break;
  }
  m_GuessLimits = nullptr;
  // A successful trial leaves its directory set and a failed verification empties it, so the field
  // itself tells the outcome.
  return !m_pRemoteAccess->m_RemoteDirectory.IsEmpty();
}

bool CSiteInfo::TryRemotePathCandidate(const CString& candidate, bool setPermissions) {
  CRemoteAccess& access = *m_pRemoteAccess;
  try {
    if (!GetChannel(false)) return false;
  } catch (const VerIRException&) {
    return false;
  }
  const std::vector<URI> addresses = RemotePathCandidateAddresses(
      access.m_StartURI, URI(pl::ToUtf8(m_RootURL.View())).GetPath(), candidate, access.m_AccessType);
  for (const URI& address : addresses) {
    // Set before verifying, because the upload address is taken from the same remote access
    // object.
    access.m_RemoteDirectory = CString(pl::FromUtf8(address.GetPath()));
    CString errorText;
    if (VerifyRemoteMapping(errorText, setPermissions, false, nullptr)) return true;
    // Asked between addresses as well, since one candidate can stand for several uploads. Without
    // limits, all addresses are tried.
    if (m_GuessLimits && m_GuessLimits->Over()) break;
  }
  access.m_RemoteDirectory.Empty();
  return false;
}
