// The per-user and all-users data folders, the online test, the automated
// test marker and the third-party tag specifications of start-up.
#include <vector>

#include "engine/markup/tags/tag_specification_reader.h"
#include "foundation/config/app_folders.h"
#include "foundation/config/config_file.h"
#include "foundation/config/config_overlay.h"
#include "foundation/files/folder_trees.h"
#include "foundation/markup_lexing/config_problem_report.h"
#include "platform/fs/file_ops.h"
#include "platform/shell/shell_folders.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"
#include "shell/app/crash/crash_dump.h"

namespace {

constexpr UINT kDataFolderName = 3070;
constexpr UINT kTagFolderUnreadable = 2166;
constexpr UINT kTagFileSkipped = 2167;

// The shell's folder, without a trailing backslash; empty when the shell
// has none.
CString ShellFolder(int csidl) {
  char16_t buffer[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPath(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return CString();
  CString folder(buffer);
  folder.TrimRight(u'\\');
  return folder;
}

// Asked for with creation: a fresh home may not have its local data folder
// yet, and falling back to the roaming one then would move the user's data
// folder (settings copies, the file cache) once anything makes it.
CString UserApplicationDataFolder() {
  CString folder = ShellFolder(CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE);
  return folder.IsEmpty() ? ShellFolder(CSIDL_APPDATA) : folder;
}

CString ProductSubfolders() {
  CString name;
  name.LoadString(kDataFolderName);
  return CString(u"\\Orvanel\\Quillory 3\\") + name + u"\\";
}

// Keeps the first problem the reader reports, to show it once.
class FirstTagProblem : public IConfigProblemReport {
 public:
  void Report(const char16_t*, std::vector<CString> args) override {
    if (!seen) arguments = std::move(args);
    seen = true;
  }
  bool seen = false;
  std::vector<CString> arguments;
};

}  // namespace

BOOL CorvelApp::GetUserDataFolder(CString& out) {
  if (userDataFolder.IsEmpty()) {
    userDataFolder = UserApplicationDataFolder() + ProductSubfolders();
    if (::GetFileAttributes(userDataFolder) == INVALID_FILE_ATTRIBUTES) CreateFolderPath(userDataFolder);
    // Dumps go to the user's data folder from now on.
    RefreshCrashLogFolder();
    if (isWindowsNT) {
      CString allUsers;
      GetAllUsersDataFolder(allUsers);
    }
  }
  out = userDataFolder;
  return isWindowsNT;
}

// The all-users profile is the common desktop's parent; the shell of this
// system has none, which leaves that part empty as a failure would.
BOOL CorvelApp::GetAllUsersDataFolder(CString& out) {
  if (!allUsersDataFolder.IsEmpty()) {
    out = allUsersDataFolder;
    return isWindowsNT;
  }
  CString profile = ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
  const int profileEnd = profile.ReverseFind(u'\\');
  profile = profileEnd >= 0 ? profile.Left(profileEnd) : CString();
  CString applicationData = UserApplicationDataFolder();
  applicationData = applicationData.Mid(applicationData.ReverseFind(u'\\') + 1);
  allUsersDataFolder = profile + u"\\" + applicationData + ProductSubfolders();
  out = allUsersDataFolder;
  return TRUE;
}

// The platform reports no connection state: the program is online.
BOOL CorvelApp::IsOnline() { return TRUE; }

void CorvelApp::WriteTestFinishedMarker() {
  if (!automatedTest) return;
  const CString path = GetConfigurationSubfolder(u"RUV_output") + u"app_finished";
  // The marker goes to the user's copy of the folder, which the test runner
  // does not make; the program's own folder is never written.
  CString userPath;
  CreateFolderPath(GetUserConfigurationPath(path, userPath, false) ? userPath : path);
  try {
    ConfigFile marker;  // UTF-8
    if (marker.Open(path, CFile::modeCreate | CFile::modeWrite)) {
      marker.Close();
    }
  } catch (...) {
    // A marker that cannot be written leaves the test runner to time out.
  }
}

void CorvelApp::LoadThirdPartyTags(const CString& programFolder) {
  FirstTagProblem problem;
  const int result = ::LoadThirdPartyTags(programFolder + u"Configuration\\ThirdPartyTags\\", &problem);
  if (result == TagSpecificationReader::kReadAll) {
    thirdPartyTagsLoaded = TRUE;
    return;
  }
  CString format;
  format.LoadString(result == TagSpecificationReader::kFolderUnreadable ? kTagFolderUnreadable : kTagFileSkipped);
  CString message;
  const CString first = problem.arguments.size() > 0 ? problem.arguments[0] : CString();
  const CString second = problem.arguments.size() > 1 ? problem.arguments[1] : CString();
  message.Format(format, first.GetString(), second.GetString());
  HWND owner = nullptr;
  ::MessageBox(owner, message, m_pszAppName, MB_OK | MB_ICONEXCLAMATION);
  // The files that could be read still count.
  thirdPartyTagsLoaded = result == TagSpecificationReader::kFilesSkipped;
}
