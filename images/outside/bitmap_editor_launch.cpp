/*
 * Starts the outside bitmap editor on a picture, either one in a page or a file by itself. For a
 * page it creates a response file, makes a page copy when the registered editor version is at
 * least 4, gives both names to the page to watch, and then starts the program. Without a page copy
 * the launch goes on with the short argument form. Both launches end in StartEditorProgram and
 * turn its result into 1 or 0.
 */
#include "images/outside/bitmap_editor_launch.h"

#include "images/outside/editor_launch.h"
#include "images/outside/editor_lookups.h"
#include "images/outside/editor_temp_files.h"
#include "platform/fs/file_ops.h"
#include "shell/app/prefs/helpers/shell_editors.h"

namespace {

constexpr const char16_t* kBitmapEditorTypes = u"-qvlaunchandedit=.gif.jpg.png";
constexpr const char16_t* kHostName = u"Quillory";

// ReverseFind gives -1 when there is no backslash, so Mid starts at 0 and the whole text comes
// back.
CString NameAfterLastBackslash(const CString& path) { return path.Mid(path.ReverseFind(u'\\') + 1); }

bool PageFileExists(const CString& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// The page copy the editor may rewrite; empty when there is none.
CString PreparePageCopy(RoundTripPage& page, bool createPlaceholder) {
  const CString local = page.LocalPath();
  CString copy;
  if (local.IsEmpty()) {
    // A page without a local path is copied to a temporary file. When a placeholder is wanted no
    // copy is made for it, and the empty name makes LaunchTindral use the short arguments.
    if (!createPlaceholder && !CreateTempFile(copy, u"tlkqTmp", u".htm")) copy.Empty();
  } else if (!CreateFreshSibling(local, copy)) {
    copy.Empty();
  }
  if (copy.IsEmpty()) return copy;
  // The mark is on only during the write, and comes off before the result is checked, so a failed
  // write does not leave it on.
  if (createPlaceholder) page.MarkPlaceholder(true);
  const bool written = page.WriteCopy(copy);
  if (createPlaceholder) page.MarkPlaceholder(false);
  if (!written) {
    // The file was already created to claim its name, so a failed write has to delete it.
    DeleteFileW(copy);
    copy.Empty();
  }
  return copy;
}

}  // namespace

std::vector<CString> BitmapEditorFileArguments(const CString& responseFile, const CString& image) {
  return {kBitmapEditorTypes, u"-qvresponsefile=" + SystemPathArgument(responseFile), SystemPathArgument(image)};
}

std::vector<CString> BitmapEditorPageArguments(const CString& responseFile, const CString& htmlFile,
                                               const CString& image, bool createPlaceholder) {
  return {createPlaceholder ? CString(u"-qvcreateplaceholder") : CString(kBitmapEditorTypes),
          u"-qvresponsefile=" + SystemPathArgument(responseFile), u"-qvhtml=" + SystemPathArgument(htmlFile),
          CString(u"-qvapp=") + kHostName, SystemPathArgument(image)};
}

int LaunchTindral(RoundTripPage& page, const CString& image, const CString& exe, bool createPlaceholder) {
  CString response;
  if (!CreateTempFile(response, u"tlkq")) return 0;
  const bool takesPages = IsTindralVersionAtLeast(4.0);
  const CString html = takesPages ? PreparePageCopy(page, createPlaceholder) : CString();
  // The watch is set up before the program starts, so it is in place when the editor first writes
  // its answer.
  page.WatchResponse(createPlaceholder ? CString() : image, response, html);
  const std::vector<CString> arguments = takesPages && !html.IsEmpty()
                                             ? BitmapEditorPageArguments(response, html, image, createPlaceholder)
                                             : BitmapEditorFileArguments(response, image);
  return StartEditorProgram(exe, arguments, image) == kEditorStarted ? 1 : 0;
}

int LaunchTindralForFile(const CString& file, const CString& exe) {
  CString editor = exe;
  if (editor.IsEmpty() && !GetAssociatedEditor(file, editor)) return 0;
  if (!PageFileExists(file)) return 0;
  // Only the bare name is passed here, logo.gif for C:\site\logo.gif; the editor is started in
  // that file's folder.
  const std::vector<CString> arguments = {kBitmapEditorTypes, u"-qvresponsefile=" + NameAfterLastBackslash(file),
                                          SystemPathArgument(file)};
  return StartEditorProgram(editor, arguments, file) == kEditorStarted ? 1 : 0;
}
