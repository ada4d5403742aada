// Preview in a browser: by default a temporary copy of the page is written
// beside it with its links made to resolve from there, and the browser is
// pointed at the copy; otherwise the page (and the modified pages it
// depends on) is saved and shown from its own file.
#include "engine/view/commands/preview_in_browser.h"

#include "engine/document/commands/link_finder.h"
#include "engine/document/commands/link_rewrite.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/markup/parser/html_parser_context.h"
#include "engine/model/documents/model_neighbours.h"
#include "engine/model/runs/run.h"
#include "engine/view/commands/command_ids.h"
#include "engine/view/commands/preview_services.h"
#include "engine/view/commands/preview_temp_file.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frame_sources.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/tl_file.h"
#include "foundation/files/tl_file_wrapper.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_links.h"
#include "platform/fs/file_ops.h"
#include "platform/win/system/message_box.h"

// Counterpart of DECLARE_DYNCREATE in the class: it supplies the runtime class information and the
// function that creates an object by class. The base named here has to be the class's real base,
// since IsKindOf follows that chain.
IMPLEMENT_DYNCREATE(TemporaryPreviewDoc, CZCorvelDoc)

namespace {

constexpr int kPreviewFramesetText = 2117;
constexpr int kPreviewFramesetHelp = 592;
constexpr int kNoTemporaryNameText = 61861;
constexpr DWORD kPreviewParseFlags = 1;
constexpr int kPreviewParseMarker = 1;

// Cuts after the last separator of either kind and keeps it, so a file name can be appended
// directly: "C:\site/a.htm" gives "C:\site/". A path without a separator gives an empty string,
// which the callers take as having no folder.
CString PreviewFolderPart(const CString& path) {
  const int cut = path.ReverseFind(u'\\') > path.ReverseFind(u'/') ? path.ReverseFind(u'\\') : path.ReverseFind(u'/');
  return cut < 0 ? CString() : path.Left(cut + 1);
}

// Appends to what out already holds, in page order and at any depth, so a title split over several
// text runs comes out whole.
void AppendTitleText(Run* run, CString& out) {
  for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->IsText()) {
      CString text;
      child->GetText(text);
      out += text;
    }
    AppendTitleText(child, out);
  }
}

// The TITLE's text with its line ends as CR LF.
CString PageTitle(CorvelDoc* doc) {
  CString title;
  if (Run* run = doc->GetTitleRun()) AppendTitleText(run, title);
  // Pairs are reduced to a bare LF first; otherwise the second replacement would turn "a\r\nb"
  // into "a\r\r\nb".
  title.Replace(u"\r\n", u"\n");
  title.Replace(u"\n", u"\r\n");
  return title;
}

// A page that was never saved has no path and counts as unsaved even when it is unmodified.
bool IsSavedForPreview(CorvelDoc* doc) { return doc && !doc->IsModified() && !doc->GetPathName().IsEmpty(); }

// Checks the frameset page first, then the page in each frame. Frames without an editing view or
// document, and placeholders, are passed over, so an empty frame never brings up the question.
bool FramesetAllSaved(CorvelFramesetView& view) {
  if (!IsSavedForPreview(view.GetListenedDocument())) return false;
  for (CWnd* frameView : view.CollectFrameViews()) {
    auto* editing = CorvelView::CastToCorvelView(frameView);
    CorvelDoc* doc = editing ? editing->GetCorvelDocument() : nullptr;
    if (doc && !IsFramePlaceholder(doc) && !IsSavedForPreview(doc)) return false;
  }
  return true;
}

// The fallback box only offers OK and Cancel: it remembers no answer and uses neither the help id
// nor the name. Callers compare with IDCANCEL, which both ways of asking must return for a
// refusal.
int AskRememberedPreviewQuestion(int textId, int helpId, const CString& name) {
  if (auto ask = GetPreviewServices().askRememberedQuestion) return ask(textId, helpId, name);
  return AfxMessageBox(LookupNumberedString(textId), MB_OKCANCEL | MB_ICONQUESTION, 0);
}

// GetTempPathW returns 0 on failure and the needed size when the buffer is too small; both give an
// empty string, not a cut path.
CString SystemTemporaryFolder() {
  char16_t folder[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH, folder);
  return length == 0 || length > MAX_PATH ? CString() : CString(folder);
}

// The order matters: a page that is XHTML and named .xhtml keeps that extension before the XML
// test can pick the default one. Other XML pages use their default extension without its dot, so
// ".xml" gives "xml", and all else gets "htm". The result carries no dot.
CString TemporaryExtension(CorvelDoc* doc) {
  CString path = doc->GetPathName();
  path.MakeLower();
  if (doc->IsXHTML() && path.Right(5) == u"xhtml") return CString(u"xhtml");
  if (doc->IsXmlDocument()) {
    CString extension;
    doc->GetDefaultExtension(extension);
    if (!extension.IsEmpty() && extension[0] == u'.') extension = extension.Mid(1);
    if (!extension.IsEmpty()) return extension;
  }
  return CString(u"htm");
}

// The copy opened on its own, its links made to resolve from its folder
// as they did from the page's, and written again.
bool RelinkCopy(CorvelDoc* page, const CString& copyPath) {
  TemporaryPreviewDoc copy;
  // A failure here returns before the wait cursor is raised, so there is nothing to put back.
  if (!copy.OnOpenDocument(copyPath.GetString())) return false;
  copy.SetPathName(copyPath.GetString(), FALSE);
  copy.RebuildAll();
  // Balanced by the call with -1 below; a return added between the two must lower it as well.
  ViewWaitCursor(1);
  LinkRewriteContext context;
  CString copySiteRoot;
  // The copy's folder is the new base. The site root it also yields is not used, because the copy
  // still belongs to the page's site.
  MakeFolderFileURLs(copyPath, context.newDocument, copySiteRoot);
  // A page without a base address gets the copy's folder on both sides, so old and new base are
  // equal.
  context.oldDocument = page->GetBaseURL().IsEmpty() ? context.newDocument : page->GetBaseURL();
  context.oldSiteRoot = page->GetSiteRootURL();
  context.newSiteRoot = page->GetSiteRootURL();
  context.rootRelative = true;
  LinkFinder::FixAllLinks(&copy, context);
  // The result is held so that the wait cursor is lowered on success and failure alike.
  const bool saved = copy.SaveToFile(copyPath.GetString(), TRUE) != FALSE;
  ViewWaitCursor(-1);
  return saved;
}

// The modified open pages the page depends on are saved, after one
// question; No leaves them as they are.
void SaveModifiedDependents(CorvelDoc* page) {
  const PreviewServices& services = GetPreviewServices();
  if (!services.dependentFiles || !services.findOpenDocument) return;
  bool asked = false;
  for (const CString& link : services.dependentFiles(page)) {
    CString url;
    // A dependent link may be relative. It is made absolute against the page's base and site root,
    // then turned into a path, since open documents are looked up by path.
    MakeAbsoluteURL(page->GetBaseURL().GetString(), page->GetSiteRootURL().GetString(), link.GetString(), url);
    CString path;
    URLToPath(url.GetString(), path);
    CorvelDoc* open = services.findOpenDocument(path);
    // Pages that are not open or not modified are passed over before the question, so it is never
    // asked when there is nothing to save.
    if (!open || !open->IsModified()) continue;
    if (!asked) {
      asked = true;
      // Asked at the first modified page only; any answer but Yes ends the whole loop, not just
      // this page.
      if (AfxMessageBox(LookupLocalizedString(u"pib/saveAllBeforePut"), MB_YESNO | MB_ICONQUESTION, 0) != IDYES) {
        return;
      }
    }
    open->DoSave(open->GetPathName().GetString(), TRUE);
  }
}

}  // namespace

TemporaryPreviewDoc::~TemporaryPreviewDoc() { DeleteContents(); }

// Byte order mark and encoding are taken over before the parser is built, because the parser's
// code page is read from GetEncoding below. That order lets the copy be parsed in the encoding it
// was written in.
int TemporaryPreviewDoc::ParseFromSource(TLFileWrapper* source, DWORD) {
  if (!source || !source->GetFile()) return HTMLParserContext::kSourceUnusable;
  if (dynamic_cast<TLFile*>(source->GetFile())) {
    SetByteOrderMark(source->HasBOM() != FALSE);
    SetEncoding(source->GetCodePage());
  }
  HTMLParserContext parser(nullptr, NeighbourDocumentTagRules(this), &GetParsingEncoder(), &GetRunFactory(),
                           &GetRunManager(), &GetStyleLookupTable(), nullptr, &GetDocTypeInfo());
  parser.SetDocumentCodePage(GetEncoding(), false);
  return parser.ParseSource(source, GetRootRun(), kPreviewParseFlags, kPreviewParseMarker, 1);
}

CString PreviewFolderFor(CorvelDoc* doc) {
  CString folder = PreviewFolderPart(doc->GetPathName());
  // The address is consulted only when the path has no folder; a page with neither leaves the
  // result empty.
  if (folder.IsEmpty() && !doc->GetDocumentURL().IsEmpty()) {
    CString local;
    URLToPath(doc->GetDocumentURL().GetString(), local);
    folder = PreviewFolderPart(local);
  }
  return folder;
}

// Runs in stages: pick the document, settle an unsaved frameset, choose or write the file, then
// hand it to a browser. False comes back when a stage is refused or fails, and no browser is
// started then.
bool CorvelFrame::PreviewInBrowser(int browserIndex, bool ownBrowser) {
  const PreviewServices& services = GetPreviewServices();
  // The own browser needs both the request and a frame showing the browse view. Otherwise the call
  // falls back to the browser list and browserIndex counts.
  const bool own = ownBrowser && services.showsBrowseView && services.showsBrowseView(this);
  CorvelFramesetView* framesetView = GetFramesetView();
  const bool frameset = framesetView && framesetView->IsShowingFrameset();
  CorvelDoc* doc = nullptr;
  // A shown frameset is previewed as a whole; otherwise the active editing view's page, and
  // failing that the first frame's page.
  if (frameset) {
    doc = framesetView->GetListenedDocument();
  } else if (auto* editing = CorvelView::CastToCorvelView(GetActiveView())) {
    doc = editing->GetCorvelDocument();
  } else if (framesetView && framesetView->GetRootNode()) {
    auto* first = CorvelView::CastToCorvelView(framesetView->GetRootNode()->GetFirstFrameView());
    doc = first ? first->GetCorvelDocument() : nullptr;
  }
  if (!doc) return false;
  if (frameset && !FramesetAllSaved(*framesetView)) {
    if (AskRememberedPreviewQuestion(kPreviewFramesetText, kPreviewFramesetHelp, CString(u"Preview Frameset")) ==
        IDCANCEL) {
      return false;
    }
    // Any answer but Cancel leads to saving, and a failed save ends the preview.
    if (!framesetView->SaveAll()) return false;
  }
  const CString title = PageTitle(doc);
  // An index past the browser list shows nothing.
  if (!own && (browserIndex < 0 || !services.browserCount || browserIndex >= services.browserCount())) return false;
  CString folder = PreviewFolderFor(doc);
  // Noted before folder is replaced on the next line, since the name maker is told whether it
  // works in the system's folder.
  const bool systemFolder = folder.IsEmpty();
  if (systemFolder) folder = SystemTemporaryFolder();
  // An empty slot falls to the default: without previewWithTemporaryFile a copy is made, and
  // without sitePreviewsThroughServer the site counts as not served. A site previewed through a
  // server gets no copy even when copies are wanted.
  const bool temporary = (!services.previewWithTemporaryFile || services.previewWithTemporaryFile()) &&
                         !(services.sitePreviewsThroughServer && services.sitePreviewsThroughServer(folder));
  CString file;
  CString copy;
  if (temporary) {
    copy = MakePreviewTempFile(folder, TemporaryExtension(doc), systemFolder);
    if (copy.IsEmpty()) {
      CString format(LookupNumberedString(kNoTemporaryNameText));
      // The table's text marks the folder with %1, while Format expects %s.
      format.Replace(u"%1", u"%s");
      CString message;
      message.Format(format.GetString(), folder.GetString());
      AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION, 0);
      return false;
    }
    // Recorded before anything is written, so a copy left behind by a failing step below is
    // already known.
    if (services.recordTemporaryFile) services.recordTemporaryFile(copy);
    // SaveCopyAs must come first: RelinkCopy opens the file it wrote, changes the links there and
    // writes it again, so the open page keeps its own links.
    if (FAILED(doc->SaveCopyAs(copy.GetString(), 0, FALSE, TRUE)) || !RelinkCopy(doc, copy)) return false;
    file = copy;
  } else {
    if (!doc->SaveModified()) return false;
    // Read after the save, which may be what gives an untitled page its path.
    file = doc->GetPathName();
    SaveModifiedDependents(doc);
  }
  StopPlugins();
  if (own) return services.showInOwnBrowser && services.showInOwnBrowser(this, file);
  // copy is empty when the page is shown from its own file; otherwise it equals file, which tells
  // the launcher that the file is temporary.
  return services.launchBrowser && services.launchBrowser(browserIndex, file, title, copy);
}

namespace {

// The address the product's own site command opens.
constexpr int kProductSiteText = 2035;

void OpenBrowserPreferences() {
  if (auto open = GetPreviewServices().openPreferences)
    open(kBrowserListPage);
  else
    NoteEmptySlot("PreviewServices.openPreferences");
}

// Asks for the count anew on each call, so a browser added in the preferences is seen at once.
// Without a list there is no entry.
bool HasBrowserEntry(int index) {
  auto count = GetPreviewServices().browserCount;
  return count && index < count();
}

}  // namespace

void CorvelFrame::OnPreviewCommand(UINT id) {
  if (id == kBrowserPreferencesCommand) {
    OpenBrowserPreferences();
    return;
  }
  if (id == kOpenProductSiteCommand) {
    if (auto open = GetPreviewServices().previewInPrimaryBrowser) open(CString(LookupNumberedString(kProductSiteText)));
    return;
  }
  // Primary and secondary are entries 0 and 1; other ids count from the first entry command, so
  // the first plus 3 is entry 3. The test below relies on the entry ids lying above the
  // secondary's.
  const int index = id == kPreviewPrimaryCommand     ? 0
                    : id == kPreviewSecondaryCommand ? 1
                                                     : static_cast<int>(id - kPreviewEntryFirstCommand);
  // Without the entry the browser list is offered first.
  if (id <= kPreviewSecondaryCommand && !HasBrowserEntry(index)) {
    OpenBrowserPreferences();
    // Asked again because the user may have added a browser in the meantime; if not, the command
    // ends quietly.
    if (!HasBrowserEntry(index)) return;
  }
  // A list entry past the end needs no check here, as PreviewInBrowser refuses such an index.
  PreviewInBrowser(index, false);
}

void CorvelFrame::OnUpdatePreview(CCmdUI* ui) { ui->Enable(!IsHiddenStart()); }

void CorvelFrame::OnUpdateAlwaysEnabled(CCmdUI* ui) { ui->Enable(TRUE); }
