/*
 * Keeps a page's notes in memory behind an opaque handle and mirrors each change to disk. Opening
 * works out the notes path, reads the whole file into a map and gives the caller a handle that
 * must go back to CloseNotesFileW. The getters answer from that map without touching the disk.
 * Setting and removing change the map first, save all of it through SaveFile, and restore the
 * earlier map when saving fails, so a refused change leaves no trace in memory.
 */
#include "platform/notes/design_notes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/notes/notes_entry_points.h"
#include "platform/notes/notes_file_format.h"

namespace {

using pl::NoteMap;

constexpr size_t kShortNameLength = 27;
constexpr char kNotesFolder[] = "_notes";
constexpr char kNotesSuffix[] = ".qno";

// What a handle points to: made by the open call, deleted by the close call. The path is settled
// once at opening and may be the shortened form of the name.
struct NotesFile {
  std::string folder;  // native "_notes" folder
  std::string path;    // native notes file, written on change
  NoteMap notes;
};

NotesFile* FileOf(void* handle) { return static_cast<NotesFile*>(handle); }

bool IsUsableKey(const char16_t* key) {
  if (!key || !*key) return false;
  // The terminator needs a place in the buffer of 64, so 63 characters pass and 64 do not.
  return std::char_traits<char16_t>::length(key) < static_cast<size_t>(kNoteKeyBufferSize);
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// Missing and unreadable are kept apart because only a missing file may be started afresh.
enum class ReadOutcome { kRead, kMissing, kUnreadable };

ReadOutcome ReadFile(const std::string& path, NoteMap& notes) {
  std::ifstream in(path, std::ios::binary);
  // A file that fails to open but can be found by stat counts as unreadable, so the create flag
  // cannot lead to it being overwritten.
  if (!in) return Exists(path) ? ReadOutcome::kUnreadable : ReadOutcome::kMissing;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return ReadOutcome::kUnreadable;
  std::optional<NoteMap> read = pl::ReadNotesText(text.str());
  if (!read) return ReadOutcome::kUnreadable;
  // Assigned only after the whole text has parsed; a failure leaves the caller's map untouched.
  notes = std::move(*read);
  return ReadOutcome::kRead;
}

bool WriteAll(int fd, const std::string& data) {
  size_t written = 0;
  while (written < data.size()) {
    // One write may take only part of the data, so the loop goes on from what was taken. An
    // interrupted call is retried; a result of 0 ends in failure rather than looping forever.
    const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

// The new text under a temporary name in the same folder, flushed, then
// renamed over the notes file: readers see the old notes or the new ones.
bool SaveFile(const NotesFile& file) {
  // Process id and counter together keep temporary names apart between processes and between
  // threads, as in "page.htm.qno.tmp812-0"; O_EXCL below refuses a name that is already there.
  static std::atomic<unsigned> counter{0};
  if (::mkdir(file.folder.c_str(), 0777) != 0 && errno != EEXIST) return false;
  const std::string temporary =
      file.path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  const bool ok = WriteAll(fd, pl::WriteNotesText(file.notes)) && ::fsync(fd) == 0;
  // The close comes first in the condition so that it runs whatever happened before. The rename is
  // reached only when writing, flushing and closing all succeeded.
  if (::close(fd) != 0 || !ok || ::rename(temporary.c_str(), file.path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // Flushing the folder makes the rename itself last through a crash. Its result is not checked,
  // since the new notes are already in place under their final name.
  if (const int folder = ::open(file.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

}  // namespace

void* OpenNotesFileWithOpenFlagsW(const char16_t* pagePath, unsigned char create, unsigned char) {
  if (!pagePath || !*pagePath) return nullptr;
  pl::WinPath page;
  // The path must name something inside a folder: a root has no last part to take as the file
  // name.
  if (pl::GetFullPath(pagePath, page) != 0 || page.IsRoot() || page.trailingSeparator) return nullptr;
  const std::u16string name = page.parts.back();
  page.parts.pop_back();
  std::string folder;
  // Only the folder is looked up, so notes can be opened for a page that does not exist itself.
  if (pl::ToNative(page, pl::PathLookup::kExisting, folder) != 0) return nullptr;
  auto file = std::make_unique<NotesFile>();
  file->folder = folder + "/" + kNotesFolder;
  file->path = file->folder + "/" + pl::ToUtf8(name) + kNotesSuffix;
  // The file under the full name wins. The shortened one is used only when it exists, so new notes
  // for a long name go under the full name.
  if (!Exists(file->path) && name.size() > kShortNameLength) {
    const std::string shortPath = file->folder + "/" + pl::ToUtf8(name.substr(0, kShortNameLength)) + kNotesSuffix;
    if (Exists(shortPath)) file->path = shortPath;
  }
  switch (ReadFile(file->path, file->notes)) {
    case ReadOutcome::kRead: break;
    case ReadOutcome::kUnreadable: return nullptr;
    case ReadOutcome::kMissing:
      if (!create) return nullptr;
      // Making the folder now reports a failure at opening. The notes file itself first appears
      // with the first saved change.
      if (::mkdir(file->folder.c_str(), 0777) != 0 && errno != EEXIST) return nullptr;
      break;
  }
  return file.release();
}

// Nothing is left to save here, as each change was written when it was made. A null handle is
// harmless to delete.
void CloseNotesFileW(void* handle) { delete FileOf(handle); }

int SetNoteW(void* handle, const char16_t* key, const char16_t* value) {
  NotesFile* file = FileOf(handle);
  if (!file || !IsUsableKey(key) || !value) return 0;
  const std::u16string name(key);
  // The whole map is copied so that a failed save can put back an overwritten value or drop a
  // newly added key.
  NoteMap before = file->notes;
  file->notes[name] = value;
  if (SaveFile(*file)) return 1;
  file->notes = std::move(before);
  return 0;
}

int RemoveNoteW(void* handle, const char16_t* key) {
  NotesFile* file = FileOf(handle);
  if (!file || !IsUsableKey(key)) return 0;
  auto found = file->notes.find(key);
  // An absent key answers 0 without rewriting the file.
  if (found == file->notes.end()) return 0;
  NoteMap before = file->notes;
  file->notes.erase(found);
  if (SaveFile(*file)) return 1;
  file->notes = std::move(before);
  return 0;
}

int GetNoteLengthW(void* handle, const char16_t* key) {
  NotesFile* file = FileOf(handle);
  if (!file || !IsUsableKey(key)) return -1;
  auto found = file->notes.find(key);
  // An empty value has length 0, which is why absence needs -1.
  return found == file->notes.end() ? -1 : static_cast<int>(found->second.size());
}

int GetNoteW(void* handle, const char16_t* key, char16_t* buffer, int size) {
  NotesFile* file = FileOf(handle);
  if (!file || !IsUsableKey(key) || !buffer || size <= 0) return 0;
  auto found = file->notes.find(key);
  // The terminator needs room too: "draft" wants a size of at least 6. With 5 the call answers 0
  // and leaves the buffer alone.
  if (found == file->notes.end() || found->second.size() >= static_cast<size_t>(size)) return 0;
  found->second.copy(buffer, found->second.size());
  buffer[found->second.size()] = 0;
  return 1;
}

int GetNotesKeyCountW(void* handle) {
  NotesFile* file = FileOf(handle);
  return file ? static_cast<int>(file->notes.size()) : 0;
}

int GetNotesKeysW(void* handle, char16_t (*keys)[64], int count) {
  NotesFile* file = FileOf(handle);
  if (!file || !keys || count < 0) return 0;
  int slot = 0;
  for (const auto& entry : file->notes) {
    if (slot == count) break;
    // Keys written by this library always fit; a longer one read from a
    // file made elsewhere is left out rather than cut.
    if (entry.first.size() >= static_cast<size_t>(kNoteKeyBufferSize)) continue;
    // copy adds no terminator, so the next line does.
    entry.first.copy(keys[slot], entry.first.size());
    keys[slot][entry.first.size()] = 0;
    ++slot;
  }
  // Unfilled slots become empty strings. GetNotesKeyCountW also counts keys too long for a slot,
  // so a caller using that count may find empty slots at the end.
  for (; slot < count; ++slot) keys[slot][0] = 0;
  return 1;
}
