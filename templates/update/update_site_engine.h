// The site update's walk: folders and files taken one entry per step (the
// dialog steps it once per idle call), depth first, each page file updated
// once, and a log of what each file did.
#pragma once

#include <memory>
#include <vector>

#include "foundation/files/file_walker.h"
#include "platform/base/collections/afxcoll.h"
#include "templates/update/server_page_walk.h"
#include "templates/update/update_context.h"

// Where the engine writes: the dialog's log and status line.
class UpdateSiteLog {
 public:
  virtual ~UpdateSiteLog() = default;
  virtual void AppendLog(const CString& text) = 0;
  virtual void ShowStatus(const CString& text) = 0;
  // The path as the log shows it (without the site root it starts with).
  virtual CString DisplayPath(const CString& path) const = 0;
};

class UpdateSiteEngine : public UpdateContext {
 public:
  // One walk over one folder, or one file.
  class UpdateSiteData : public FileWalker {
   public:
    UpdateSiteData(const CString& path, bool singleFile, const CString& extensions);
    const CString& Folder() const { return folder_; }
    const CString& Name() const { return name_; }
    bool SingleFile() const { return singleFile_; }

   private:
    CString folder_;
    CString name_;
    bool singleFile_;
  };

  enum WalkState : int { kHasEntry = 0, kMoveOn = 1, kDone = 2 };

  void SetLog(UpdateSiteLog* log) { log_ = log; }
  // The page extensions walked (".htm.html"); every file when empty.
  void SetExtensionFilter(const CString& extensions) { extensions_ = extensions; }

  void Reset();
  // Entries ending in "\" are folders; the last entry is walked first.
  void Start(const std::vector<CString>& paths, bool libraryItems, bool templates);
  void PushWalker(const CString& path, bool singleFile);
  // After the local files, the pages of the site's server that name one of
  // the used files (every page when none is given), each through a draft.
  void StartServerWalk(const CString& siteRootURL, const std::vector<CString>& usedFiles);
  // One entry; false when the walk is over.
  bool Step();
  int State() const { return walkState_; }

  void ReportResult(const CString& path, int code, CException* e) override;
  void BeginFile(const CString& path) override;
  // Each line of the problems goes into the file's lines of the log.
  void ReportParseErrors(CorvelDoc& page, const ParseErrorList& errors) override;
  void EndFile(const CString& path, int code) override;
  void ReportProblem(const CString& path, const CString& reason) override;

 private:
  void DropWalker();
  void Advance();
  void ProcessEntry();
  bool StepServer();

  int walkState_ = kDone;
  // The newest walker last; the current one is the newest.
  std::vector<std::unique_ptr<UpdateSiteData>> walkers_;
  std::unique_ptr<ServerPageWalk> serverWalk_;
  std::vector<CString> serverUsedFiles_;
  UpdateSiteLog* log_ = nullptr;
  CString extensions_;
  // The lines of the files being processed, the newest last.
  std::vector<CString> pending_;
};

// ".htm.html": each page extension of the program's list, dot-led and lower
// case.
CString PageExtensionFilter(const CStringArray& extensions);
