// New page files made by the site file views, locally or on a site's
// server, the list of files operations skipped, and the small helpers the
// transfer operations share.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class CSiteInfo;

// Answers of the new page files.
constexpr int kNewPageCancelled = -1;
constexpr int kNewPageNotCreated = -3;
constexpr int kNewPageNotWritten = -4;
// A site that no transfer agent serves.
constexpr int kNewPageNoAgent = 502;

// What the transfers take from the open documents of the program.
class TransferDocuments {
 public:
  virtual ~TransferDocuments() = default;
  // The current frame's document made a new document of the type and
  // saved under the path; false when there is none or it failed.
  virtual bool WriteNewDocument(const CString& path, const CString& documentType) = 0;
  // A document shows the local file and has unsaved changes.
  virtual bool IsOpenWithChanges(const CString& localPath) = 0;
};
// Returns the one installed before; without one no document is written
// and none is open.
TransferDocuments* SetTransferDocuments(TransferDocuments* documents);

bool WriteNewDocumentFile(const CString& path, const CString& documentType);
// 0, kNewPageCancelled, kNewPageNotCreated or kNewPageNotWritten. Without a
// document the default page is written, in UTF-8.
int NewLocalPageFile(const CString& path, const CString& documentType);
// The page is made in a temporary file and put; a cancelled or failed put
// leaves the server as it was. 0, kNewPageCancelled, kNewPageNotCreated,
// kNewPageNotWritten, kNewPageNoAgent or the agent's failure.
int NewServerPageFile(const CString& serverPath, const CString& documentType, CSiteInfo* site);

// The lines operations add and the skipped-files report shows.
std::vector<CString>& SkippedFiles();
// A design note's line names its page; textId -1 (or a missing text) is
// the general line.
void AddSkippedFile(const CString& path, int textId, bool isDesignNote);

// Drops site-relative paths of pages open with unsaved changes (style
// sheets and names without an extension stay).
void DropOpenModifiedPages(std::vector<CString>& paths, const CSiteInfo& site);
void CopyTextList(const std::vector<CString>& source, std::vector<CString>& destination);
bool FolderExistsCopy(const CString& path);
bool IsCloakedByFolderCopy(const CSiteInfo& site, const CString& path);
// Blanks only, not tabs.
void TrimSpaces(CString& text);
