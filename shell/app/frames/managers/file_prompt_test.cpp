// The save and open questions: the proposed name, the first filter and the
// replace question that reopens the dialog.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "shell/app/frames/managers/file_prompt.h"

namespace {

// Plays the user: each run of the dialog records what was proposed and takes the next answer.
struct DialogScript {
  std::vector<CString> proposed;
  std::vector<int> filters;
  std::vector<CString> answers;  // what the user picks each time; empty cancels
  std::set<CString> existing;
  std::vector<bool> replies;  // the replace question's answers
  int asked = 0;

  // The hooks hold a pointer to this script, so it must outlive them.
  FilePromptHooks Hooks() {
    FilePromptHooks hooks;
    hooks.runDialog = [this](CString& name, int filter) {
      proposed.push_back(name);
      filters.push_back(filter);
      // Running out of answers counts as Cancel, so a prompt that asks too often ends instead of
      // looping.
      if (proposed.size() > answers.size() || answers[proposed.size() - 1].IsEmpty()) return false;
      name = answers[proposed.size() - 1];
      return true;
    };
    hooks.fileExists = [this](const CString& path) { return existing.count(path) > 0; };
    // There must be one reply for each expected question, as the index is not checked.
    hooks.askReplace = [this](const CString&) { return replies[asked++]; };
    return hooks;
  }
};

// The first answer, "/site/old", becomes "/site/old.htm", which exists. The reply No brings the
// dialog back, and "/site/new" becomes "/site/new.htm", which is free.
TEST(FilePrompt, SavingProposesThePageTypesExtensionAndAsksBeforeReplacing) {
  FilePromptRequest request;
  request.name = u"page.txt";
  request.defaultExtension = u"htm";
  request.extensionTable = {u".htm", u".txt", u".css"};
  DialogScript dialog;
  dialog.answers = {u"/site/old", u"/site/new"};
  dialog.existing = {u"/site/old.htm"};
  dialog.replies = {false};
  CString chosen;
  ASSERT_TRUE(PromptFileName(request, dialog.Hooks(), chosen));
  EXPECT_EQ(dialog.proposed.front(), CString(u"page.htm"));
  EXPECT_EQ(dialog.filters.front(), 2) << "the filter of the old extension";
  EXPECT_EQ(dialog.proposed.size(), 2u) << "No to the replace question reopens the dialog";
  EXPECT_EQ(chosen, CString(u"/site/new.htm"));
}

// The start folder "/site/" is cut from the proposal, leaving "a.txt"; the ".htm" default is not
// applied when opening.
TEST(FilePrompt, OpeningKeepsTheNameAndCancelChoosesNothing) {
  FilePromptRequest request;
  request.open = true;
  request.name = u"/site/a.txt";
  request.startFolder = u"/site/";
  request.defaultExtension = u".htm";
  DialogScript dialog;
  dialog.answers = {CString()};
  CString chosen = u"untouched";
  EXPECT_FALSE(PromptFileName(request, dialog.Hooks(), chosen));
  EXPECT_EQ(dialog.proposed.front(), CString(u"a.txt")) << "relative to the last folder";
  EXPECT_EQ(chosen, CString(u"untouched"));

  // A fresh script empties the record of proposals, so the answers are counted from the first
  // again.
  dialog = DialogScript{};
  dialog.answers = {u"/site/b"};
  // The file exists and no reply is scripted, because opening must not reach the replace question.
  dialog.existing = {u"/site/b"};
  ASSERT_TRUE(PromptFileName(request, dialog.Hooks(), chosen));
  EXPECT_EQ(chosen, CString(u"/site/b")) << "an open dialog adds no extension and asks nothing";
  EXPECT_EQ(FileTypeFilter({{u"Pages", u"*.htm;*.html"}}, u"All Files"),
            CString(u"Pages|*.htm;*.html|All Files|*.*||"));
}

}  // namespace
