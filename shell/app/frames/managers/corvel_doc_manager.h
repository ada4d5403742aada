// The document manager: opens the files the shell and the recent-file list
// name (activating the window of a page already open), keeps the page the
// next save dialog is for, and asks for a file name with the plain dialog.
#pragma once

#include "platform/base/strings/cstring.h"

class CDocument;

// The long form of a path: every file system the program runs on keeps
// long names, so the path is already in it.
inline CString GetLongPath(const CString& path) { return path; }

// A path under the program's folder: numbered text 2016 with the program
// file's drive, its folder (with its trailing separator) and five
// backslashes as inserts 1 to 7.
inline constexpr UINT kProgramPathText = 2016;
CString FormatProgramPath(const CString& format, const CString& programFile);
CString FormatProgramPath();

inline constexpr UINT kLibraryItemExtensionText = 10463;
inline constexpr UINT kNotesFolderText = 10472;
inline constexpr UINT kAllFilesText = 61442;

class CorvelDocManager {
 public:
  CorvelDocManager() = default;
  virtual ~CorvelDocManager() = default;
  CorvelDocManager(const CorvelDocManager&) = delete;
  CorvelDocManager& operator=(const CorvelDocManager&) = delete;

  // A page already open comes to the front; else it is opened for editing.
  CDocument* OpenDocumentFile(const CString& path);
  // The page opened; null (with a beep) in a modal state, or when nothing
  // opened. Flag 0 opens it with no main window to parent it to (the main
  // window is set again afterwards).
  virtual CDocument* OpenFileForEditing(const CString& path, int flag = 1);
  // The plain dialog: ".htm" proposed, starting in the folder of the file
  // URL; true on OK with the chosen path in fileName.
  virtual BOOL PromptForFileName(CString& fileName, UINT titleId, const CString& startURL);

  // The open or save dialog of a page, owned by the active page frame: the
  // page type's extension proposed, the program's file types listed, the
  // last folder to start in and kept; a save that would replace a file the
  // user keeps asks again. True with the chosen path in fileName.
  virtual BOOL DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL openDialog);

  void SetPromptDocument(CDocument* document) { promptDocument_ = document; }
  // The page set for the next save dialog (taken and cleared; ignored once
  // it has closed), else the active page of the active frame, else of the
  // most recent frame.
  CDocument* GetPromptDocument();
  // The open page of a page template at that path (compared without case),
  // else null.
  CDocument* FindDocumentByPath(const CString& path) const;

 private:
  CDocument* promptDocument_ = nullptr;
};

class CZCorvelDocManager : public CorvelDocManager {
 public:
  using CorvelDocManager::CorvelDocManager;
};
