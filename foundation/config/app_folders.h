// The program's own folders (the configuration folder beside the program
// file), the shell's special folders, shortcut targets and the design-notes
// file of an item. Folder paths end with a backslash.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "platform/base/system/winerror.h"

// The program file's folder followed by "Configuration\" (the relative
// "Configuration\" when the program file cannot be named).
CString GetAppConfigurationFolder();
// GetAppConfigurationFolder() + name + "\".
CString GetConfigurationSubfolder(const CString& name);
// GetAppConfigurationFolder() + "Temp\".
CString GetTempFolder();

// The path of a shell special folder (a CSIDL number) into buffer (MAX_PATH
// units); with create a missing folder is made. S_OK or E_FAIL.
HRESULT GetShellSpecialFolder(HWND owner, char16_t* buffer, int folderId, bool create);

// The user's Favorites folder of Internet shortcuts (Windows form, no
// trailing backslash); empty when the user has no data folder (made first
// when asked). The Favorites folder itself may be missing.
CString GetFavoritesFolder(bool createDataFolder = false);

// Kinds of GetStandardFolder.
constexpr int kProgramFilesFolder = 0;
constexpr int kDocumentsFolder = 1;
constexpr int kDesktopFolder = 2;
// Empty when the shell has no such folder, except that the program files
// folder then falls back to the numbered text 10092 when that path exists.
CString GetStandardFolder(int kind, bool create);
// The file URL of the documents folder, ending with "/"; empty when the
// shell cannot give it.
CString GetMyDocumentsFolderURL();
// Appends the user's and all users' desktop folders that the shell gives;
// true when at least one was added.
bool GetDesktopFolders(CStringList& folders);
// The local drive roots ("C:\"), each ended by NUL and the list by another,
// never past capacity; returns the characters before the final NUL.
int GetDriveRootStrings(int capacity, char16_t* buffer);

// The target of a shortcut (".lnk" appended to a path without that
// extension); empty when there is none.
CString ResolveShortcutPath(const CString& path);

// The item's notes file: "_notes\" beside it, its name cut to 27 characters,
// ".qno" appended. A folder's notes file is in its parent's "_notes".
CString GetDesignNotesFilePath(const CString& path);

// Releases an interface and clears the pointer; nothing for null.
template <typename Interface>
void ReleaseInterface(Interface*& pointer) {
  if (pointer) {
    pointer->Release();
    pointer = nullptr;
  }
}
