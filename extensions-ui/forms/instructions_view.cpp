/*
 * Generates the steps page from what the command document's script answers and puts it into the
 * view's own document, replacing the content only when the text differs. A click goes from the
 * mouse handlers to FireEvent, which runs the link's handler in the command document and then
 * builds the page again or, in a view that defers, marks it stale for the next show or idle turn.
 * When such a rebuild finds every step done, EnableParentOK follows. Live views are kept in one
 * list, through which they can be marked stale together.
 */
#include "extensions-ui/forms/instructions_view.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/view/paint/view_links.h"
#include "extensions-ui/forms/instructions_dialog.h"
#include "extensions-ui/js_mfc_doc.h"
#include "foundation/config/app_folders.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/tchar_funcs.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_evaluate.h"

IMPLEMENT_DYNAMIC(InstructionsView, JSMfcView)

namespace {

constexpr int kFunctionMissingText = 2515;

// The list does not own its views: the constructor adds each one and the destructor takes it out,
// so no pointer outlives its view.
std::vector<InstructionsView*>& InstructionsViewList() {
  static std::vector<InstructionsView*> views;
  return views;
}

// Gives the form that style sheets take: RGB(240, 240, 240) becomes "#F0F0F0".
CString HexColour(COLORREF colour) {
  CString text;
  text.Format(u"#%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  return text;
}

void ShowMissingFunction(JSMfcDoc* command, const char16_t* function) {
  CString message;
  FormatNumberedString(message, kFunctionMissingText, command->GetName(), function);
  ::MessageBoxW(nullptr, message, u"", MB_ICONEXCLAMATION | MB_OK);
}

}  // namespace

int SetupStepsCount(const CString& answer) {
  CString text(answer);
  text.Trim();
  const int sign = !text.IsEmpty() && (text[0] == u'-' || text[0] == u'+') ? 1 : 0;
  // Empty text and a lone sign have no digits: "+" has length 1 and sign 1, so it gives -1.
  if (text.GetLength() <= sign) return -1;
  for (int i = sign; i < text.GetLength(); ++i)
    if (text[i] < u'0' || text[i] > u'9') return -1;
  return _wtoi(text);
}

CString SetupStepsPage(const std::vector<CString>& texts, int completed, const StepsPageStyle& style) {
  CString page;
  // The texts are markup and go in unescaped, which is what lets a step contain a link. An empty
  // list still gives a complete page, with an empty introduction.
  page.Format(
      u"<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%s\">\n"
      u"<style type=\"text/css\">\nli { margin-left: %dpx; }\n%s\nbody,td,th { background-color: %s; }\n"
      u"</style>\n</head>\n<body>\n<table width=\"100%%\" border=\"0\">\n<tr>\n<td colspan=\"2\">%s</td>\n</tr>\n",
      style.charset.GetString(), style.listMargin, style.extraStyle.GetString(), style.background.GetString(),
      texts.empty() ? u"" : texts[0].GetString());
  for (size_t i = 1; i < texts.size(); ++i) {
    const int step = static_cast<int>(i);
    // With completed 2, steps 1 and 2 are done and step 3 is not.
    const bool done = completed == -1 || completed >= step;
    CString row;
    row.Format(
        u"<tr>\n<td width=\"1\" valign=\"baseline\">\n<img src=\"%s/%s\">\n</td>\n<td width=\"100%%\">\n"
        u"<ol start=\"%d\">\n<li>%s</li>\n</ol>\n</td>\n</tr>\n",
        style.imageFolder.GetString(), done ? u"check.gif" : u"space.gif", step, texts[i].GetString());
    page += row;
  }
  page += u"</table></body></html>";
  return page;
}

InstructionsView::InstructionsView(JSMfcDoc* command, COLORREF buttonFace, bool deferRefresh, int completed)
    : JSMfcView(1, 0),
      command_(command),
      background_(HexColour(buttonFace)),
      initialCompleted_(completed),
      deferRefresh_(deferRefresh) {
  InstructionsViewList().push_back(this);
}

InstructionsView::~InstructionsView() {
  auto& views = InstructionsViewList();
  views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void MarkInstructionsViewsStale() {
  for (InstructionsView* view : InstructionsViewList()) view->MarkStale();
}

int InstructionsView::OnCreate(LPCREATESTRUCT cs) {
  // The generated page lays out by the extension rules.
  if (auto* context = static_cast<CCreateContext*>(cs->lpCreateParams)) {
    if (auto* page = dynamic_cast<CorvelDoc*>(context->m_pCurrentDoc)) {
      DocTypeInfo& docType = page->GetDocTypeInfo();
      docType.kind = DOCTYPE_LAYOUT_ENGINE;
      docType.doctypeRun = nullptr;
      docType.keepKind = 1;
    }
  }
  return JSMfcView::OnCreate(cs);
}

void InstructionsView::GetSetupSteps(std::vector<CString>& texts, int& completed) {
  // Both outputs are set before the first return, so a failure before the texts arrive leaves no
  // steps and a count of 0.
  texts.clear();
  completed = 0;
  if (!command_) return;
  if (!JSDocDefinesFunction(command_, u"getSetupSteps")) {
    ShowMissingFunction(command_, u"getSetupSteps");
    return;
  }
  CStringArray answer;
  // When the call fails, the last string of the answer, if there is one, is shown as the message.
  if (JSCallFunctionReturningStrings(nullptr, command_, u"getSetupSteps", 0, nullptr, answer, true, true, true, true,
                                     0) != kJSEvalDone) {
    ::MessageBoxW(nullptr, answer.GetSize() > 0 ? answer[answer.GetSize() - 1] : CString(), u"",
                  MB_ICONEXCLAMATION | MB_OK);
    return;
  }
  for (INT_PTR i = 0; i < answer.GetSize(); ++i) texts.push_back(answer[i]);
  completed = initialCompleted_;
  // The first build uses the count handed to the constructor, so the command is not asked twice in
  // a row. Later builds, or an initial -2, go on to ask it.
  if (initialCompleted_ != -2 && !pageBuilt_) return;
  // The initial count must not survive a missing or failing function, so from here on a failure
  // means 0 done.
  completed = 0;
  if (!JSDocDefinesFunction(command_, u"setupStepsCompleted")) {
    ShowMissingFunction(command_, u"setupStepsCompleted");
    return;
  }
  CString count;
  if (JSCallFunctionWithStrings(nullptr, command_, u"setupStepsCompleted", 0, nullptr, &count, true, true, true, true,
                                0, 0) != kJSEvalDone) {
    ::MessageBoxW(nullptr, count, u"", MB_ICONEXCLAMATION | MB_OK);
    return;
  }
  completed = SetupStepsCount(count);
}

StepsPageStyle InstructionsView::PageStyle() {
  StepsPageStyle style;
  CString content;
  GetEncodingTable().GetCharsetName(GetUICodePage(), style.charset, content);
  style.listMargin = IsUICharSetSimplifiedChinese() ? 0 : -12;
  if (!dynamic_cast<InstructionsDialog*>(GetParent())) style.extraStyle = u"body { margin-top: 3px; }";
  style.background = background_;
  PathToFileURL((GetAppConfigurationFolder() + u"shared\\QV\\Images").GetString(), style.imageFolder);
  return style;
}

bool InstructionsView::BuildStepsPage() {
  auto* dialog = dynamic_cast<InstructionsDialog*>(GetParent());
  CWnd* parent = GetParent();
  // A hidden view outside the dialog puts the work off. Both flags are needed, since Refresh and
  // OnIdle act only on a page that is stale and counts as built. The dialog's view is exempt
  // because its first page is made before the dialog is shown.
  if (!dialog && !IsWindowVisible() && !(parent && parent->IsWindowVisible())) {
    stale_ = true;
    pageBuilt_ = true;
    return false;
  }
  std::vector<CString> texts;
  int completed = 0;
  GetSetupSteps(texts, completed);
  // The introduction is no step: four texts make three steps, and an empty list makes 0 rather
  // than -1.
  const int steps = std::max(0, static_cast<int>(texts.size()) - 1);
  const CString page = SetupStepsPage(texts, completed, PageStyle());
  CorvelDoc* document = GetCorvelDocument();
  CString current;
  // A document that cannot be written out counts as changed. When the text is the same, the
  // content and its layout are left alone.
  if (document && (!document->WriteDocumentToString(current, 1, 0, nullptr, 10) || current != page)) {
    document->ReplaceContentFromNewSource(page);
    // The layout has to be up to date before GrowToFitView measures the page's height.
    FlushPendingLayout();
    Invalidate();
    if (dialog) dialog->GrowToFitView();
  }
  const bool allDone = completed == -1 || completed == steps;
  // A view that defers is not brought up when nothing is left to do; otherwise it is shown without
  // taking the activation.
  if (!(deferRefresh_ && allDone)) ShowWindow(SW_SHOWNA);
  pageBuilt_ = true;
  return allDone;
}

void InstructionsView::EnableParentOK() {
  if (auto* dialog = dynamic_cast<InstructionsDialog*>(GetParent())) dialog->EnableOK(true);
}

void InstructionsView::FireEvent(Run* element, const CString& eventName, CString* errorText) {
  CorvelDoc* page = GetCorvelDocument();
  if (!page) return;
  // The dialog's onLoad arrives without an element and so looks at the body. The generated body
  // has no handler, and the event ends below without a rebuild.
  if (!element) element = page->GetBodyRun();
  const int attr = element ? AttrNameToId(eventName, false, false) : 0;
  const CString handler(attr ? element->GetAttribute(attr, u"", false) : u"");
  if (handler.IsEmpty()) return;
  // "event:done=0" hands on "done=0"; the length test keeps a bare "event:" out of this branch.
  if (handler.GetLength() > 6 && handler.Left(6).CompareNoCase(u"event:") == 0) {
    OnStepEvent(handler.Mid(6));
  } else if (command_) {
    CString result;
    // The link stands in the generated page, but its handler runs in the command document, where
    // the names it uses are defined.
    if (JSEvaluateInDocument(nullptr, command_, handler, command_->GetName(), CString(), 1, eventName, &result, 0, true,
                             false, true, true, 0, false) == kJSEvalFailed) {
      if (!result.IsEmpty()) ::MessageBoxW(m_hWnd, result, u"", MB_ICONHAND | MB_OK);
      if (errorText) *errorText = result;
    }
    if (m_hWnd) {
      FlushPendingLayout();
      Invalidate();
    }
  }
  if (deferRefresh_) {
    stale_ = true;
  } else if (BuildStepsPage()) {
    EnableParentOK();
  }
}

void InstructionsView::Refresh() {
  if (!stale_ || !pageBuilt_) return;
  // Cleared before the build, because BuildStepsPage sets it again when the view is still hidden,
  // and WindowProc tests it afterwards.
  stale_ = false;
  if (BuildStepsPage()) EnableParentOK();
}

LRESULT InstructionsView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = JSMfcView::WindowProc(message, wParam, lParam);
  if (message == WM_SHOWWINDOW && wParam) {
    Refresh();
    // A view that is still stale shows an outdated page, so it takes no input until OnIdle has
    // generated the page and enables it again.
    if (stale_) EnableWindow(FALSE);
  }
  return result;
}

BOOL InstructionsView::OnIdle(LONG count) {
  if (m_hWnd && IsWindowVisible()) {
    if (stale_ && pageBuilt_) {
      if (BuildStepsPage()) EnableParentOK();
      EnableWindow(TRUE);
    }
    // Cleared after the build, which cannot have put itself off since the view is visible.
    stale_ = false;
  }
  return JSMfcView::OnIdle(count);
}

Run* InstructionsView::LinkAt(CPoint point) {
  Run* run = RunAtClientPoint(*this, point);
  // The point may lie on the link's own run or on something inside it, in which case the link is
  // found among the ancestors.
  Run* anchor = run && run->IsTagged() && run->tag == TAG_A ? run : run ? run->FindAncestorWithTag(TAG_A) : nullptr;
  return anchor;
}

// A step's link runs its onClick when pressed and let go on it.
void InstructionsView::OnLButtonDown(UINT flags, CPoint point) {
  pressedLink_ = LinkAt(point);
  JSMfcView::OnLButtonDown(flags, point);
}

void InstructionsView::OnLButtonUp(UINT flags, CPoint point) {
  Run* pressed = pressedLink_;
  // Forgotten before anything else runs, since FireEvent may replace the page's content and the
  // link's run with it.
  pressedLink_ = nullptr;
  JSMfcView::OnLButtonUp(flags, point);
  if (pressed && LinkAt(point) == pressed) FireEvent(pressed, u"onClick", nullptr);
}
