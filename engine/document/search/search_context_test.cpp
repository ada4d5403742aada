/*
 * Runs search commands through the fixture's search context on one-line pages and checks what
 * reaches the view, the host's messages and the recorded script text. The query or the selection
 * is filled in first, then a command is sent through RunCommand or DoCommand. The context takes
 * its active view from the host, so a test that changes documents has to change the host's view as
 * well.
 */
#include "engine/document/search/search_context.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/document/search/search_test_support.h"
#include "platform/base/strings/testing/wide_text.h"
#include "platform/base/strings/utf.h"

namespace {

using search_test::SearchPage;

using text_testing::Utf8;

class SearchContextTest : public SearchPage {};

TEST_F(SearchContextTest, FindNextSearchesForTheSelectionOrTheLastText) {
  Open("<html><body><p>red green red</p></body></html>");
  ::Run* text = doc_.GetBodyRun()->FirstChildRaw()->FirstChildRaw();
  view_->selection.Set(text, 0, text, 0, 2);
  EXPECT_EQ(FindNextCommand(1, false), kSearchInvalidRequest);  // no host installed: no context
  EXPECT_EQ(context_->RunCommand(1, kSearchFindNext, false, true), kSearchDone);
  EXPECT_EQ(view_->shown, 0);  // nothing selected and nothing searched before

  view_->selection.Set(text, 4, text, 9, 2);  // "green"
  EXPECT_EQ(context_->RunCommand(1, kSearchFindNext, false, true), kSearchDone);
  EXPECT_EQ(Utf8(context_->LastFindText()), "green");
  // The selected "red" at 0 to 3 replaces "green" as the text to find, and the search goes on from
  // the selection, so it lands on the second "red" at 10.
  view_->selection.Set(text, 0, text, 3, 2);  // "red"
  EXPECT_EQ(context_->RunCommand(1, kSearchFindNext, false, true), kSearchDone);
  EXPECT_EQ(view_->selection.start.offset, 10);
}

TEST_F(SearchContextTest, InvalidQueriesAreRefusedBeforeAnythingIsSearched) {
  Open("<html><body><p>x</p></body></html>");
  SetQuery(u"<q><find><qtag qname=\"p\"></qtag></find><replace action=\"setAttribute\" param1=\"  \"/></q>");
  // A refused query still returns kSearchDone, so the refusal shows in the message and the
  // unmodified page. An attribute name of two blanks counts as missing.
  EXPECT_EQ(context_->DoCommand(kSearchReplaceAll, true), kSearchDone);
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(Utf8(host_.messages[0]), "10851");
  EXPECT_FALSE(doc_.IsModified());
}

TEST_F(SearchContextTest, EditDescriptorsRecordTheSearchAsScript) {
  Open("<html><body><p>x</p></body></html>");
  // A search that found nothing has not recorded its set-up yet.
  SetText(u"zz");
  context_->Query().replace.param1 = u"y";
  EXPECT_EQ(context_->DoCommand(kSearchQueryChanged, true), kSearchDone);
  EXPECT_EQ(context_->DoCommand(kSearchFindNext, true), kSearchDone);
  const std::string simple = Utf8(context_->MakeEditDescriptor(kSearchReplaceAll).GetScriptText());
  // A find result of 0 means the script begins with the set-up call.
  EXPECT_EQ(simple.find("tl.setUpFindReplace({searchString: 'zz', replaceString: 'y', searchSource: false"), 0u)
      << simple;
  EXPECT_NE(simple.find("searchWhat: 'document'});\ntl.replaceAll();"), std::string::npos) << simple;
  SetQuery(u"<q><find><qtag qname=\"table\"></qtag></find></q>");
  context_->DoCommand(kSearchQueryChanged, true);
  context_->DoCommand(kSearchFindNext, true);
  // A tag query is recorded with the complex set-up call. With the set-up still unrecorded,
  // findNext comes before replace, which needs a current match; replaceAll above needs none.
  const std::string complex = Utf8(context_->MakeEditDescriptor(kSearchReplace).GetScriptText());
  EXPECT_EQ(complex.find("tl.setUpComplexFindReplace("), 0u) << complex;
  EXPECT_NE(complex.find("\ntl.findNext();\ntl.replace();"), std::string::npos) << complex;
  // Once recorded, a step is recorded alone.
  context_->ClearQueryNotRecorded();
  EXPECT_EQ(Utf8(context_->MakeEditDescriptor(kSearchFindNext).GetScriptText()), "tl.findNext();");
}

TEST_F(SearchContextTest, ASelectionInAnotherDocumentBeginsANewSearch) {
  Open("<html><body><p>cat</p></body></html>");
  SetText(u"cat");
  ASSERT_EQ(context_->DoCommand(kSearchFindNext, true), kSearchDone);
  EXPECT_TRUE(context_->Searcher()->IsSearchedDocument(&doc_));
  CorvelDoc other;
  ASSERT_TRUE(other.OnOpenDocument(scratch_.Write("other.html", "<html><body><p>a cat</p></body></html>")));
  search_test::TestView otherView(other);
  // The host must give the other view before the change is announced, as the next search shows its
  // match in the active view.
  host_.view = &otherView;
  context_->OnSelectionChanged(0, &other);
  EXPECT_TRUE(context_->Searcher()->IsSearchedDocument(&other));
  ASSERT_EQ(context_->DoCommand(kSearchFindNext, true), kSearchDone);
  EXPECT_EQ(otherView.shown, 1);
  host_.view = view_.get();
  // Closing the view of the searched document detaches the searcher, although the host already has
  // another view active.
  context_->OnViewClosed(&otherView);
  EXPECT_FALSE(context_->Searcher()->IsAttached());
}

TEST_F(SearchContextTest, ScopesByName) {
  Open("<html><body><p>x</p></body></html>");
  // Names are case-sensitive: "Document" gives 0, "document" gives 1. "document" comes last, after
  // "directory" has set 3, so the initial scope of 1 cannot pass for a result.
  const struct {
    const char16_t* name;
    int scope;
  } cases[] = {{u"site", 5}, {u"selectedText", 0}, {u"Document", 0}, {u"directory", 3}, {u"document", 1}};
  for (const auto& c : cases) {
    context_->SetScopeFromName(c.name);
    EXPECT_EQ(context_->Scope(), c.scope) << Utf8(c.name);
  }
}

}  // namespace
