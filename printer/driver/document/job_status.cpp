#include "printer/driver/document/job_status.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "platform/base/strings/utf.h"
#include "printer/driver/base/files.h"
#include "printer/driver/base/named_mutex.h"
#include "printer/driver/base/number_text.h"

namespace {

std::string NativeOf(const GrendakBase::SharedString& path) { return pl::ToUtf8(std::u16string(path.View())); }

// The folders of this process's open jobs, each with the locked descriptor
// that holds it; none is passed on to a program the job starts.
struct HeldFolders {
  std::mutex mutex;
  std::map<std::string, int> descriptors;
};
// An object of the driver's own: the driver is unloaded after each job.
HeldFolders& Held() {
  static HeldFolders held;
  return held;
}

// A descriptor of the folder holding its lock, or -1 when another holds it.
int LockFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  ::close(fd);
  return -1;
}

void ReleaseJobFolder(const std::string& folder) {
  HeldFolders& held = Held();
  const std::lock_guard lock(held.mutex);
  const auto found = held.descriptors.find(folder);
  if (found == held.descriptors.end()) return;
  ::close(found->second);
  held.descriptors.erase(found);
}

}  // namespace

void WriteStatusFile(const GrendakBase::SharedString& jobFolder, std::uint32_t value) {
  if (jobFolder.Length() == 0) return;
  GrendakBase::SharedString path(jobFolder);
  path.Append(u"_status");
  {
    const GrendakBase::NamedMutexLock lock(kStatusFileMutex);
    GrendakBase::WriteTextFileUtf8(path, GrendakBase::FormatUnsigned(value).Text());
  }
  const std::uint32_t state = value % 65536;
  if (state == kJobEnded || state == kJobAborted) ReleaseJobFolder(NativeOf(jobFolder));
}

void HoldJobFolder(const GrendakBase::SharedString& jobFolder) {
  const std::string folder = NativeOf(jobFolder);
  const int fd = LockFolder(folder);
  if (fd < 0) return;
  HeldFolders& held = Held();
  const std::lock_guard lock(held.mutex);
  if (!held.descriptors.emplace(folder, fd).second) ::close(fd);
}

void MarkAbandonedJobs(const GrendakBase::SharedString& spoolFolder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(NativeOf(spoolFolder), error)) {
    // Numbered job folders only, and a status that is a file (a reader may
    // follow a job through a pipe).
    const std::string name = entry.path().filename().string();
    if (name.size() != 8 || name.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) continue;
    if (!entry.is_directory(error) || !std::filesystem::is_regular_file(entry.path() / "_status", error)) continue;
    std::ifstream in(entry.path() / "_status");
    unsigned long long value = 0;
    if (!(in >> value)) continue;
    const std::uint32_t state = static_cast<std::uint32_t>(value % 65536);
    if (state != kJobOpened && state != kJobPageStarted) continue;
    const std::string folder = entry.path().string() + "/";
    {
      const std::lock_guard lock(Held().mutex);
      if (Held().descriptors.count(folder)) continue;
    }
    const int fd = LockFolder(folder);
    if (fd < 0) continue;
    WriteStatusFile(GrendakBase::SharedString(pl::FromUtf8(folder).c_str()), kJobAborted);
    ::close(fd);
  }
}
