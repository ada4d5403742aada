/*
 * Carries out the browser's operations through its page view, and passes what the view reports on
 * to the listeners. The view pointer may be null before a view is attached or after its window has
 * gone, so the methods test it and fall back to a default or do nothing. Calls into the view can
 * broadcast, and a listener may then delete this object, so a life token is taken before such
 * calls where more work follows.
 */
#include "media/browser/tl_browser_ie_win.h"

#include "engine/document/commands/doc_commands.h"
#include "engine/view/commands/command_ids.h"
#include "engine/view/commands/frame/frame_command_ids.h"
#include "foundation/encodings/text_conversion.h"
#include "media/browser/page_charset.h"
#include "media/browser/page_print.h"
#include "media/browser/print_preview.h"
#include "media/browser/tl_browser_view_ie_win.h"
#include "shell/app/frames/document/welcome_page.h"
#include "shell/controls/choosers/file_urls.h"

namespace {

// Home without the program's welcome page: an empty page.
constexpr const char16_t* kBlankPage = u"about:blank";

// The edit and print command ids behind browser commands 1 to 9.
constexpr UINT kControlCommands[] = {
    kCutCommand,  kCopyCommand, kPasteCommand, kClearCommand, kCommandSelectBodyContent,
    kFindCommand, kUndoCommand, kRedoCommand,  57607};

}  // namespace

// The view can outlive the browser, so it is told to drop its link. ViewGone covers the opposite
// order.
TLBrowserIEWin::~TLBrowserIEWin() {
  if (ieView_) ieView_->DetachBrowser();
}

void TLBrowserIEWin::ViewGone() {
  view_ = nullptr;
  ieView_ = nullptr;
}

void TLBrowserIEWin::GetSource(CString& text) {
  // Without a view the caller's text stays as it was; with a view but no HTML page it comes back
  // empty.
  if (!ieView_) return;
  text.Empty();
  if (!ieView_->HasPage() || !ieView_->IsHTML()) return;
  int codePage = 1252;
  GetCodePage(&codePage);
  // The source is kept as raw bytes, so it is decoded with the code page that belongs to the
  // page's charset.
  const std::string& bytes = ieView_->SourceBytes();
  DecodeToString(codePage, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size()), text);
}

void TLBrowserIEWin::GetCharset(CString& text) {
  text.Empty();
  if (ieView_ && ieView_->HasPage() && ieView_->IsHTML()) text = ieView_->Charset();
}

void TLBrowserIEWin::GetCodePage(int* codePage) {
  *codePage = 1252;
  CString charset;
  GetCharset(charset);
  *codePage = CodePageOfCharset(charset);
}

int TLBrowserIEWin::IsCommandEnabled(int command) {
  // The range test keeps the index inside the table, whose order must follow the command numbers:
  // kBrowserCut, 1, reads entry 0 and kBrowserPrint, 9, reads entry 8.
  if (command >= kBrowserCut && command <= kBrowserPrint)
    return ieView_ ? ieView_->CommandStatus(kControlCommands[command - kBrowserCut]) : 0;
  switch (command) {
    case kBrowserBack: return ieView_ && ieView_->BackEnabled() ? 1 : 0;
    case kBrowserForward: return ieView_ && ieView_->ForwardEnabled() ? 1 : 0;
    case kBrowserStop: return IsBusy();
    // These two need no page, so they are enabled even without a view.
    case kBrowserRefresh:
    case kBrowserSetURL: return 1;
    default: return 0;
  }
}

void TLBrowserIEWin::SetCookie(const CString& url, const CString& name, const CString& data) {
  if (ieView_) ieView_->SetCookie(url, name, data);
}

void TLBrowserIEWin::NotifyNavigateComplete() {
  const CString location = ieView_ ? ieView_->GetLocation() : CString();
  // The control's address for an empty page is not taken over while no address is known, so
  // currentURL_ stays empty. In other cases the view's location replaces it.
  if (!(location == u"http:///" && currentURL_.IsEmpty())) AddressToURL(location, currentURL_);
  TLBrowser::NotifyNavigateComplete();
}

int TLBrowserIEWin::GetHTTPStatus() { return ieView_ ? ieView_->HttpStatus() : 200; }

// The view's work broadcasts, and a listener may delete the browser in it:
// what follows touches the browser only while it lives.
void TLBrowserIEWin::GoBack(BOOL notify) {
  // With no view nothing is broadcast either, even when notify is set.
  if (!ieView_) return;
  const std::weak_ptr<const bool> life = LifeToken();
  ieView_->GoBack();
  if (notify && !life.expired()) Broadcast(WentBack);
}

void TLBrowserIEWin::GoForward(BOOL notify) {
  if (!ieView_) return;
  const std::weak_ptr<const bool> life = LifeToken();
  ieView_->GoForward();
  if (notify && !life.expired()) Broadcast(WentForward);
}

void TLBrowserIEWin::Stop() {
  const std::weak_ptr<const bool> life = LifeToken();
  if (ieView_) ieView_->Stop();
  // Tested before busy_ is written, since that member is gone if a listener deleted the browser.
  // Without a view the busy state is still cleared and announced.
  if (life.expired()) return;
  busy_ = FALSE;
  Broadcast(BusyChanged);
}

void TLBrowserIEWin::Refresh() {
  const std::weak_ptr<const bool> life = LifeToken();
  SetBusy(TRUE);
  // SetBusy has already broadcast, so the token is tested before ieView_, which is itself a member
  // of the browser.
  if (!life.expired() && ieView_) ieView_->Refresh();
}

// The browse pane's home is the user's welcome page.
void TLBrowserIEWin::GoHome() {
  const CString home = GetWelcomePageURL(false);
  Navigate(home.IsEmpty() ? CString(kBlankPage) : home, 0);
}

void TLBrowserIEWin::Navigate(const CString& url, int) {
  // Set before the view starts, because NotifyNavigateComplete looks at it and may run during the
  // load. Nothing follows the view's call, so no token is needed.
  currentURL_ = url;
  if (ieView_) ieView_->Navigate(url);
}

int TLBrowserIEWin::GetReadyState() {
  // Loading (1) while busy, else complete (4).
  return IsBusy() ? 1 : 4;
}

BOOL TLBrowserIEWin::DrawContent(CDC* dc, const RECT* rect) { return ieView_ ? ieView_->DrawContent(dc, rect) : FALSE; }

void TLBrowserIEWin::Print() {
  if (ieView_) PrintBrowsedPage(*this);
}

void TLBrowserIEWin::PrintPreview() {
  if (ieView_) ShowPrintPreview(*this);
}

void TLBrowserIEWin::PageSetup() {
  if (ieView_) SetUpBrowsedPage(*this);
}

CString TLBrowserIEWin::GetDocumentType() { return ieView_ ? ieView_->DocumentType() : CString(); }

void TLBrowserIEWin::SetView(CView* view) {
  TLBrowser::SetView(view);
  // A view of another class gives null here, and the browser then behaves as if it had no view,
  // although view_ is set.
  ieView_ = dynamic_cast<TLBrowserViewIEWin*>(view);
}

void TLBrowserIEWin::ShowStatusText(const CString& text) {
  statusText_ = text;
  NotifyStatusText();
}

void TLBrowserIEWin::ShowTitle(const CString& text) {
  title_ = text;
  NotifyTitle();
}

void TLBrowserIEWin::ShowProgress(long progress, long maximum) {
  // Both numbers are stored before the single broadcast, so a listener calling GetProgress never
  // sees a new position with an old maximum.
  progress_ = progress;
  progressMax_ = maximum;
  NotifyProgress();
}
