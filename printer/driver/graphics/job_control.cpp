/*
 * Opens a print job in the spool folder when a document's first page comes and closes it at the
 * document's end. EnsureJobStarted does nothing once the device has a job folder; before that it
 * takes the one-time output instructions, lets OpenJobFolder pick a prepared folder or make a
 * numbered one, and starts the converter only for a folder made here. The folder is chosen and
 * opened under a named mutex, so that concurrent jobs do not pick the same one. EndJob writes the
 * final status before it resets the device.
 */
#include "printer/driver/graphics/job_control.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/base/strings/utf.h"
#include "platform/reg/registry.h"
#include "printer/driver/base/exceptions.h"
#include "printer/driver/base/files.h"
#include "printer/driver/base/folder_scan.h"
#include "printer/driver/base/named_mutex.h"
#include "printer/driver/base/number_text.h"
#include "printer/driver/base/spool_folder.h"
#include "printer/driver/document/device_class.h"
#include "printer/driver/document/job_status.h"

extern char** environ;

using GrendakBase::SharedString;

namespace {

// Counted in decimal but written in hexadecimal: the last folder tried is 10000 = 00002710.
constexpr std::uint32_t kMaxJobNumber = 10000;
// In bytes, not characters. The buffer has 1021 / 2 + 1 = 511 zeroed units; a value of 1020 bytes
// fills 510 of them, so the last still ends a string stored without its terminator.
constexpr DWORD kAppPathLimit = 1021;
// Gives the converter time to come up before the page's drawing goes on.
constexpr auto kConverterStartPause = std::chrono::milliseconds(500);

std::string NativeOf(const SharedString& path) { return pl::ToUtf8(std::u16string(path.View())); }

// The job's folder and the files in it are the user's alone.
void MakePrivate(const SharedString& jobFolder) {
  // The names are appended without a separator, so the job folder must end in a slash. A failed
  // chmod is ignored.
  const std::string folder = NativeOf(jobFolder);
  chmod(folder.c_str(), 0700);
  for (const char* name : {"media.oskl", "_status"}) chmod((folder + name).c_str(), 0600);
}

// The 's' is case-sensitive, and media.oskl marks a folder as taken: "s2" without it qualifies,
// "S3" does not. The length test must come before the first character is read.
bool IsPreparedFolder(const SharedString& spoolFolder, const SharedString& name) {
  if (name.Length() == 0 || name.Text()[0] != u's') return false;
  SharedString media(spoolFolder);
  media.Append(name);
  media.Append(u"/media.oskl");
  return !GrendakBase::FileExists(media);
}

// The first prepared folder of the listing, in the system's order.
bool FindPreparedFolder(const SharedString& spoolFolder, SharedString& jobFolder) {
  GrendakBase::FolderScanOwner scan;
  if (!scan.Open(spoolFolder)) return false;
  SharedString name;
  bool isFolder = false;
  while (scan.Next(name, &isFolder)) {
    if (!isFolder || name.View() == u"." || name.View() == u"..") continue;
    if (!IsPreparedFolder(spoolFolder, name)) continue;
    jobFolder = spoolFolder;
    jobFolder.Append(name);
    jobFolder.Append(u"/");
    return true;
  }
  return false;
}

// The installed converter's command, with quoted runs kept whole.
std::vector<std::string> SplitCommand(const std::string& command) {
  // Quotes switch grouping on and off and are dropped: "/opt/My Converter/run" -q in that form
  // gives two words. Because a quote also begins a word, an empty pair yields an empty argument;
  // an unclosed quote takes in the rest of the line.
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, inWord = false;
  for (char c : command) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

std::string InstalledConverter() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInstallationKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  char16_t buffer[kAppPathLimit / 2 + 1] = {};
  DWORD size = kAppPathLimit, type = 0;
  const LONG error = RegQueryValueExW(key, u"AppPath", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (error != ERROR_SUCCESS || type != REG_SZ) return {};
  return pl::ToUtf8(std::u16string(buffer));
}

}  // namespace

bool EnsureJobStarted(DeviceClass& device) {
  // Later pages leave here, so instruction files written during a job stay for the next document.
  if (device.JobFolder().Length() != 0) return true;
  SharedString location, address;
  if (GrendakBase::ReadNextLocationFile(location, address)) {
    if (location.Length() != 0) device.SaveTo(location);
    if (address.Length() != 0) device.MailTo(address);
  }
  // Both files go before the spool folder is looked up, so a job that then fails to open has used
  // them up too.
  GrendakBase::DeleteNextLocationFile();
  GrendakBase::DeleteNextPaperFile();
  SharedString spoolFolder;
  if (!GrendakBase::GetSpoolFolder(spoolFolder)) return false;
  bool created = false;
  if (!OpenJobFolder(spoolFolder, device, true, created)) return false;
  if (created) LaunchConverterApp(device.JobFolder());
  return true;
}

bool OpenJobFolder(const SharedString& spoolFolder, DeviceClass& device, bool reusePrepared, bool& created) {
  created = false;
  if (device.JobFolder().Length() != 0) return false;
  device.ResetDocument();
  GrendakBase::MakeFolder(spoolFolder);
  // A prepared folder stays free to others until its media.oskl exists, so the lock has to span
  // the search and OpenJob.
  GrendakBase::NamedMutexLock lock(kJobFolderMutex);
  if (!lock.Held()) return false;
  MarkAbandonedJobs(spoolFolder);
  SharedString jobFolder;
  if (!reusePrepared || !FindPreparedFolder(spoolFolder, jobFolder)) {
    if (!CreateNumberedJobFolder(jobFolder, spoolFolder)) return false;
    created = true;
  }
  device.ImageAltRects().clear();
  try {
    device.OpenJob(jobFolder);
  } catch (const GrendakBase::FileNotFoundException&) {
    // The converter follows the job by its status: it learns at once that
    // this one will bring nothing.
    device.FinishDocument(kJobAborted);
    created = false;
    throw;
  }
  HoldJobFolder(jobFolder);
  WriteStatusFile(jobFolder, StatusValue(kJobOpened, 0));
  // Comes after the status is written; a _status file created later would keep its default mode.
  MakePrivate(jobFolder);
  return true;
}

bool CreateNumberedJobFolder(SharedString& jobFolder, const SharedString& spoolFolder) {
  GrendakBase::MakeFolder(spoolFolder);
  for (std::uint32_t n = 1; n <= kMaxJobNumber; ++n) {
    SharedString path(spoolFolder);
    path.Append(GrendakBase::FormatHex(n, 8));
    path = GrendakBase::NormalizeFolderPath(path);
    // MakeFolder succeeds only for a folder that was not there, so making it also claims the
    // number: with 1 and 2 present, n = 3 wins.
    if (GrendakBase::MakeFolder(path)) {
      jobFolder = path;
      return true;
    }
  }
  return false;
}

std::vector<std::string> ConverterArguments(const SharedString& jobFolder) {
  std::vector<std::string> arguments = SplitCommand(InstalledConverter());
  if (arguments.empty()) return arguments;
  if (jobFolder.Length() != 0) {
    arguments.push_back("/attachedto");
    arguments.push_back(NativeOf(jobFolder));
  } else {
    arguments.push_back("/attached");
  }
  return arguments;
}

bool LaunchConverterApp(const SharedString& jobFolder) {
  std::vector<std::string> arguments = ConverterArguments(jobFolder);
  if (arguments.empty()) return false;
  std::vector<char*> argv;
  // These pointers reach into the strings of arguments, which must stay unchanged until the spawn
  // has returned.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  // The error number is the return value, not errno. A command without a slash is searched for in
  // PATH.
  const int error = posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return false;
  // Never waited for by the job; reaped when it ends so that it leaves no
  // zombie behind.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  std::this_thread::sleep_for(kConverterStartPause);
  return true;
}

void EndJob(DeviceClass& device, bool aborted) {
  device.FinishDocument(aborted ? kJobAborted : kJobEnded);
  device.ResetDocumentAndSettings();
}
