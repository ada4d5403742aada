// The work behind the update-links dialog: the moves of a site's files as
// its cache knows them, the files whose links lead to the moved files, and
// the rewriting of those links (and, on request, of the document-relative
// links inside moved pages) with the files that could not be changed kept
// for the report. The dialog shows its progress; a test or a silent run
// may drive it alone.
#pragma once

#include <vector>

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

class SiteFile;
class SiteMgr;

// Where the work reports its steps.
class MovedLinksProgress {
 public:
  virtual ~MovedLinksProgress() = default;
  virtual void SetStatus(const CString& text) = 0;
  virtual void SetRange(int upper) = 0;
  virtual void Step() = 0;
  // Lets waiting messages through; true once the user asked to stop.
  virtual bool PumpAndCheckCancel() = 0;
};

class MovedLinksUpdate {
 public:
  // oldPaths and newPaths: local paths of the same moves, in order (a moved
  // folder stands for every file it holds); a new path may also be a whole
  // address, as the change-links dialog gives.
  MovedLinksUpdate(SiteMgr& manager, const CStringArray& oldPaths, const CStringArray& newPaths, bool fixMovedPages);
  MovedLinksUpdate(const MovedLinksUpdate&) = delete;
  MovedLinksUpdate& operator=(const MovedLinksUpdate&) = delete;

  // Some move names a file the site's cache knows (or may know once read).
  bool HasMoves() const { return movedOld_.GetSize() > 0; }
  SiteMgr& Manager() const { return manager_; }
  bool FixesMovedPages() const { return fixMovedPages_; }

  // The files whose links must change, each once, a moved one at its new
  // place; with fixMovedPages also the moved pages that changed folder.
  void CollectFilesToUpdate();
  const std::vector<SiteFile*>& FilesToUpdate() const { return filesToUpdate_; }
  int LinkCount() const { return linkCount_; }

  // The files to update made ready for writing, as the site's check-out
  // allows; those that stay read-only are reported as they come.
  void PrepareFilesForWriting();

  // Rebases the document-relative links of the moved pages that changed
  // folder; false when a page could not be saved or the user stopped.
  bool FixMovedPages(MovedLinksProgress& progress);
  // Retargets the links to every moved file; false once the user stopped.
  bool RetargetAll(MovedLinksProgress& progress);
  // Missing or read-only files, and those whose change failed.
  const std::vector<SiteFile*>& FailedFiles() const { return failedFiles_; }

  // The cache reads the moved files and the changed ones again (with
  // incoming, also the files that link to the old places).
  void RefreshNodes(bool incoming);

 private:
  // oldPath: the moved file's site path as the move spells it.
  bool RetargetIncomingLinks(SiteFile* oldNode, SiteFile* newNode, const CString& oldPath,
                             MovedLinksProgress& progress);
  // The file at its new place when it is one of the moved files.
  SiteFile* MovedPlaceOf(SiteFile* node) const;
  void AddFailed(SiteFile* node);
  bool FixMovedPage(SiteFile* oldNode, SiteFile* newNode);

  SiteMgr& manager_;
  bool fixMovedPages_;
  CStringArray movedOld_;
  CStringArray movedNew_;
  std::vector<SiteFile*> oldNodes_;
  std::vector<SiteFile*> newNodes_;
  std::vector<SiteFile*> filesToUpdate_;
  std::vector<SiteFile*> failedFiles_;
  int linkCount_ = 0;
};

// Changes the file only when it is there and may be written.
bool IsWritableSiteFile(const SiteFile& node);
