/*
 * Finds and creates the folder where print jobs meet, then reads and deletes two small instruction
 * files in it. NativeSpoolFolder builds the path from the environment, GetSpoolFolder turns it
 * into normalised UTF-16, and the read and delete functions reach their file through
 * SpoolFilePath, so they fail when the folder cannot be had. The path is not cached: a changed
 * environment takes effect on the next call.
 */
#include "printer/driver/base/spool_folder.h"

#include <errno.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/base/strings/utf.h"
#include "printer/driver/base/files.h"
#include "printer/driver/base/number_text.h"

namespace GrendakBase {

namespace {

constexpr char16_t kNextLocationFileName[] = u"_nextlocation";
constexpr char16_t kNextPaperFileName[] = u"_nextpaper";

// The file's path in the spool folder proper; false without one.
bool SpoolFilePath(const char16_t* name, SharedString& path) {
  if (!GetSpoolFolder(path)) return false;
  path.Append(name);
  return true;
}

}  // namespace

std::string NativeSpoolFolder() {
  std::string folder;
  // A relative value is passed over, since it would make the folder depend on the working
  // directory.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
    folder = data;
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    folder = std::string(home) + "/.local/share";
  } else {
    return {};
  }
  struct stat st;
  // Only the last part of the data folder is made here, so its parent must already exist.
  if (stat(folder.c_str(), &st) != 0 && mkdir(folder.c_str(), 0700) != 0) return {};
  for (const char* level : {"/Orvanel", "/Orvanel Skellion", "/Spool"}) {
    folder += level;
    // EEXIST counts as success: the level may be left from an earlier run or made by another
    // process at the same moment.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  }
  // The jobs of every program the user prints from meet here: nobody else's.
  chmod(folder.c_str(), 0700);
  return folder;
}

bool GetSpoolFolder(SharedString& path) {
  const std::string native = NativeSpoolFolder();
  if (native.empty()) {
    path.Clear();
    return false;
  }
  path = NormalizeFolderPath(SharedString(pl::FromUtf8(native).c_str()));
  return true;
}

bool AppendSpoolFolder(SharedString& path, const char16_t* name) {
  path.Append(name);
  path = NormalizeFolderPath(path);
  return IsFolder(path) || MakeFolder(path);
}

bool ReadNextLocationFile(SharedString& location, SharedString& address) {
  SharedString path;
  if (!SpoolFilePath(kNextLocationFileName, path) || !FileExists(path)) return false;
  SharedString lines[2];
  const int read = ReadLines(path, 2, lines);
  if (read < 1) return false;
  location = lines[0];
  // With one line read the address is emptied, so a caller's earlier value does not linger.
  address = read > 1 ? lines[1] : SharedString();
  return true;
}

bool ReadNextPaperFile(std::uint32_t& orientation, std::uint32_t& paperId, std::uint32_t& width,
                       std::uint32_t& height) {
  SharedString path;
  if (!SpoolFilePath(kNextPaperFileName, path) || !FileExists(path)) return false;
  SharedString lines[4];
  if (ReadLines(path, 4, lines) != 4) return false;
  // Parsed into local values first, so a bad third line leaves all four outputs untouched.
  std::uint32_t values[4] = {};
  for (int i = 0; i < 4; ++i) {
    if (!ParseUnsigned(lines[i].Text(), values[i])) return false;
  }
  orientation = values[0];
  paperId = values[1];
  width = values[2];
  height = values[3];
  return true;
}

bool DeleteNextLocationFile() {
  SharedString path;
  return SpoolFilePath(kNextLocationFileName, path) && DeleteIfExists(path);
}

bool DeleteNextPaperFile() {
  SharedString path;
  return SpoolFilePath(kNextPaperFileName, path) && DeleteIfExists(path);
}

}  // namespace GrendakBase
