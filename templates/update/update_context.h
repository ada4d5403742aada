// Bringing pages up to date after a template or library item changed: one
// run over open documents and page files, each file at most once, with
// counters and per-file results the callers report through the virtual
// operations. The result codes are the template application's.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/base/strings/cstring.h"

class CException;
class CorvelDoc;
class ParseErrorList;
struct RunRange;
struct TemplateReplacement;

// What every run applies; set together before each run.
void SetUpdateKinds(bool libraryItems, bool templates);
bool UpdatesLibraryItems();
bool UpdatesTemplates();

// The library-item extension (".lbi"), read once.
const CString& GetLibraryItemExtension();
// The path ends with the library-item extension, whatever its case.
bool IsLibraryItemPath(const CString& path);

class UpdateContext {
 public:
  UpdateContext();
  virtual ~UpdateContext();
  UpdateContext(const UpdateContext&) = delete;
  UpdateContext& operator=(const UpdateContext&) = delete;

  // One page file on disk (or a library item file), once per context.
  int UpdateFile(const CString& path);
  // The page's template applied to its text (replaced in place), with the
  // follow-up conversions it asks for.
  int UpdateTextFromTemplate(const CString& path, CString& text);
  // Library items and the template applied to a document in memory, as one
  // undoable edit over the selection (null: the document's own), with the
  // locked-region check off. The replacement (may be null) goes into the
  // page's markup just before its template is applied.
  int ApplyToDocument(CorvelDoc& doc, const RunRange* selection, const TemplateReplacement* replacement);
  // The page's library items brought in line with their files (each item
  // file updated first, once per run); the state goes from 1 (nothing) to 2
  // (checked) to 3 (changed), or answers 10 when a run was cancelled.
  int UpdateLibraryItems(const CString& folderURL, const CString& siteRootURL, CString& text, int state);
  // A page of the site's server, through a draft of its own: read from the
  // server, and when the update would change it, taken as an edit takes it
  // (its lock, its local copy), updated there and published as any publish
  // (a rollback copy, the locks given back); a draft that cannot go out is
  // cancelled. Left alone: a page that names none of the used files (site
  // addresses such as "/Templates/main.dwt"; none given: every page), one
  // the update leaves as it is, and one in the user's draft, which the
  // local walk updates and its own publish sends.
  int UpdateServerPage(const CString& address, const std::vector<CString>& usedFiles);
  // ApplyToDocument with the bookkeeping of an open document.
  int UpdateOpenDocument(CorvelDoc& doc, const RunRange* selection, const TemplateReplacement* replacement);
  static CString GetResultText(int code);
  void Reset();

  int FilesVisited() const { return visited_; }
  int FilesUpdated() const { return updated_; }
  int FilesFailed() const { return failed_; }
  // 0 when the path has no result in this run.
  int ResultOf(const CString& path) const;

  // The outcome of one library item of a page.
  virtual void ReportResult(const CString& path, int code, CException* e);
  // A file or document is about to be processed, and is done.
  virtual void BeginFile(const CString& path);
  virtual void EndFile(const CString& path, int code);
  // The markup problems found as a page file was read for its library
  // items (page: the document it was read into).
  virtual void ReportParseErrors(CorvelDoc& page, const ParseErrorList& errors);
  // Why the file's update did not reach its end, in the user's words.
  virtual void ReportProblem(const CString& path, const CString& reason);

 protected:
  int visited_ = 0;
  int updated_ = 0;
  int failed_ = 0;
  std::map<std::u16string, int> results_;

 private:
  // Both kinds over a page's text; 1 when there was nothing to do.
  int UpdatePageText(const CString& path, CString& text);
  // The page's text read as a document is, its problems told.
  void ReportMarkupProblems(const CString& text);
};

// The open-document variant: problems are shown in message boxes.
class UpdateDocContext : public UpdateContext {
 public:
  void ReportResult(const CString& path, int code, CException* e) override;
  void ReportParseErrors(CorvelDoc& page, const ParseErrorList& errors) override;
};

// The single-document update of the view commands and the script's
// updateCurrentPage: false when it failed (code 12 says why first).
bool UpdateDocument(CorvelDoc& doc, const RunRange* selection, bool libraryItems, bool templates,
                    const TemplateReplacement* replacement);
// The open page documents, all or those that use the path; a cancel stops.
void UpdateOpenDocuments(UpdateContext& context, const CString* path);
// The document is an instance of the template at path, or refers to the file.
bool DocumentUsesFile(CorvelDoc& doc, const CString& path);
