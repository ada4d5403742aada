/*
 * Walks a site's local folder for "_notes" folders and deletes the ".qno" files in them, either
 * the orphaned ones or all, asking about the rest when told to. One NotesCleanUpRun passes through
 * the whole recursion, so an answer given in one folder governs the folders after it. Visited
 * notes folders are collected and removed only after the walk, and file errors are passed over so
 * that one stubborn file does not stop the run.
 */
#include "siteviews/shared/definition/design_note_cleanup.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/choosers/yes_to_all_dialog.h"
#include "shell/controls/trees/tree_wait_cursor.h"

namespace {

namespace fs = std::filesystem;

// The deleteAll and ask marks start as the caller's choice and change with the "to all" answers.
// The question is held by reference, so it must outlive the run.
struct NotesCleanUpRun {
  fs::path root;
  bool deleteAll;
  bool ask;
  bool cancelled = false;
  const DesignNoteQuestion& question;
  std::vector<fs::path> foldersToRemove;
};

bool NotesNameIs(const fs::path& path, const char16_t* name) {
  return CString(pl::FromUtf8(path.filename().string())).CompareNoCase(name) == 0;
}

// The entries of a folder, without following a link to one.
std::vector<fs::directory_entry> NotesFolderEntries(const fs::path& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  // The listing is copied out in full before anything is deleted, so deletions cannot disturb the
  // iteration. An unreadable folder yields no entries.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) entries.push_back(*it);
  return entries;
}

bool NotesIsFolder(const fs::directory_entry& entry) {
  std::error_code error;
  // Looks at the entry itself, so a link to a folder is not a folder here and the walk does not
  // enter it.
  return entry.symlink_status(error).type() == fs::file_type::directory;
}

void NotesDeleteFile(const fs::path& path) {
  std::error_code error;
  // Adds the owner's write permission first, for files marked read-only; nofollow keeps the change
  // off a link's target.
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add | fs::perm_options::nofollow, error);
  fs::remove(path, error);
}

void DeleteAllNoteFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : NotesFolderEntries(folder)) {
    if (NotesIsFolder(entry)) {
      DeleteAllNoteFiles(entry.path());
    } else {
      files.push_back(entry.path());
    }
  }
  for (const fs::path& file : files) NotesDeleteFile(file);
}

void EmptyNotesFolder(NotesCleanUpRun& run, const fs::path& notes) {
  run.foldersToRemove.push_back(notes);
  DeleteAllNoteFiles(notes);
}

void CleanNotesFolder(NotesCleanUpRun& run, const fs::path& notes) {
  std::vector<fs::path> doomed;
  for (const fs::directory_entry& entry : NotesFolderEntries(notes)) {
    if (run.cancelled) break;
    const fs::path& note = entry.path();
    CString extension(pl::FromUtf8(note.extension().string()));
    extension.MakeLower();
    if (NotesIsFolder(entry) || extension != u".qno") continue;
    // The note's name is the page's name plus ".qno": "_notes/index.htm.qno" belongs to
    // "index.htm" in the folder above.
    const fs::path page = notes.parent_path() / note.stem();
    std::error_code error;
    if (!fs::exists(fs::symlink_status(page, error)) || run.deleteAll) {
      doomed.push_back(note);
      continue;
    }
    if (!run.ask) continue;
    switch (run.question(CString(pl::FromNative(page.string())))) {
      case IDOK: doomed.push_back(note); break;
      case kAnswerYesToAll:
        EmptyNotesFolder(run, notes);
        // Both marks outlive this folder: later notes folders are handled without a question.
        run.ask = false;
        run.deleteAll = true;
        return;
      case kAnswerNoToAll:
        run.ask = false;
        run.deleteAll = false;
        break;
      // This break only leaves the switch; the loop ends at its next check of the mark. Notes
      // already doomed are still deleted below.
      case IDCANCEL: run.cancelled = true; break;
      default: break;
    }
  }
  for (const fs::path& note : doomed) NotesDeleteFile(note);
  run.foldersToRemove.push_back(notes);
}

void WalkNotesFolder(NotesCleanUpRun& run, const fs::path& folder) {
  for (const fs::directory_entry& entry : NotesFolderEntries(folder)) {
    if (run.cancelled) return;
    if (!NotesIsFolder(entry)) continue;
    const fs::path& path = entry.path();
    if (NotesNameIs(path, u"_qvDBScripts") || NotesNameIs(path, u"_qvServerScripts")) continue;
    if (!NotesNameIs(path, u"_notes")) {
      WalkNotesFolder(run, path);
    } else if (run.deleteAll && folder != run.root) {
      EmptyNotesFolder(run, path);
    } else {
      CleanNotesFolder(run, path);
    }
  }
}

}  // namespace

bool CleanUpDesignNotes(const CString& localRoot, bool deleteAll, bool ask, const DesignNoteQuestion& question) {
  std::string native;
  // A root that is empty or cannot be found has nothing to clean and counts as finished, not as
  // stopped.
  if (localRoot.IsEmpty() || pl::ToNative(localRoot.View(), pl::PathLookup::kExisting, native) != 0) return true;
  NotesCleanUpRun run{fs::path(native).lexically_normal(), deleteAll, ask, false, question, {}};
  // A path such as "/a/site/" keeps its closing slash when normalised and so has no file name; its
  // parent path is the same folder without the slash.
  if (!run.root.has_filename()) run.root = run.root.parent_path();
  {
    TreeWaitCursor wait;
    WalkNotesFolder(run, run.root);
  }
  std::error_code error;
  // Removes only empty folders: one that still holds kept notes or other files fails quietly and
  // stays.
  for (const fs::path& folder : run.foldersToRemove) fs::remove(folder, error);
  return !run.cancelled;
}
