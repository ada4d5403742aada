/*
 * Stands between callers and the bound notes library, with one shared state for the mode, an entry
 * per page and the set of pages whose file is open. A page known to have no file is answered at
 * once; otherwise, in a caching mode, the first read loads the whole note map and later reads come
 * from it. Writes go to the library first, and AfterChange then brings the loaded map in line.
 * QVNotesCache sets the mode for a scope and closes files or clears entries as scopes begin and
 * end.
 */
#include "SiteFTP/transfer/notes_cache.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "foundation/files/file_names.h"
#include "platform/notes/notes_entry_points.h"

namespace {

using NoteMap = std::map<std::u16string, std::u16string>;

constexpr int kShortNameLength = 27;

struct NotesCacheState {
  int mode = NotesCacheOff;
  std::map<std::u16string, NotesCacheEntry> entries;
  // Keys of the entries that hold a handle. NotesCacheOpenFile adds to it and NotesCacheCloseFile
  // removes, so closing everything need not walk all pages.
  std::set<std::u16string> open;
};

NotesCacheState& Cache() {
  static NotesCacheState state;
  return state;
}

std::u16string KeyOf(const CString& path) { return std::u16string(path.View()); }

// The pointer stays good while other pages are added, since map nodes do not move, but not past an
// erase of this page or a clear.
NotesCacheEntry* Find(const CString& path) {
  auto& entries = Cache().entries;
  auto found = entries.find(KeyOf(path));
  return found == entries.end() ? nullptr : &found->second;
}

// The library's key buffer holds 63 characters and the terminator; a longer
// key would be cut into another key, so it is refused.
bool FitsKeyBuffer(const CString& key, char16_t (&buffer)[kNoteKeyBufferSize]) {
  if (key.IsEmpty() || key.GetLength() >= kNoteKeyBufferSize) return false;
  key.View().copy(buffer, key.GetLength());
  buffer[key.GetLength()] = 0;
  return true;
}

// Whether "_notes\<name>.qno" (or, for a long name, its 27-character form)
// exists beside the page; nothing to say for a path without a folder.
enum class NotesOnDisk { kUnknown, kPresent, kAbsent };

NotesOnDisk ProbeNotesFile(const CString& path) {
  const int slash = path.ReverseFind(u'\\');
  if (slash < 0) return NotesOnDisk::kUnknown;
  const CString folder = path.Left(slash + 1) + CString(u"_notes\\");
  const CString name = path.Mid(slash + 1);
  if (FileExists((folder + name + CString(u".qno")).GetString())) return NotesOnDisk::kPresent;
  // The length includes the extension: a 28-character name is tried in full first, then cut to its
  // first 27 characters with .qno added.
  if (name.GetLength() > kShortNameLength &&
      FileExists((folder + name.Left(kShortNameLength) + CString(u".qno")).GetString()))
    return NotesOnDisk::kPresent;
  return NotesOnDisk::kAbsent;
}

void Drop(const std::u16string& path) {
  // Closed before the erase, because the handle is kept in the entry and would be lost with it.
  NotesCacheCloseFile(CString(path));
  Cache().entries.erase(path);
}

// Reads one note straight from the library (mode 0).
bool ReadOneNote(void* handle, const char16_t* key, CString& value) {
  const NotesLibraryEntryPoints& library = BoundNotesLibrary();
  if (!library.GetNoteLengthW || !library.GetNoteW) return false;
  // A negative length means there is no note to read. A length of 5 gives a buffer of 6, the last
  // place being for the terminator, and the value takes the first 5 characters.
  const int length = library.GetNoteLengthW(handle, key);
  if (length < 0) return false;
  std::u16string buffer(static_cast<size_t>(length) + 1, u'\0');
  if (!library.GetNoteW(handle, key, buffer.data(), length + 1)) {
    value.Empty();
    return false;
  }
  value = CString(std::u16string_view(buffer.data(), static_cast<size_t>(length)));
  return true;
}

// After a write or removal in a caching mode: keep the loaded copy true,
// or forget it when the library refused.
void AfterChange(const CString& path, bool succeeded, const std::u16string& key, const CString* value) {
  if (Cache().mode == NotesCacheOff) return;
  if (!succeeded) {
    NotesCacheForgetFile(path);
    return;
  }
  NotesCacheEntry* entry = Find(path);
  // An entry that is not loaded is left alone: one note would not make its map complete, and the
  // next load reads the change from the file anyway.
  if (!entry || !entry->loaded) return;
  if (value)
    entry->notes[key] = std::u16string(value->View());
  else
    entry->notes.erase(key);
}

}  // namespace

int NotesCacheCurrentMode() { return Cache().mode; }

const NotesCacheEntry* NotesCacheFind(const CString& path) { return Find(path); }

void* NotesCacheOpenFile(const CString& path, bool create) {
  NotesCacheState& cache = Cache();
  // A create request passes over this shortcut, since it is the way a page recorded as having no
  // file gets one.
  if (!create) {
    if (const NotesCacheEntry* known = Find(path); known && known->probed && !known->exists) return nullptr;
  }
  NotesCacheEntry& entry = cache.entries[KeyOf(path)];
  if (entry.handle) return entry.handle;
  NotesOnDisk onDisk = NotesOnDisk::kUnknown;
  // Looking on disk first spares the library call for a page without notes, and the answer is kept
  // in the entry. A path without a folder gives kUnknown and falls through to the library.
  if (!create && !entry.probed) {
    onDisk = ProbeNotesFile(path);
    if (onDisk == NotesOnDisk::kAbsent) {
      entry.probed = true;
      entry.exists = false;
      return nullptr;
    }
  }
  const NotesLibraryEntryPoints& library = BoundNotesLibrary();
  void* handle =
      library.OpenNotesFileWithOpenFlagsW ? library.OpenNotesFileWithOpenFlagsW(path.GetString(), create, 0) : nullptr;
  entry.handle = handle;
  // A failed open is remembered as no file, so later reads return at once until a create request
  // succeeds or the entry is dropped.
  entry.exists = handle != nullptr;
  entry.probed = true;
  if (handle) {
    cache.open.insert(KeyOf(path));
    entry.unreadable = false;
  } else if (library.OpenNotesFileWithOpenFlagsW) {
    // A create request, or an entry settled by an earlier call, has not looked on disk in this
    // call, so it does so now. Only a file that is present and still fails to open counts as
    // unreadable.
    if (onDisk == NotesOnDisk::kUnknown) onDisk = ProbeNotesFile(path);
    entry.unreadable = onDisk == NotesOnDisk::kPresent;
  }
  return handle;
}

void NotesCacheCloseFile(const CString& path) {
  NotesCacheEntry* entry = Find(path);
  if (!entry || !entry->handle) return;
  Cache().open.erase(KeyOf(path));
  if (const auto close = BoundNotesLibrary().CloseNotesFileW) close(entry->handle);
  // Only the handle goes; loaded notes and the known existence of the file stay for later reads.
  entry->handle = nullptr;
}

void NotesCacheCloseAll() {
  // Each close erases its key from this set, so the loop takes the first key again until none is
  // left. It ends because every key here belongs to an entry with a handle, a rule that Drop and
  // NotesCacheClear keep by closing before they erase.
  auto& open = Cache().open;
  while (!open.empty()) NotesCacheCloseFile(CString(*open.begin()));
}

void NotesCacheClear() {
  NotesCacheCloseAll();
  Cache().entries.clear();
}

bool NotesCacheReadAll(const CString& path, NoteMap& notes) {
  NotesCacheState& cache = Cache();
  // Puts the mode back on every way out of the block, the early return included.
  struct ModeRestore {
    int saved;
    ~ModeRestore() { Cache().mode = saved; }
  };
  bool result = true;
  {
    ModeRestore restore{std::exchange(cache.mode, static_cast<int>(NotesCacheKeepOpen))};
    void* handle = NotesCacheOpenFile(path, false);
    if (!handle) return false;
    const NotesLibraryEntryPoints& library = BoundNotesLibrary();
    const int count = library.GetNotesKeyCountW ? library.GetNotesKeyCountW(handle) : 0;
    if (count >= 1) {
      auto keys = std::make_unique<char16_t[][kNoteKeyBufferSize]>(static_cast<size_t>(count));
      if (!library.GetNotesKeysW || !library.GetNotesKeysW(handle, keys.get(), count)) {
        result = false;
      } else {
        for (int i = 0; i < count; ++i) {
          char16_t* slot = keys[i];
          // Forces an end on each key, so that reading it as a string cannot run into the next
          // slot.
          slot[kNoteKeyBufferSize - 1] = 0;
          CString value;
          // One note that fails makes the whole result false, but the remaining notes are still
          // gathered.
          if (ReadOneNote(handle, slot, value))
            notes[std::u16string(slot)] = std::u16string(value.View());
          else
            result = false;
        }
      }
    }
  }
  // The caller's mode is back by now, so the file stays open only if the caller itself is in
  // keep-open mode.
  if (cache.mode != NotesCacheKeepOpen) NotesCacheCloseFile(path);
  return result;
}

bool NotesCacheGetNote(const CString& path, const CString& key, CString& value) {
  char16_t keyBuffer[kNoteKeyBufferSize];
  if (!FitsKeyBuffer(key, keyBuffer)) return false;
  NotesCacheState& cache = Cache();
  // With caching off, each read opens the file, fetches one note and closes it again. What was
  // learned of the file's existence still stays in the entry.
  if (cache.mode == NotesCacheOff) {
    void* handle = NotesCacheOpenFile(path, false);
    if (!handle) return false;
    const bool found = ReadOneNote(handle, keyBuffer, value);
    NotesCacheCloseFile(path);
    return found;
  }
  if (const NotesCacheEntry* known = Find(path); known && known->probed && !known->exists) return false;
  NotesCacheEntry* entry = &cache.entries[KeyOf(path)];
  if (!entry->loaded) {
    // On failure the entry stays unloaded, so no lookup is made here in a half-filled map.
    if (!NotesCacheReadAll(path, entry->notes)) return false;
    entry = &cache.entries[KeyOf(path)];
    // A file without keys also ends up loaded, with an empty map, so further requests for it do
    // not open the file again.
    entry->probed = entry->exists = entry->loaded = true;
  }
  auto found = entry->notes.find(keyBuffer);
  if (found == entry->notes.end()) return false;
  value = CString(found->second);
  return true;
}

bool NotesCacheSetNote(const CString& path, const CString& key, const CString& value) {
  char16_t keyBuffer[kNoteKeyBufferSize];
  if (!FitsKeyBuffer(key, keyBuffer)) return false;
  void* handle = NotesCacheOpenFile(path, true);
  if (!handle) return false;
  const auto set = BoundNotesLibrary().SetNoteW;
  const bool written = set && set(handle, keyBuffer, value.GetString());
  if (Cache().mode != NotesCacheKeepOpen) NotesCacheCloseFile(path);
  AfterChange(path, written, keyBuffer, &value);
  return written;
}

bool NotesCacheRemoveNote(const CString& path, const CString& key) {
  char16_t keyBuffer[kNoteKeyBufferSize];
  if (!FitsKeyBuffer(key, keyBuffer)) return false;
  // Opened without create, so removing a note from a page that has no notes file returns false and
  // makes no file.
  void* handle = NotesCacheOpenFile(path, false);
  if (!handle) return false;
  const auto remove = BoundNotesLibrary().RemoveNoteW;
  const bool removed = remove && remove(handle, keyBuffer);
  if (Cache().mode != NotesCacheKeepOpen) NotesCacheCloseFile(path);
  AfterChange(path, removed, keyBuffer, nullptr);
  return removed;
}

bool NotesCacheIsUnreadable(const CString& path) {
  const NotesCacheEntry* entry = Find(path);
  return entry && entry->unreadable;
}

void NotesCacheForgetFile(const CString& path) {
  if (!Find(path)) return;
  Drop(KeyOf(path));
}

void NotesCacheForgetFolder(const CString& folderAddress) {
  CString text = folderAddress;
  while (!text.IsEmpty() && text[text.GetLength() - 1] == u'/') text = text.Left(text.GetLength() - 1);
  // For site/news/ the trailing slash is already gone and the segment is news. It is matched
  // anywhere in a path, so a page named newsletter.htm is dropped too. An empty address leaves an
  // empty segment, which every path contains, and so drops all pages.
  const int slash = text.ReverseFind(u'/');
  if (slash > 0) text = text.Mid(slash + 1);
  const std::u16string segment(text.View());
  // Paths are collected first because Drop erases from the map that the loop walks.
  std::vector<std::u16string> doomed;
  for (const auto& [path, entry] : Cache().entries)
    if (path.find(segment) != std::u16string::npos) doomed.push_back(path);
  for (const std::u16string& path : doomed) Drop(path);
}

QVNotesCache::QVNotesCache(int mode) : savedMode(Cache().mode) {
  NotesCacheState& cache = Cache();
  if (mode == NotesCacheKeepCurrent) mode = cache.mode == NotesCacheOff ? NotesCacheContents : cache.mode;
  cache.mode = mode;
  // An off scope empties the cache even inside a caching one. Entering mode 1 from mode 2 closes
  // the open files but keeps the notes already loaded.
  if (mode == NotesCacheOff)
    NotesCacheClear();
  else if (mode == NotesCacheContents && savedMode != NotesCacheContents)
    NotesCacheCloseAll();
}

QVNotesCache::~QVNotesCache() {
  NotesCacheState& cache = Cache();
  // When a mode-2 scope ends inside a mode-1 scope, the files close but the entries stay. Inside
  // an outer mode-2 scope the files are left open for it. The entries themselves go only when the
  // mode returns to 0.
  if (savedMode == NotesCacheOff || (cache.mode != NotesCacheContents && savedMode == NotesCacheContents))
    NotesCacheCloseAll();
  cache.mode = savedMode;
  if (savedMode == NotesCacheOff) NotesCacheClear();
}
