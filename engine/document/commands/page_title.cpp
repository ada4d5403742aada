/*
 * Reading walks the title run's subtree depth first, joins its text runs and tidies the result;
 * writing swaps the title run's children for one new text run inside a single edit bracket.
 */
#include "engine/document/commands/page_title.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"

namespace {

void AppendPageTitleText(Run* run, CString& out) {
  for (Run* child = run->GetFirstChild(); child; child = child->NextRaw()) {
    if (child->IsText()) {
      CString text;
      child->GetText(text);
      out += text;
    }
    if (child->IsContainer()) AppendPageTitleText(child, out);
  }
}

}  // namespace

CString GetPageTitleText(CorvelDoc& page) {
  CString title;
  if (Run* run = page.GetTitleRun()) AppendPageTitleText(run, title);
  // Line ends as CRLF: first every end to LF, then LF to CRLF.
  title.Replace(u"\r\n", u"\n");
  // Only lone CRs are left here: "a\r\nb\rc" goes through "a\nb\rc" to "a\nb\nc", so the last step
  // adds exactly one CR to each LF.
  title.Replace(u"\r", u"\n");
  title.Replace(u"\n", u"\r\n");
  title.Trim();
  return title;
}

bool SetPageTitleText(CorvelDoc& page, const CString& text) {
  Run* title = page.GetTitleRun();
  if (!title) return false;
  RunFactory& factory = page.GetRunFactory();
  // Made before the edit opens, so a failure here returns with the old title still in place.
  Run* words = factory.CreateText(0);
  if (!words) return false;
  words->InsertText(0, text, text.GetLength());
  RunRange target;
  target.Set(title, kOffsetInsideStart, title, kOffsetInsideEnd, 2);
  EditDescriptor descriptor(kSetPageTitleOpcode);
  descriptor.SetArgumentText(text);
  page.BeginEdit(target, descriptor);
  page.BeginRangeEdit(target);
  // The title run itself stays, so target, which is anchored on it, still names a live run at the
  // commit.
  factory.FreeChildren(title);
  title->AppendChild(words);
  page.SetModifiedFlag(TRUE);
  page.CommitRangeEdit(target, 1, 0);
  page.EndEdit();
  return true;
}
