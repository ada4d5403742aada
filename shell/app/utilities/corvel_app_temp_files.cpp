// The application's temporary page files and their clean-up at start and
// exit.
#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string>

#include "foundation/config/app_folders.h"
#include "foundation/config/config_overlay.h"
#include "foundation/files/file_names.h"
#include "foundation/files/folder_trees.h"
#include "platform/fs/native_path.h"
#include "shell/app/corvel_app.h"
#include "shell/app/startup/startup_services.h"

namespace {

// Names tried before giving up; each carries fresh random letters.
constexpr int kTempNameTries = 11;

// Returns twelve characters drawn from 36. The generator is seeded once and lives on between
// calls, so successive names continue one random sequence. The range 0 to 35 is inclusive and
// stops short of the literal's terminating null.
CString RandomTempPart() {
  static std::mt19937_64 generator{std::random_device{}()};
  constexpr char16_t kDigits[] = u"0123456789abcdefghijklmnopqrstuvwxyz";
  std::uniform_int_distribution<int> digit(0, 35);
  CString part;
  for (int i = 0; i < 12; ++i) part += kDigits[digit(generator)];
  return part;
}

// Made only when no file of that name exists, so two callers never share
// one.
bool CreateExclusively(const CString& path) {
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kCreate, native) != 0) return false;
  // O_EXCL with O_CREAT makes the existence test and the creation one step. The empty file stays
  // behind to hold the name after the descriptor is closed.
  const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// A folder beside the user's configuration folder.
CString FolderBesideUserConfiguration(const CString& name) {
  CString userFolder;
  if (!GetUserConfigurationPath(GetAppConfigurationFolder(), userFolder, false)) return CString();
  userFolder.TrimRight(u'\\');
  const int slash = userFolder.ReverseFind(u'\\');
  return slash < 0 ? CString() : userFolder.Left(slash + 1) + name;
}

void DeleteFolderIfThere(const CString& folder) {
  // An empty path is how FolderBesideUserConfiguration reports failure, so nothing is deleted
  // then.
  if (!folder.IsEmpty() && FolderExists(folder)) DeleteFolderTree(folder);
}

}  // namespace

// The extension comes without its dot: "C:\site" and an empty extension give "C:\site\TMP", twelve
// random characters and ".htm". The result is empty when every try fails.
CString CorvelApp::MakeTempPageFile(const CString& folder, const CString& extension) {
  CString base = folder;
  if (base.IsEmpty() || base[base.GetLength() - 1] != u'\\') base += u'\\';
  const CString suffix = extension.IsEmpty() ? CString(u"htm") : extension;
  for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
    const CString path = base + u"TMP" + RandomTempPart() + u"." + suffix;
    // Any failure to create uses up a try, not just a name already taken.
    if (!CreateExclusively(path)) continue;
    AddTempFile(path);
    return path;
  }
  return CString();
}

void CorvelApp::DeleteTempFiles() {
  for (const CString& path : ListTempFiles()) RemoveTempFile(path);
  // OfficeTemp is kept while start-up reports draft or new pages; OLEData below goes regardless.
  if (!Startup().HasDraftOrNewPages()) DeleteFolderIfThere(FolderBesideUserConfiguration(u"OfficeTemp"));
  DeleteFolderIfThere(FolderBesideUserConfiguration(u"OLEData"));
}
