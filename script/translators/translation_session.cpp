/*
 * Carries one document's markup through the registered translators. The constructor works out the
 * paths and URLs the scripts are given and may take the markup from the document; TranslateAll
 * then feeds the current markup to each translator that applies, and a successful result becomes
 * the input of the next. The outcome is handed back or put into the document by Apply. The session
 * count, raised for the object's life, tells TranslateWith whether it runs inside another session.
 */
#include "script/translators/translation_session.h"

#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/app_neighbours.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_host.h"
#include "script/translators/translation_host.h"
#include "script/translators/translation_scope.h"
#include "script/translators/translators.h"

namespace {

// Any slot may be null, so each use tests its slot before calling it.
const TranslationHostServices& T() { return GetTranslationHostServices(); }

}  // namespace

TranslationSession::TranslationSession(const CString& url, CorvelDoc* document, bool takeMarkup, bool writerFlag,
                                       bool liveData)
    : document_(document), liveData_(liveData) {
  if (document_ && T().beginTranslation) T().beginTranslation(document_);
  location_ = host::Location(document_);
  path_ = host::PathName(document_);
  // A document without a path is known by the URL passed in, and its location becomes the site
  // root when one is found.
  if (path_.IsEmpty()) {
    path_ = url;
    const CString siteRoot = url.IsEmpty() ? CString() : NeighbourFindSiteRootForURL(url);
    if (!siteRoot.IsEmpty()) PathToFileURL(siteRoot, location_);
  }
  PathToFileURL(path_, fileURL_);
  // Comes after the file URL is made, so a path from the doc-type information serves in choosing
  // translators but leaves the file URL as it was.
  if (path_.IsEmpty() && document_ && T().docTypePath) path_ = T().docTypePath(document_);
  usable_ = document_ != nullptr;
  // Without a writer, or when writing fails, the session is unusable; with takeMarkup off, having
  // a document is enough.
  if (usable_ && takeMarkup) usable_ = T().writeMarkup && T().writeMarkup(document_, !writerFlag, markup_);
  AddTranslationSession();
}

TranslationSession::~TranslationSession() {
  if (document_ && T().endTranslation) T().endTranslation(document_);
  RemoveTranslationSession();
  ReportTranslatorErrors();
}

void TranslationSession::UseFile(const CString& path) {
  path_ = path;
  PathToFileURL(path_, fileURL_);
  const CString siteRoot = NeighbourFindSiteRootForURL(path);
  // The file's own URL stands in as the location unless a site root is found.
  location_ = fileURL_;
  if (!siteRoot.IsEmpty()) PathToFileURL(siteRoot, location_);
}

bool TranslationSession::TranslateByAll() {
  bool any = false;
  for (const auto& translator : GetTranslatorList()) {
    // The test sees the markup as it is now, so one translator's output can decide whether a later
    // one applies.
    if (ShouldTranslate(*translator, path_, markup_, 1) && TranslateWith(*translator)) any = true;
  }
  return any;
}

void TranslationSession::TranslateAll(bool apply, CString* holder) {
  if (TranslateByAll()) translated_ = true;
  // The live data pass calls liveDataTranslateMarkup; a second pass with the flag down runs
  // translateMarkup over its output. The flag is put back afterwards, and the second pass's result
  // does not alter translated_.
  if (liveData_ && translated_) {
    liveData_ = false;
    TranslateByAll();
    liveData_ = true;
  }
  if (!apply || !translated_) {
    if (holder) *holder = markup_;
    return;
  }
  Apply();
}

bool TranslationSession::TranslateWith(JSFilterDoc& translator) {
  if (!OpenTranslatorDocument(translator)) return false;
  const char16_t* arguments[] = {fileURL_.GetString(), location_.GetString(), markup_.GetString()};
  // The arguments point into markup_, so the script's answer goes to a separate string and
  // replaces markup_ only after the call.
  CString result;
  EnterTranslatorScript();
  const int code = JSCallFunctionWithStrings(host::BodyRun(translator.document), translator.document,
                                             liveData_ ? u"liveDataTranslateMarkup" : u"translateMarkup", 3, arguments,
                                             &result, true, true, false, false, 0, 0);
  LeaveTranslatorScript();
  // An empty answer counts as not translated and leaves the markup for the next translator
  // unchanged.
  const bool translated = code == 0 && !result.IsEmpty();
  if (translated) markup_ = result;
  // Garbage is collected only when this is the sole session, not while another one is still in
  // progress.
  if (GetTranslationSessionCount() == 1) JSMaybeCollectGarbage();
  return translated;
}

// The steps nest: state, updating and source mode are set aside in that order and put back in
// reverse, so the content is replaced with source mode off and updating suspended.
void TranslationSession::Apply() {
  if (!document_) return;
  const DWORD_PTR state = T().saveState ? T().saveState(document_) : 0;
  if (T().suspendUpdate) T().suspendUpdate(document_, true);
  const bool sourceMode = T().sourceMode && T().sourceMode(document_);
  if (T().setSourceMode) T().setSourceMode(document_, false);
  if (T().replaceContentFromNewSource) T().replaceContentFromNewSource(document_, markup_);
  if (T().setSourceMode) T().setSourceMode(document_, sourceMode);
  if (T().suspendUpdate) T().suspendUpdate(document_, false);
  if (T().restoreState) T().restoreState(document_, state);
}
