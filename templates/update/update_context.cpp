/*
 * Brings page files in line with their library items and their template, one file for each
 * UpdateFile call. UpdateFile reads the text, applies the library items first and the template
 * second, and writes the text back only when the outcome is kApplyChanged. A library item file
 * goes through UpdateFile itself before its text is copied into a page, so the calls recurse; the
 * results map spares repeated work and ends cycles. Which kinds apply is held in process-wide
 * flags, and a count of live contexts opens and closes the template batch they share.
 */
#include "templates/update/update_context.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "engine/markup/parser/html_parser_context.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/tl_file.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "platform/fs/file_exception.h"
#include "shell/app/corvel_app.h"
#include "templates/apply/apply_template.h"
#include "templates/files/template_files.h"
#include "templates/files/updated_page_follow_up.h"
#include "templates/update/library_item_text.h"
#include "templates/update/page_update_file.h"
#include "templates/update/update_texts.h"

namespace {

// Read afresh at each step and not copied into a context, so changing them during a run changes
// what live contexts do next.
bool g_updateLibraryItemsKind = true;
bool g_updateTemplatesKind = true;
int g_liveUpdateContexts = 0;

constexpr int kUpdateLibraryExtensionText = 10463;

// The key is the path exactly as spelled, so a look-up has to use the spelling the result was
// recorded under.
std::u16string UpdateResultKey(const CString& path) { return std::u16string(path.View()); }

// Hands the problems of a page's parse to the context.
class ParseProblemsObserver final : public TempDocumentObserver {
 public:
  explicit ParseProblemsObserver(UpdateContext& context) : context_(context) {}
  void SetPage(CorvelDoc* page) { page_ = page; }
  void OnLoadSaveError(LPCTSTR, CException*, BOOL, UINT, TempCorvelDoc*) override {}
  void OnParsed(int, HTMLParserContext* parser) override {
    if (page_ && parser && parser->GetErrorCount() > 0) context_.ReportParseErrors(*page_, parser->GetErrors());
  }

 private:
  UpdateContext& context_;
  // Null until SetPage, because the document's constructor already takes the observer and the
  // observer must therefore exist first.
  CorvelDoc* page_ = nullptr;
};

// An open document of the path takes the file's new stamp, so that it does
// not report a change made outside.
void RefreshOpenDocumentStamp(const CString& path) {
  OpenDocumentIterator iterator;
  CorvelDoc* open = nullptr;
  while (GetNextDocument(iterator, &open)) {
    if (open->GetPathName().CompareNoCase(path) == 0) open->RefreshFileStamp();
  }
}

// The library item file a page's address names: only a library item file
// inside the page's site root is read into the page.
CString LibraryItemFileOf(const CString& source, const CString& folderURL, const CString& siteRootURL) {
  // Without a site root there is no folder to hold the address to, so no file is named.
  if (siteRootURL.IsEmpty()) return CString();
  CString unescaped;
  // Unescaping comes before the path is built, so that an escaped ".." meets the checks below in
  // its plain form.
  UnescapeURL(source, unescaped, nullptr, 65001);
  CString absolute;
  MakeAbsoluteURL(folderURL.IsEmpty() ? nullptr : folderURL.GetString(), siteRootURL.GetString(), unescaped.GetString(),
                  absolute);
  CString path;
  URLToPath(absolute.GetString(), path);
  CString root;
  URLToPath(siteRootURL.GetString(), root);
  // The closing backslash makes the prefix test work on whole folder names: the root C:\site would
  // otherwise also match C:\site2\a.lbi.
  if (root.Right(1) != u"\\") root += u"\\";
  if (!IsLibraryItemPath(path) || path.GetLength() <= root.GetLength() ||
      path.Left(root.GetLength()).CompareNoCase(root) != 0)
    return CString();
  CString normalised = path;
  // A ".." that climbs out of the root is refused as well.
  NormalizePathDots(normalised);
  if (normalised.Left(root.GetLength()).CompareNoCase(root) != 0) return CString();
  // The normalised form is returned, so that addresses with different ".." detours share one entry
  // in the results map.
  return normalised;
}

// The application leaves the cursor alone while a file is updated; the
// walk over many files would flicker it otherwise.
class WaitCursorsIgnored {
 public:
  WaitCursorsIgnored() : app_(GetCorvelApp()) {
    if (!app_) return;
    // UpdateFile nests for library items, so the earlier value is kept: an inner instance puts
    // back TRUE, and only the outermost one restores what the application had.
    previous_ = app_->suppressWaitCursor;
    app_->suppressWaitCursor = TRUE;
  }
  ~WaitCursorsIgnored() {
    if (app_) app_->suppressWaitCursor = previous_;
  }
  WaitCursorsIgnored(const WaitCursorsIgnored&) = delete;
  WaitCursorsIgnored& operator=(const WaitCursorsIgnored&) = delete;

 private:
  CorvelApp* app_;
  BOOL previous_ = FALSE;
};

}  // namespace

void SetUpdateKinds(bool libraryItems, bool templates) {
  g_updateLibraryItemsKind = libraryItems;
  g_updateTemplatesKind = templates;
}

bool UpdatesLibraryItems() { return g_updateLibraryItemsKind; }
bool UpdatesTemplates() { return g_updateTemplatesKind; }

const CString& GetLibraryItemExtension() {
  // The first call fixes the text for the rest of the process, so the string must be available by
  // then. The object is not deleted, which keeps the returned reference valid.
  static const CString* extension = new CString(LookupNumberedString(kUpdateLibraryExtensionText));
  return *extension;
}

bool IsLibraryItemPath(const CString& path) {
  const CString& extension = GetLibraryItemExtension();
  return path.GetLength() > extension.GetLength() && path.Right(extension.GetLength()).CompareNoCase(extension) == 0;
}

UpdateContext::UpdateContext() {
  // Only the step from 0 to 1 opens the batch; contexts created while another is alive join it.
  if (g_liveUpdateContexts++ == 0) BeginTemplateUpdateBatch();
}

UpdateContext::~UpdateContext() {
  // The cached templates outlive a single context and are dropped when the last one goes.
  if (--g_liveUpdateContexts == 0) {
    EndTemplateUpdateBatch();
    ClearTemplateCache();
  }
}

void UpdateContext::ReportResult(const CString&, int, CException*) {}
void UpdateContext::BeginFile(const CString&) {}
void UpdateContext::EndFile(const CString&, int) {}
void UpdateContext::ReportParseErrors(CorvelDoc&, const ParseErrorList&) {}
void UpdateContext::ReportProblem(const CString&, const CString&) {}

void UpdateContext::ReportMarkupProblems(const CString& text) {
  ParseProblemsObserver observer(*this);
  // Parsed for its errors alone; the text stays as it is. The document is declared after the
  // observer and so is destroyed first, while the observer is still valid.
  TempCorvelDoc page(&observer, 1);
  observer.SetPage(&page);
  page.ParseHTMLText(text.GetString(), text.GetLength(), page.GetDefaultParseFlags());
}

int UpdateContext::ResultOf(const CString& path) const {
  const auto found = results_.find(UpdateResultKey(path));
  // UpdateFile takes 0 as "not processed yet", so no result code may be 0.
  return found == results_.end() ? 0 : found->second;
}

void UpdateContext::Reset() {
  visited_ = updated_ = failed_ = 0;
  results_.clear();
}

CString UpdateContext::GetResultText(int code) { return UpdateResultText(code); }

int UpdateContext::UpdateFile(const CString& path) {
  // Returns before BeginFile, so a repeated path raises no notification and no counter.
  if (const int recorded = ResultOf(path)) return recorded;
  BeginFile(path);
  // A provisional result for the time the file is being worked on. If a.lbi holds b.lbi and b.lbi
  // holds a.lbi, the inner look-up of a.lbi finds this entry and the recursion stops.
  results_[UpdateResultKey(path)] = kApplyCircular;
  const WaitCursorsIgnored cursors;
  ++visited_;
  CString text;
  int codePage = 65001;
  bool hasBOM = false;
  int result = ReadPageForUpdate(path, text, codePage, hasBOM);
  // Here kApplyNothing means the read succeeded; another code is already the file's result. The
  // code page and mark found by the read go back into the write.
  if (result == kApplyNothing) {
    if (UpdatesLibraryItems()) ReportMarkupProblems(text);
    result = UpdatePageText(path, text);
    if (result == kApplyChanged) {
      // The write's answer replaces the update's, so a page that could not be saved is not counted
      // as updated.
      result = WriteUpdatedPage(path, text, codePage, hasBOM);
      if (result == kApplyChanged) {
        ++updated_;
        RefreshOpenDocumentStamp(path);
      }
    }
  }
  // Codes below kApplyFileError are not failures, and a cancel is left out although its code lies
  // above that limit.
  if (result >= kApplyFileError && result != kApplyCancelled) ++failed_;
  results_[UpdateResultKey(path)] = result;
  EndFile(path, result);
  return result;
}

int UpdateContext::UpdatePageText(const CString& path, CString& text) {
  CString folderURL, siteRootURL;
  MakeFolderFileURLs(path, folderURL, siteRootURL);
  int state = kApplyNoTemplate;
  // Library items go first, so the template is applied to text that already holds their current
  // content.
  if (UpdatesLibraryItems()) state = UpdateLibraryItems(folderURL, siteRootURL, text, state);
  if (state == kApplyCancelled) return state;
  if (!UpdatesTemplates()) return state;
  const CString before = text;
  const int applied = UpdateTextFromTemplate(path, text);
  if (applied == kApplyNoTemplate || applied == kApplyNothing) return state;
  // The caller writes only on kApplyChanged, so after this return the library item changes made to
  // the text do not reach the file.
  if (applied >= kApplyFileError) return applied;
  // The text decides, not the template's code: a follow-up conversion answers kApplyChanged even
  // when it ends in the same text. A change made by the library items counts on its own.
  return state == kApplyChanged || text != before ? kApplyChanged : kApplyUnchanged;
}

int UpdateContext::UpdateTextFromTemplate(const CString& path, CString& text) {
  if (!UpdatesTemplates()) return kApplyNoTemplate;
  TemplateApplication application;
  application.pagePath = path;
  application.pageText = text;
  application.pageIsTemplate = IsTemplateFile(path);
  MakeFolderFileURLs(path, application.pageFolderURL, application.siteRootURL);
  const int result = ApplyTemplateToText(application);
  if (result >= kApplyFileError) return result;
  CString newText = application.pageText;
  if (application.outConvertToXHTML || application.outRefreshBehaviors) {
    // Works on a copy, so a failed follow-up leaves the caller's text untouched.
    if (!PostProcessUpdatedPage(newText, application.outEncoding, application.outConvertToXHTML != 0,
                                application.outRefreshBehaviors != 0))
      return kApplyFollowUpFailed;
    text = newText;
    return kApplyChanged;
  }
  text = newText;
  return result;
}

int UpdateContext::UpdateLibraryItems(const CString& folderURL, const CString& siteRootURL, CString& text, int state) {
  const std::vector<LibraryItemStretch> items = FindLibraryItems(text);
  if (items.empty()) return state;
  if (state == kApplyNoTemplate) state = kApplyUnchanged;
  // From the last to the first, so that the earlier offsets stay good.
  for (auto item = items.rbegin(); item != items.rend(); ++item) {
    const CString itemPath = LibraryItemFileOf(item->source, folderURL, siteRootURL);
    if (itemPath.IsEmpty()) {
      // No file path exists here, so the address is reported as the page wrote it, and the page's
      // copy stays.
      ReportResult(item->source, kApplyFileNotFound, nullptr);
      continue;
    }
    // Asking before calling UpdateFile ties the decrement below to a fresh visit, so an item used
    // by several pages is taken off the count once.
    int code = ResultOf(itemPath);
    if (code == kApplyCancelled) return kApplyCancelled;
    if (code == 0) {
      code = UpdateFile(itemPath);
      if (code == kApplyNothing || code == kApplyNoTemplate) --visited_;
    }
    CString fileText;
    // Read from disk after the item's own update, so nested items arrive in their new form. A
    // circular item's code is not below the limit, so its file is not read and the page keeps its
    // copy.
    if (code < kApplyFileError) {
      try {
        TLFile file(itemPath.GetString(), CFile::modeRead | CFile::shareDenyNone, 65001);
        file.ReadText(fileText, FALSE);
      } catch (CFileException* e) {
        ReportResult(itemPath, kApplyFileError, e);
        e->Delete();
        continue;
      }
    }
    if (code < kApplyFileError) {
      const CString pageCopy =
          text.Mid(static_cast<int>(item->contentStart), static_cast<int>(item->contentEnd - item->contentStart));
      if (LibraryItemMatches(fileText, pageCopy)) {
        code = kApplyUnchanged;
      } else {
        // Only the stretch between the item's markers is replaced.
        text =
            text.Left(static_cast<int>(item->contentStart)) + fileText + text.Mid(static_cast<int>(item->contentEnd));
        code = kApplyChanged;
        state = kApplyChanged;
      }
    }
    // By now the code tells what happened to the page's copy, unless the item's own update failed.
    ReportResult(itemPath, code, nullptr);
  }
  return state;
}
