// The battery of FTP checks for a site being set up: it logs in, lists the
// site's folder, makes a test folder, uploads, checks the server's existence
// tests, renames, moves, sets permissions and removes what it made, writing
// each step into a plain-text report. Two channel options depend on the
// server ("FastFileExists", "RenameStyle"); a failed check may flip each
// once, and their values at the end are the battery's finding for the site.
// It drives an FTP channel of its own, on the UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/strings/cstring.h"
#include "platform/net/verir/net_channel.h"
#include "server/diagnose/diagnose_errors.h"

class QVProgress;

// The test file's content.
inline constexpr std::string_view kDiagnoseUploadText = "Upload test for Quillory";

// Run's results: 1 a step failed; 2 a rename in place went silently wrong.
constexpr int kDiagnosePassed = 0;
constexpr int kDiagnoseFailed = 1;
constexpr int kDiagnoseSilentRename = 2;

// Whether the system's sockets are there in the version the battery needs.
// Sockets need no start here, so the check passes unless replaced.
using SocketsVersionCheck = bool (*)();
void SetSocketsVersionCheck(SocketsVersionCheck check);
bool CheckWinsockVersion();

// "qv_diagnose_" and the tick count modulo 36^5 in base 36.
std::string DiagnoseFolderName(uint64_t tickMilliseconds);

class DiagnoseTest {
 public:
  DiagnoseTest();
  virtual ~DiagnoseTest();
  DiagnoseTest(const DiagnoseTest&) = delete;
  DiagnoseTest& operator=(const DiagnoseTest&) = delete;

  void SetConnectionSettings(const CString& host, const CString& port, const CString& user, const CString& password,
                             const CString& remoteFolder, const CString& proxyHost, const CString& proxyPort,
                             const CString& timeout, int useProxy);
  void SetOptions(int passive, int fastFileExists, int alternateRename, int retryAllowed);
  virtual int Run(CString& report, CString& errorText);
  // The report framed as the HTML log; false when the file cannot be
  // written.
  bool WriteLogFile(const CString& path, const CString& report) const;
  void DetectServerType(const CString& connectTranscript, CString& report) const;

  int FastFileExists() const { return fastFileExists; }
  int AlternateRename() const { return alternateRename; }
  const std::string& TestFolder() const { return testFolder; }
  // The address the last run connected to, without its password.
  const QVVerIR::URI& SiteAddress() const { return siteAddress; }
  // Where the battery's progress stood when the last run ended.
  int ProgressPosition() const { return progressPosition; }

 private:
  // A step's outcome: go on, run its retry block again, or end the run
  // with a result.
  static constexpr int kGoOn = -1;
  static constexpr int kRetryBlock = -2;

  void AppendHeader(CString& report) const;
  void BuildSiteAddress();
  void ShowStep(const char16_t* progressKey);
  // Runs one channel operation with a fresh callback and keeps its replies.
  void WithTranscript(const std::function<void(QVVerIR::NetCallback*)>& start);
  // A step's handled error: texts, transcript, clean-up, disconnect.
  int FailStep(DiagnoseStep step, int kind, CString& report, CString& errorText,
               const std::function<void(CString&)>& cleanUp);
  // One channel operation as a step: its success line, or FailStep.
  int TranscribedStep(DiagnoseStep step, CString& report, CString& errorText,
                      const std::function<void(QVVerIR::NetCallback*)>& start,
                      const std::function<void(CString&)>& cleanUp);
  void Disconnect();
  void SendOption(const char* name, const char* value);

  int Login(CString& report, CString& errorText);
  int EnterRemoteFolder(CString& report, CString& errorText);
  int ListSiteFolder(CString& report, CString& errorText);
  int MakeTestFolder(CString& report, CString& errorText);
  int EnterTestFolder(CString& report, CString& errorText);
  int Upload(CString& report, CString& errorText);
  int CheckListing(CString& report, CString& errorText);
  int CheckExistence(CString& report, CString& errorText);
  int CheckState(CString& report, CString& errorText, int& counter);
  int CheckPresent(CString& report, CString& errorText, int& counter);
  int CheckAbsent(CString& report, CString& errorText, int& counter, bool& pending);
  int FailExistence(const char16_t* pair, CString& report, CString& errorText, bool disconnect);
  void FlipFastFileExists(CString& report);
  int RenameInPlace(CString& report, CString& errorText);
  int CheckMoves(CString& report, CString& errorText);
  int MoveToSub(CString& report, CString& errorText, int& counter);
  int MoveToParent(CString& report, CString& errorText, int& counter, bool& pending);
  int MoveFailed(CString& report, CString& errorText, int& counter);
  void FlipRenameStyleAndRebuild(CString& report);
  void SetPermissions(CString& report, CString& errorText);
  int Summary(CString& report);

  bool Exists(const std::string& name);
  void ChangeFolderQuietly(const std::string& name);
  void DeleteTestFile(const std::string& name, CString& report);
  void RemoveTestFolder(const std::string& name, CString& report);
  void CleanUpTestFolder(CString& report);
  void CleanUpAll(CString& report);

  QVVerIR::NetChannel* channel = nullptr;
  CString transcript;
  std::string testFolder;
  std::string subFolder{"sub_diagnose"};
  std::string uploadFile{"upload_test1_reg_.htm"};
  std::string renamedFile{"renamed_test1_reg_.htm"};
  std::string subRenameFile{"rename_test2_sub_.htm"};
  std::string parentRenameFile{"rename_test3_parent_.htm"};
  CString host;
  CString port;
  CString user;
  CString password;
  CString remoteFolder;
  CString proxyHost;
  CString proxyPort;
  CString timeout;
  int useProxy = 0;
  int passive = 0;
  int fastFileExists = 1;
  int alternateRename = 0;
  int retryAllowed = 0;

  QVVerIR::URI siteAddress;
  QVProgress* display = nullptr;
  int progressPosition = 0;
};
