/*
 * Creates files under names that nothing else holds yet, either in a folder of the user's own or
 * next to a given file. Each name is claimed by creating the file, which is then closed and left
 * empty for the caller to fill or delete. Failures return false, or an empty folder name, and
 * leave the caller's path unchanged.
 */
#include "images/outside/editor_temp_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"

namespace {

constexpr int kSiblingAttempts = 1000;

CString ProgramFormOf(const std::string& native) { return CString(pl::FromNative(native).c_str()); }

}  // namespace

std::string PrivateTempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string folder = (base && *base ? std::string(base) : std::string("/tmp")) + "/quillory-" +
                       std::to_string(static_cast<unsigned long>(getuid()));
  // A folder left from an earlier call is accepted here and examined below.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat info {};
  // Someone else's folder, or a link planted in its place, is never used.
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) return {};
  // A folder open to group or others is narrowed to the owner, or given up if that fails.
  if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return {};
  return folder;
}

bool CreateTempFile(CString& path, const CString& prefix, const CString& suffix) {
  const std::string folder = PrivateTempFolder();
  if (folder.empty()) return false;
  const std::string tail = pl::ToUtf8(std::u16string_view(suffix.GetString()));
  std::string name = folder + "/" + pl::ToUtf8(std::u16string_view(prefix.GetString())) + "XXXXXX" + tail;
  // mkstemps replaces the six X in place and needs the length of the tail to find them.
  const int descriptor = mkstemps(name.data(), static_cast<int>(tail.size()));
  if (descriptor < 0) return false;
  close(descriptor);
  path = ProgramFormOf(name);
  return true;
}

bool CreateFreshSibling(const CString& base, CString& path) {
  std::string native;
  if (pl::ToNative(std::u16string_view(base.GetString()), pl::PathLookup::kCreate, native) != 0) return false;
  for (int n = 0; n <= kSiblingAttempts; ++n) {
    const std::string candidate = native + (n == 0 ? std::string() : std::to_string(n)) + ".TMP";
    // O_EXCL makes the check and the creation one step, so an existing file is never opened. For
    // page.htm the names run page.htm.TMP, page.htm1.TMP, page.htm2.TMP.
    const int descriptor = open(candidate.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor >= 0) {
      close(descriptor);
      path = ProgramFormOf(candidate);
      return true;
    }
    // Only a taken name is worth another number; other errors end the search.
    if (errno != EEXIST) return false;
  }
  return false;
}
