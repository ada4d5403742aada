/*
 * Runs a site update in small steps: a stack of walkers covers the local folders and files, and
 * the server's pages follow once that part is over. Start fills the stack; each Step then handles
 * the newest walker's entry, opening a further walker for a folder, or moves that walker on. While
 * a file is updated its report lines gather in a second stack, pending_, from which EndFile writes
 * the log. Reset and the extension filter belong before Start and StartServerWalk, since the one
 * clears their work and the other is handed on by them.
 */
#include "templates/update/update_site_engine.h"

#include "engine/document/source/parser_error_log.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/objects/afxexcept.h"
#include "platform/fs/file_exception.h"
#include "templates/apply/apply_template.h"
#include "templates/update/query_update_tracker.h"

namespace {

constexpr int kSiteLogItemLine = 10488;
constexpr int kSiteLogUpdatedLine = 10482;
// Files and folders, but nothing hidden or belonging to the system.
constexpr DWORD kSiteWalkAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_NORMAL;
constexpr DWORD kSiteWalkAnyType = 0x2A2A2A2A;  // "****"
constexpr DWORD kSiteWalkFlags = 0x1001;

}  // namespace

// Blanks go first, then leading dots, and what is empty after that is skipped: " .HTM", "html" and
// "." give ".htm.html".
CString PageExtensionFilter(const CStringArray& extensions) {
  CString filter;
  for (INT_PTR index = 0; index < extensions.GetSize(); ++index) {
    CString extension = extensions[index];
    extension.Trim();
    extension.TrimLeft(u'.');
    if (extension.IsEmpty()) continue;
    extension.MakeLower();
    filter += u".";
    filter += extension;
  }
  return filter;
}

UpdateSiteEngine::UpdateSiteData::UpdateSiteData(const CString& path, bool singleFile, const CString& extensions)
    : FileWalker(false, extensions.GetString(), kSiteWalkAttributes), singleFile_(singleFile) {
  // "C:\site\a.htm" splits into "C:\site\" and "a.htm"; a path ending in a backslash leaves the
  // name empty. Without a backslash slash is -1, so the folder is empty and the name is the whole
  // path.
  const int slash = path.ReverseFind(u'\\');
  folder_ = path.Left(slash + 1);
  name_ = path.Mid(slash + 1);
}

void UpdateSiteEngine::Reset() {
  UpdateContext::Reset();
  walkers_.clear();
  serverWalk_.reset();
  serverUsedFiles_.clear();
  pending_.clear();
  walkState_ = kDone;
}

void UpdateSiteEngine::Start(const std::vector<CString>& paths, bool libraryItems, bool templates) {
  std::vector<CString> expanded;
  ExpandWithTemplateUsers(paths, expanded);
  SetUpdateKinds(libraryItems, templates);
  for (const CString& path : expanded) {
    if (!path.IsEmpty()) PushWalker(path, path.Right(1) != u"\\");
  }
}

void UpdateSiteEngine::PushWalker(const CString& path, bool singleFile) {
  walkers_.push_back(std::make_unique<UpdateSiteData>(path, singleFile, extensions_));
  UpdateSiteData& walker = *walkers_.back();
  const CString pattern = walker.Folder() + (singleFile ? walker.Name() : CString(u"*"));
  if (walker.Walk(pattern, kSiteWalkAnyType, kSiteWalkAnyType, kSiteWalkFlags)) {
    walkState_ = kHasEntry;
  } else {
    // Nothing matched, so the walker just pushed goes again and the one below it decides the
    // state.
    DropWalker();
  }
}

void UpdateSiteEngine::StartServerWalk(const CString& siteRootURL, const std::vector<CString>& usedFiles) {
  serverWalk_ = std::make_unique<ServerPageWalk>(siteRootURL, extensions_);
  serverUsedFiles_ = usedFiles;
}

void UpdateSiteEngine::DropWalker() {
  walkers_.pop_back();
  if (walkers_.empty()) {
    walkState_ = kDone;
    return;
  }
  // A single file's entry is still to be processed; a folder's current
  // entry was.
  walkState_ = walkers_.back()->SingleFile() ? kHasEntry : kMoveOn;
}

void UpdateSiteEngine::Advance() {
  UpdateSiteData& walker = *walkers_.back();
  if (!walker.SingleFile() && walker.WalkNext()) {
    walkState_ = kHasEntry;
  } else {
    DropWalker();
  }
}

void UpdateSiteEngine::ProcessEntry() {
  // Set before the work, because PushWalker and a cancelled update replace it.
  walkState_ = kMoveOn;
  UpdateSiteData& walker = *walkers_.back();
  const WIN32_FIND_DATAW& entry = walker.Entry();
  const CString path = walker.Folder() + entry.cFileName;
  if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    PushWalker(path + u"\\", false);
    return;
  }
  if (log_) log_->ShowStatus(log_->DisplayPath(path));
  if (UpdateFile(path) == kApplyCancelled) {
    // A cancel ends the whole run; with the server walk kept, Step would go on to the server's
    // pages.
    walkState_ = kDone;
    serverWalk_.reset();
  }
}

bool UpdateSiteEngine::StepServer() {
  CString address;
  if (!serverWalk_ || !serverWalk_->Next(address)) {
    serverWalk_.reset();
    return false;
  }
  if (log_) log_->ShowStatus(address);
  if (UpdateServerPage(address, serverUsedFiles_) == kApplyCancelled) serverWalk_.reset();
  return serverWalk_ != nullptr;
}

bool UpdateSiteEngine::Step() {
  switch (walkState_) {
    case kHasEntry: ProcessEntry(); break;
    case kMoveOn: Advance(); break;
    case kDone: break;
    default: walkState_ = kDone; break;
  }
  // The server's turn comes only when no local work is left, and the step that ends the local walk
  // already takes a server page.
  return walkState_ != kDone || StepServer();
}

void UpdateSiteEngine::ReportResult(const CString& path, int code, CException* e) {
  if (code == kApplyUnchanged || pending_.empty()) return;
  CString message;
  if (e) {
    char16_t text[256] = {};
    e->GetErrorMessage(text, 256);
    message = text;
  } else {
    message = GetResultText(code);
  }
  CString line;
  FormatNumberedString(line, kSiteLogItemLine, log_ ? log_->DisplayPath(path) : path, message);
  pending_.back() += line + u"\r\n";
}

// Files can nest, so each call needs its EndFile; the report methods add to the newest entry and
// do nothing when none is open.
void UpdateSiteEngine::BeginFile(const CString&) { pending_.emplace_back(); }

void UpdateSiteEngine::ReportProblem(const CString& path, const CString& reason) {
  if (pending_.empty()) return;
  CString line;
  FormatNumberedString(line, kSiteLogItemLine, log_ ? log_->DisplayPath(path) : path, reason);
  pending_.back() += line + u"\r\n";
}

void UpdateSiteEngine::ReportParseErrors(CorvelDoc&, const ParseErrorList& errors) {
  if (pending_.empty()) return;
  const CString report = FormatParserErrorLog(errors);
  for (int start = 0; start < report.GetLength();) {
    int end = report.Find(u"\r\n", start);
    // A last line without a line end takes the rest, and start then passes the length. For
    // "a\r\nb" start goes 0, 3, 6.
    if (end < 0) end = report.GetLength();
    pending_.back() += u"    " + report.Mid(start, end - start) + u"\r\n";
    start = end + 2;
  }
}

void UpdateSiteEngine::EndFile(const CString& path, int code) {
  if (pending_.empty()) return;
  const CString collected = pending_.back();
  pending_.pop_back();
  const bool topLevel = pending_.empty();
  // The entry is popped even without a log, which keeps the stack paired. With no lines collected,
  // a nested file, an unchanged one or one without a template stays silent.
  if (!log_ || (collected.IsEmpty() && (code == kApplyNoTemplate || code == kApplyUnchanged || !topLevel))) return;
  const CString shown = log_->DisplayPath(path);
  CString line;
  if (code == kApplyChanged) {
    FormatNumberedString(line, kSiteLogUpdatedLine, shown);
  } else {
    line = shown + GetResultText(code);
  }
  log_->AppendLog(line + u"\r\n" + collected);
}
