// The kinds of file a page refers to, as the file and URL chooser asks for
// them: each kind's dialog title, filters, dialog type and last-folder slot.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// Kinds 0 to 22 have a table entry and a last folder; higher ones neither.
constexpr int kFileKindCount = 23;
constexpr int kImageMapKind = 7;
constexpr int kSaveImageMapKind = 8;
constexpr int kSaveImageKind = 2;
constexpr int kSaveStyleSheetKind = 15;

// The numbered title text of a kind; 0 for none.
int FileKindTitleId(int kind);
// The filter text of a kind (FileFilterList form, with the all-files
// filter); empty above kind 22.
CString FileKindFilter(int kind);
bool IsSaveFileKind(int kind);
// Image kinds 0 to 3.
bool IsImageFileKind(int kind);
// Kinds 0 and 3 always show the picture preview.
bool FileKindAlwaysPreviews(int kind);
// The default extension a save dialog proposes (".gif", ".css"); empty.
CString FileKindDefaultExtension(int kind);
// The last-folder slot; -1 for a kind without one.
int FileKindFolderSlot(int kind);

// A file of the movie kinds 18 (web-player movies), 19 (vector
// animations) or 21 (animation sources), by its extension.
BOOL IsFileOfMovieKind(const CString& path, int kind);
