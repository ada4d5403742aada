/*
 * Drives one spelling check as a loop over the states the frame's session returns, with the view
 * showing each found word and the document taking the replacements. RunCheckSpelling opens the
 * session, CheckRange runs the loop until the check is done or stopped, and then the session is
 * ended and its message shown. The outcome stays in a single flag shared by the whole program,
 * which SpellingCheckStopped reads after the command has returned. The command table near the end
 * is how the view's command code reaches all of this.
 */
#include "engine/view/spelling/spelling_command.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/doc_state.h"
#include "engine/model/history/edit_history.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/view/commands/view_command_support.h"
#include "engine/view/commands/view_command_table.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/spelling/spelling_command_services.h"
#include "engine/view/spelling/spelling_session.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "shell/dialogs/base/product_name.h"

namespace {

bool stopped = false;

constexpr const char16_t* kTitleToolbar = u"TL_Toolbar_Main";

bool AskToGoOn(const char16_t* key) {
  CString product;
  GetProductName(product);
  CString question;
  FormatLocalizedString(question, key, product);
  // The caller takes any answer but Yes as a wish to stop the check.
  return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION, 0) == IDYES;
}

// A check from a caret or selection with nothing but blank text before it
// in the body starts at the head.
RunRange CheckRangeFor(CorvelDoc& doc, const RunRange& selection) {
  RunRange range = selection;
  Run* body = doc.GetBodyRun();
  Run* html = doc.GetHTMLRun();
  if (!body || !html) return range;
  RunPos before = selection.start;
  before.SkipBlankText();
  if (SpellingSession::RangeHasText(RunRange(RunPos().Set(body, kOffsetInsideStart), before, 2))) return range;
  const bool caret = !selection.IsNonEmpty();
  range.start.Set(html, kOffsetInsideStart);
  // A caret stays a caret at its new place. With the old end kept, the range could be non-empty,
  // and CheckRange would ask its end-of-selection question though the user selected nothing.
  if (caret) range.end = range.start;
  range.type = 2;
  return range;
}

void ReplaceWord(CorvelView& view, CorvelDoc& doc, SpellingSession& session) {
  session.PrepareReplace();
  RunRange word;
  session.GetWordRange(word);
  // Found out before the insertion, because replacing the text may change the runs that the word
  // range points into.
  const bool inTitle = word.start.FindEnclosingTag(TAG_TITLE, false) != nullptr;
  doc.GetDocState().Compute(word);
  const CString& text = session.Replacement();
  // Each replacement is a step of its own, never joined to the typing or
  // the replacement before it.
  doc.GetHistory().IncrementNoMergeCount();
  doc.InsertText(word, text.GetString(), text.GetLength());
  doc.GetHistory().DecrementNoMergeCount();
  session.AfterReplace();
  session.ContinueAt(*view.GetSelectionRange());
  if (inTitle) {
    if (const auto refresh = GetSpellingCommandServices().refreshToolbar) refresh(kTitleToolbar);
  }
}

int CheckRange(CorvelView& view, CorvelDoc& doc, SpellingSession& session) {
  const RunRange range = CheckRangeFor(doc, *view.GetSelectionRange());
  bool textSelected = range.IsNonEmpty();
  bool wrap = true;
  int state = session.Start(range, &doc);
  while (state != kSpellingDone && state != kSpellingStopped) {
    switch (state) {
      case kSpellingCheckNext: state = session.CheckNext(); break;
      case kSpellingWordFound: {
        RunRange word;
        if (session.GetWordRange(word) && view.SelectRange(false, 0, word, true, false) != CorvelView::kSelected) {
          view.ScrollSelectionIntoView(false, 0, false);
        }
        state = session.ResolveWord(&view);
        break;
      }
      case kSpellingReplaceWord:
        ReplaceWord(view, doc, session);
        state = kSpellingCheckNext;
        break;
      case kSpellingRangeEnd:
        // A range can end up to three times: after the selection, after the rest of the body, and
        // after the part before the selection. Each flag is cleared on its first use, so neither
        // question can come twice. With qwertz selected in the paragraphs "zorb one", "two qwertz
        // three" and "blorf", the words come up as qwertz, blorf, zorb.
        if (textSelected) {
          textSelected = false;
          if (!AskToGoOn(u"workspace/spelling/endofselection")) {
            state = kSpellingStopped;
            break;
          }
          state = session.Scan(
              RunRange(session.SelectionRange().end, RunPos().Set(doc.GetBodyRun(), kOffsetInsideEnd), 2), &doc);
        } else if (wrap) {
          wrap = false;
          const RunRange before(RunPos().Set(doc.GetHTMLRun(), kOffsetInsideStart), session.SelectionRange().start, 2);
          session.Scan(before, &doc);
          // A check that began at the head has no text before it, so it ends here without a
          // question.
          if (!SpellingSession::RangeHasText(before)) {
            state = kSpellingDone;
          } else if (AskToGoOn(u"workspace/spelling/endofdocument")) {
            state = session.Scan(before, &doc);
          } else {
            state = kSpellingStopped;
          }
        } else {
          state = kSpellingDone;
        }
        break;
      default: state = kSpellingDone; break;
    }
  }
  return state;
}

void RunCheckSpelling(CorvelView& view, UINT) {
  // Cleared ahead of the early returns, so a check that cannot start, or whose lexicons do not
  // open, reads as not stopped.
  stopped = false;
  CorvelFrame* frame = ViewFrame(view);
  CorvelDoc* doc = ViewDocument(view);
  if (!frame || !doc || !ViewSelectionValid(view)) return;
  auto* session = dynamic_cast<SpellingSession*>(frame->GetSpellingSession());
  if (!session) return;
  CString names[4];
  if (const auto lexiconNames = GetSpellingCommandServices().lexiconNames) lexiconNames(names);
  const int opened = session->Open(names[0], names + 1, &WritingTagRules());
  if (opened >= 0) {
    // The replacements are steps of their own, not part of the edit of a
    // script that runs the check.
    EditCheckpoint* suspended = doc->GetEditStatus() == 2 ? doc->SuspendEdits() : nullptr;
    const int state = CheckRange(view, *doc, *session);
    if (suspended) doc->ResumeEdits(suspended);
    session->End(state != kSpellingStopped);
    stopped = state == kSpellingStopped;
  }
  // The message is emptied once shown because the session belongs to the frame and outlives this
  // command; text left in it could appear again after a later check.
  if (!session->Message().IsEmpty()) {
    AfxMessageBox(session->Message(), MB_OK | MB_ICONINFORMATION, 0);
    session->Message().Empty();
  }
  if (opened < 0) {
    if (const auto show = GetSpellingCommandServices().showPreferences) show(kSpellingPreferencesPage);
  }
}

void UpdateCheckSpelling(CorvelView& view, CCmdUI* ui) { ui->Enable(!InHiddenStartFrame(view)); }

const ViewCommand kSpellingCommands[] = {
    {kCheckSpellingCommand, kCheckSpellingCommand, RunCheckSpelling, UpdateCheckSpelling},
};

}  // namespace

// The span points into a table with static storage, so callers may keep it.
std::span<const ViewCommand> SpellingViewCommands() { return kSpellingCommands; }

bool SpellingCheckStopped() { return stopped; }

std::unique_ptr<FrameSpellingSession> MakeSpellingSession(CorvelFrame*) { return std::make_unique<SpellingSession>(); }

SpellingCommandServices& GetSpellingCommandServices() {
  static SpellingCommandServices services;
  return services;
}
