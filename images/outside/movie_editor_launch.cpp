/*
 * Starts the outside animation editor on a movie and sets up the files it answers through.
 * LaunchVyrel makes the response file, and for an editor of version 6.0 or later it settles
 * read-only files and prepares a page copy before the page is told what to watch. The watch is set
 * before the editor starts, so an early answer already has a watcher. A user's cancel and a
 * failure both return 0; the cancelled flag tells them apart.
 */
#include "images/outside/movie_editor_launch.h"

#include "images/outside/editor_launch.h"
#include "images/outside/editor_lookups.h"
#include "images/outside/editor_temp_files.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr const char16_t* kMovieEditorHostName = u"Quillory";
constexpr int kLeaveReadOnlyFiles = 1;
constexpr int kSiteFileViewGaveUp = -1;

bool IsReadOnlyMovieFile(const CString& path) {
  if (path.IsEmpty()) return false;
  const DWORD attributes = GetFileAttributesW(path);
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would
  // count as read-only.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Without a backslash ReverseFind gives -1, so Mid(0) keeps the whole name.
CString MovieFileName(const CString& path) { return path.Mid(path.ReverseFind(u'\\') + 1); }

struct ReadOnlyMovieFile {
  CString path;
  bool siteFile = false;
};

// Asks about the read-only files and makes them writable when the user
// wants; false when the user cancelled.
bool SettleReadOnlyMovieFiles(MovieRoundTripPage& page, const std::vector<ReadOnlyMovieFile>& files) {
  if (files.empty()) return true;
  CString names;
  for (const ReadOnlyMovieFile& file : files) {
    if (!names.IsEmpty()) names += u", ";
    names += MovieFileName(file.path);
  }
  const int answer = page.AskAboutReadOnly(names);
  if (answer == IDCANCEL) return false;
  if (answer == kLeaveReadOnlyFiles) return true;
  for (const ReadOnlyMovieFile& file : files) {
    // The movie is listed first and with siteFile false, so when the view gives up on the source
    // the movie is already writable.
    if (file.siteFile && page.SiteFileToBeWritten(file.path) == kSiteFileViewGaveUp) return false;
    SetFileAttributesW(file.path, GetFileAttributesW(file.path) & ~FILE_ATTRIBUTE_READONLY);
  }
  return true;
}

// The page copy the editor may read; empty when there is none.
CString PrepareMoviePageCopy(MovieRoundTripPage& page, bool createPlaceholder) {
  const CString local = page.LocalPath();
  // LaunchVyrel takes the empty name as no page and uses the edit form even for a placeholder.
  if (local.IsEmpty() && createPlaceholder) return {};
  CString copy;
  const bool made = local.IsEmpty() ? CreateTempFile(copy, u"tlvrTmp", u".htm") : CreateFreshSibling(local, copy);
  if (!made) return {};
  // A placeholder gets the new sibling file still empty; the page is not written into it.
  if (createPlaceholder && !local.IsEmpty()) return copy;
  if (!page.WriteCopy(copy)) {
    DeleteFileW(copy);
    return {};
  }
  return copy;
}

}  // namespace

std::vector<CString> MovieEditorArguments(const CString& responseFile, const CString& htmlFile, const CString& movie,
                                          bool createPlaceholder) {
  return {createPlaceholder ? CString(u"-qvcreateplaceholder") : CString(u"-qvlaunchandedit"),
          u"-qvresponsefile=" + SystemPathArgument(responseFile), u"-qvhtmlsource=" + SystemPathArgument(htmlFile),
          CString(u"-qvhostname=") + kMovieEditorHostName, SystemPathArgument(movie)};
}

int LaunchVyrel(MovieRoundTripPage& page, const CString& movie, const CString& exe, bool& cancelled,
                bool createPlaceholder) {
  cancelled = false;
  CString response;
  if (!CreateTempFile(response, u"tlvr")) return 0;
  const bool takesPages = IsVyrelVersionAtLeast(6.0);
  CString html;
  if (takesPages) {
    std::vector<ReadOnlyMovieFile> readOnly;
    if (IsReadOnlyMovieFile(movie)) readOnly.push_back({movie, false});
    ReadOnlyMovieFile source;
    source.path = page.MovieSource(movie, source.siteFile);
    if (IsReadOnlyMovieFile(source.path)) readOnly.push_back(source);
    // Settled before the page copy is made, so a cancel has just the response file to delete.
    if (!SettleReadOnlyMovieFiles(page, readOnly)) {
      cancelled = true;
      DeleteFileW(response);
      return 0;
    }
    html = PrepareMoviePageCopy(page, createPlaceholder);
  }
  page.WatchResponse(createPlaceholder ? CString() : movie, response, html);
  const bool withPage = takesPages && !html.IsEmpty();
  const std::vector<CString> arguments =
      MovieEditorArguments(response, withPage ? html : CString(), movie, withPage && createPlaceholder);
  return StartEditorProgram(exe, arguments, movie) == kEditorStarted ? 1 : 0;
}
