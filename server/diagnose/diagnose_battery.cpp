/*
 * Runs a fixed sequence of FTP operations against one server and appends the outcomes to a text
 * report. Run builds the address and the header, then calls the step methods in order until one
 * returns something other than kGoOn; later steps depend on the folder and file that earlier ones
 * left on the server. The steps share the channel, the last transcript and the progress display.
 * Many of them go through TranscribedStep, which waits for one operation and turns a
 * VerIRException into report text, clean-up and a disconnect. SetConnectionSettings has to come
 * before Run; without SetOptions the class defaults apply.
 */
#include "server/diagnose/diagnose_battery.h"

#include <sstream>
#include <utility>
#include <vector>

#include "SiteFTP/definitions/channel_upload.h"
#include "platform/base/strings/utf.h"
#include "platform/base/time/clock.h"
#include "platform/net/verir/net_channel_factory.h"
#include "platform/net/verir/verir_exception.h"
#include "platform/win/windows/dispatch_waiting.h"
#include "server/diagnose/diagnose_callback.h"
#include "server/diagnose/diagnose_report.h"
#include "server/diagnose/server_type.h"
#include "shell/dialogs/progress/progress.h"

using QVVerIR::NetCallback;
using QVVerIR::NetDirEntry;
using QVVerIR::NetOptions;
using QVVerIR::URI;
using QVVerIR::VerIRException;

namespace {

constexpr uint64_t kDiagnoseNameRange = 60466176;  // 36 to the power 5
constexpr int kDiagnoseStepTotal = 14;

bool DiagnoseSocketsPresent() { return true; }

SocketsVersionCheck& DiagnoseSocketsCheck() {
  // A function-local static is initialized on first use, so a replacement can be set at any time,
  // even during static initialization.
  static SocketsVersionCheck check = &DiagnoseSocketsPresent;
  return check;
}

std::string DiagnoseUtf8(const CString& text) { return pl::ToUtf8(text.View()); }

}  // namespace

void SetSocketsVersionCheck(SocketsVersionCheck check) {
  // Null puts the default check back, so CheckWinsockVersion has a function to call whatever is
  // passed here.
  DiagnoseSocketsCheck() = check ? check : &DiagnoseSocketsPresent;
}

bool CheckWinsockVersion() { return DiagnoseSocketsCheck()(); }

std::string DiagnoseFolderName(uint64_t tickMilliseconds) {
  // The remainder is at most 60466175, written zzzzz, so the name gets five digits at most. Ticks
  // a multiple of 60466176 ms apart, about 16.8 hours, give the same name.
  uint64_t rest = tickMilliseconds % kDiagnoseNameRange;
  std::string digits;
  // Digits come out lowest first and go in at the front: 100 gives 28, an s, then 2, so the result
  // is 2s. Testing at the end of the loop makes a remainder of 0 yield "0" and not an empty
  // suffix.
  do {
    const int digit = static_cast<int>(rest % 36);
    digits.insert(digits.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10));
    rest /= 36;
  } while (rest);
  return DiagnoseUtf8(pl::Format(u"qv_diagnose_%s", CString(pl::FromUtf8(digits))));
}

// The folder name is settled here and not in Run, so TestFolder can be read beforehand and
// repeated runs of one object use the same name.
DiagnoseTest::DiagnoseTest()
    : channel(QVVerIR::NetChannelFactory::createNetChannel("NetIOFTP")),
      testFolder(DiagnoseFolderName(pl::Clock::TickMilliseconds())) {}

DiagnoseTest::~DiagnoseTest() {
  // Disconnect catches VerIRException itself, which matters here because an exception leaving a
  // destructor ends the program.
  Disconnect();
  if (channel) channel->destroy();
}

void DiagnoseTest::SetConnectionSettings(const CString& host_, const CString& port_, const CString& user_,
                                         const CString& password_, const CString& remoteFolder_,
                                         const CString& proxyHost_, const CString& proxyPort_, const CString& timeout_,
                                         int useProxy_) {
  host = host_;
  port = port_;
  user = user_;
  password = password_;
  remoteFolder = remoteFolder_;
  proxyHost = proxyHost_;
  proxyPort = proxyPort_;
  timeout = timeout_;
  useProxy = useProxy_;
}

void DiagnoseTest::SetOptions(int passive_, int fastFileExists_, int alternateRename_, int retryAllowed_) {
  passive = passive_;
  fastFileExists = fastFileExists_;
  alternateRename = alternateRename_;
  retryAllowed = retryAllowed_;
}

void DiagnoseTest::DetectServerType(const CString& connectTranscript, CString& report) const {
  DetectServerTypeInto(connectTranscript, report);
}

int DiagnoseTest::Run(CString& report, CString& errorText) {
  // This return comes before any progress or network work, so progressPosition keeps the value it
  // had.
  if (!CheckWinsockVersion()) {
    errorText = u"winsock wrong version";
    report = errorText;
    return kDiagnoseFailed;
  }
  QVProgress silent;
  silent.SetSilent(true);
  QVProgress shown;
  shown.SetTitle(CheckerText(u"sitesetup/ftpchecker/status/title"), false);
  shown.SetProgress(0, kDiagnoseStepTotal, false);
  display = &shown;
  BuildSiteAddress();
  report.Empty();
  AppendHeader(report);
  using Step = int (DiagnoseTest::*)(CString&, CString&);
  // The order is a chain of dependencies: the test folder is made before it is entered, and it is
  // the current folder when Upload writes into it. CheckListing then expects to find just that
  // upload.
  const Step steps[] = {&DiagnoseTest::Login,          &DiagnoseTest::EnterRemoteFolder, &DiagnoseTest::ListSiteFolder,
                        &DiagnoseTest::MakeTestFolder, &DiagnoseTest::EnterTestFolder,   &DiagnoseTest::Upload,
                        &DiagnoseTest::CheckListing,   &DiagnoseTest::CheckExistence,    &DiagnoseTest::RenameInPlace,
                        &DiagnoseTest::CheckMoves};
  int result = kGoOn;
  for (const Step step : steps) {
    result = (this->*step)(report, errorText);
    // The step's value becomes Run's result unchanged, which is how kDiagnoseSilentRename reaches
    // the caller as well as kDiagnoseFailed.
    if (result != kGoOn) break;
  }
  // SetPermissions returns nothing, so refused permissions cannot fail the run. Summary alone
  // decides the result from here.
  if (result == kGoOn) {
    SetPermissions(report, errorText);
    result = Summary(report);
  }
  progressPosition = shown.Position();
  // The pointer refers to a local of this function and must not outlive it. ShowStep treats null
  // as having no display.
  display = nullptr;
  return result;
}

void DiagnoseTest::BuildSiteAddress() {
  const bool viaProxy = useProxy != 0;
  const CString& server = viaProxy ? proxyHost : host;
  const CString& serverPort = viaProxy ? proxyPort : port;
  std::string text = "ftp://" + URI::Escape(DiagnoseUtf8(server), "");
  if (!serverPort.IsEmpty()) text += ":" + DiagnoseUtf8(serverPort);
  siteAddress = URI(text + "/");
  std::string name = DiagnoseUtf8(user);
  if (viaProxy) {
    name += "@" + DiagnoseUtf8(host);
    if (!port.IsEmpty()) name += ":" + DiagnoseUtf8(port);
  }
  siteAddress.SetUser(name);
  siteAddress.SetPassword(DiagnoseUtf8(password));
}

// The header echoes the settings, user name included, but the password is left out and must stay
// out, since the report is meant to be read.
void DiagnoseTest::AppendHeader(CString& report) const {
  report += CheckerReportText(u"report/date");
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  AppendTimeStampOf(report, local);
  const std::pair<const char16_t*, const CString*> lines[] = {
      {u"report/host", &host}, {u"report/port", &port}, {u"report/id", &user}, {u"report/path", &remoteFolder}};
  for (const auto& [key, value] : lines) report += CheckerReportText(key) + *value + u"\r\n";
  // Only the value 1 counts as on. Login makes the same comparison when it sets the channel
  // options, so header and channel agree.
  report += CheckerReportText(u"report/pasv") + (passive == 1 ? u"true" : u"false") + u"\r\n";
  if (useProxy) {
    report += CheckerReportText(u"report/proxy_host") + proxyHost + u"\r\n";
    report += CheckerReportText(u"report/proxy_port") + proxyPort + u"\r\n";
  } else {
    report += CheckerReportText(u"report/proxy_no");
  }
  report += CheckerReportText(u"report/alt_rename") + (alternateRename == 1 ? u"yes" : u"no") + u"\r\n";
  report += CheckerReportText(u"report/optimized") + (fastFileExists == 1 ? u"yes" : u"no") + u"\r\n";
  report += CheckerReportText(u"report/result_header") + u"\r\n";
}

void DiagnoseTest::ShowStep(const char16_t* progressKey) {
  if (progressKey && display) {
    display->SetText(CheckerText(CString(u"sitesetup/ftpchecker/progress/") + progressKey), false);
    display->Step(true);
  }
  // Runs even without a key or display, so that windows keep reacting between the blocking
  // operations.
  DispatchWaitingMessages();
}

void DiagnoseTest::WithTranscript(const std::function<void(NetCallback*)>& start) {
  MyCallback callback;
  start(&callback);
  callback.WaitUntilDone();
  // The replies are saved before finishOperation because a failed operation can throw there, and
  // the handlers then print this transcript.
  transcript = AnsiBytesToText(callback.Transcript());
  channel->finishOperation();
}

int DiagnoseTest::FailStep(DiagnoseStep step, int kind, CString& report, CString& errorText,
                           const std::function<void(CString&)>& cleanUp) {
  AppendClassifiedFailure(step, kind, report, errorText);
  // The transcript is written before the clean-up, whose own operations could replace it. The
  // clean-up in turn precedes Disconnect because it still needs the connection.
  AppendTranscript(report, transcript);
  if (cleanUp) cleanUp(report);
  Disconnect();
  return kDiagnoseFailed;
}

int DiagnoseTest::TranscribedStep(DiagnoseStep step, CString& report, CString& errorText,
                                  const std::function<void(NetCallback*)>& start,
                                  const std::function<void(CString&)>& cleanUp) {
  try {
    WithTranscript(start);
  } catch (const VerIRException& failure) {
    return FailStep(step, failure.code(), report, errorText, cleanUp);
  }
  AppendSuccessLine(report);
  return kGoOn;
}

void DiagnoseTest::Disconnect() {
  try {
    if (channel) channel->disconnect(nullptr);
  } catch (const VerIRException&) {
    // Closing what may not be open.
  }
}

void DiagnoseTest::SendOption(const char* name, const char* value) { channel->setOptions({{name, value}}); }

int DiagnoseTest::Login(CString& report, CString& errorText) {
  ShowStep(u"test connection");
  CString connectTranscript;
  try {
    NetOptions options = channel->getOptions();
    const std::string seconds = DiagnoseUtf8(timeout);
    // The options are read, changed and written back as a set: names not matched here keep the
    // channel's values, and a name the channel does not list is not added.
    for (auto& [name, value] : options) {
      if (name == "DirListUTC") value = "false";
      if (name == "OpTOut" || name == "CnTOut") value = seconds;
      if (name == "IsPASV") value = passive == 1 ? "true" : "false";
      if (name == "RenameStyle") value = alternateRename == 1 ? "style2" : "style1";
      if (name == "FastFileExists") value = fastFileExists == 1 ? "yes" : "no";
    }
    channel->setOptions(options);
    if (!siteAddress.IsDirectory()) siteAddress.SetPath(siteAddress.GetPath() + "/");
    Disconnect();
    const URI address = siteAddress;
    MyCallback callback;
    channel->connect(address, &callback);
    callback.WaitUntilDone();
    connectTranscript = AnsiBytesToText(callback.Transcript());
    // Detection comes before finishOperation so that a refused login still gets its server line.
    // For the same reason the login label is written afterwards, separately on the failing and the
    // succeeding path.
    DetectServerType(connectTranscript, report);
    channel->finishOperation();
  } catch (const VerIRException& failure) {
    report += CheckerReportText(u"report/login");
    AppendClassifiedFailure(DiagnoseStep::kLogin, failure.code(), report, errorText);
    AppendTranscript(report, connectTranscript);
    Disconnect();
    return kDiagnoseFailed;
  }
  report += u"\r\n" + CheckerReportText(u"report/login");
  AppendSuccessLine(report);
  return kGoOn;
}

int DiagnoseTest::EnterRemoteFolder(CString& report, CString& errorText) {
  // Without a remote folder the step is passed over before ShowStep, so a full run ends one
  // progress step lower and the test folder is made in the login folder.
  if (remoteFolder.IsEmpty()) return kGoOn;
  ShowStep(u"test change dir");
  report += CheckerReportText(u"report/workingdir") + u"  " + remoteFolder + u"  ";
  const URI folder(URI::Escape(DiagnoseUtf8(remoteFolder)));
  return TranscribedStep(
      DiagnoseStep::kWorkingDir, report, errorText,
      [&](NetCallback* callback) { channel->changeFolder(folder, callback); }, nullptr);
}

int DiagnoseTest::ListSiteFolder(CString& report, CString& errorText) {
  ShowStep(u"test get dir");
  report += CheckerReportText(u"report/dirlist");
  const URI address = siteAddress;
  // The entries are not looked at; the step asks only whether the listing succeeds.
  std::vector<NetDirEntry> entries;
  return TranscribedStep(
      DiagnoseStep::kDirList, report, errorText,
      [&](NetCallback* callback) { channel->listFolder(address, entries, 1, callback); }, nullptr);
}

int DiagnoseTest::MakeTestFolder(CString& report, CString& errorText) {
  ShowStep(u"test make dir");
  report += CheckerReportText(u"report/mkdir");
  // No clean-up is passed: if making the folder fails because the name is taken, that folder
  // belongs to someone else and must be kept.
  return TranscribedStep(
      DiagnoseStep::kMakeDir, report, errorText,
      [&](NetCallback* callback) { channel->makeFolder(URI(testFolder), callback); }, nullptr);
}

int DiagnoseTest::EnterTestFolder(CString& report, CString& errorText) {
  ShowStep(u"test change dir");
  report += CheckerReportText(u"report/chdir");
  // When entering fails, the current folder is still the parent, so the clean-up can remove the
  // test folder by name without moving first.
  return TranscribedStep(
      DiagnoseStep::kChangeDir, report, errorText,
      [&](NetCallback* callback) { channel->changeFolder(URI(testFolder), callback); },
      [this](CString& log) { RemoveTestFolder(testFolder, log); });
}

int DiagnoseTest::Upload(CString& report, CString& errorText) {
  ShowStep(u"test file upload");
  report += CheckerReportText(u"report/put");
  // The stream must live until the transfer ends. It does, because TranscribedStep waits for the
  // operation before returning.
  std::istringstream content{std::string(kDiagnoseUploadText)};
  // The test folder is new: a file already there under the test's name is
  // not the test's to overwrite. The callback tells how the write went.
  return TranscribedStep(
      DiagnoseStep::kPut, report, errorText,
      [&](NetCallback* callback) {
        PutStreamOnChannel(*channel, content, URI(uploadFile), callback, QVVerIR::kNetPutExclusive);
      },
      [this](CString& log) {
        // The upload runs inside the test folder, so the clean-up steps out to the parent before
        // removing it by name.
        ChangeFolderQuietly("..");
        RemoveTestFolder(testFolder, log);
      });
}

int DiagnoseTest::CheckListing(CString& report, CString& errorText) {
  ShowStep(u"test file exists");
  report += CheckerReportText(u"report/fallback");
  try {
    std::vector<NetDirEntry> entries;
    WithTranscript([&](NetCallback* callback) { channel->listFolder(URI("."), entries, 1, callback); });
    // Each entry with the upload's name adds a success line, and the first entry with another name
    // fails the step. Listing the upload and then stranger.htm therefore reports success followed
    // by failure; an empty listing passes with no line at all.
    for (const NetDirEntry& entry : entries) {
      if (entry.name == uploadFile) {
        AppendSuccessLine(report);
        continue;
      }
      AppendPairFailure(u"ids_fallback_failed", report, errorText, transcript);
      CleanUpTestFolder(report);
      return kDiagnoseFailed;
    }
  } catch (const VerIRException& failure) {
    // A listing that throws is not classified by step: the report gets the description of the
    // error code, and the error text gets the general unknown message.
    CString line;
    DescribeVerIRError(failure.code(), line);
    report += line;
    errorText += CheckerReportText(u"report/unknown");
    AppendTranscript(report, transcript);
    CleanUpTestFolder(report);
    Disconnect();
    return kDiagnoseFailed;
  }
  return kGoOn;
}
