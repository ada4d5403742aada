// Keys typed into the view, as injected Qt key events, reach the page as
// its edits and come back out of the saved file.
#include "engine/view/view/view_test_window.h"

namespace {

TEST_F(ViewWindowTest, TypedWordsEnterAndBackspaceAreSavedExactlyAtTheCaret) {
  const std::string original = pl::ReadFileBytes(SitePath("about.html"));
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  ::Run* text = FindText(doc_->GetBodyRun(), u"The bakery was opened");
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, 0}));
  Type(view, "Fresh");
  PumpUntilIdle();
  Key(view, Qt::Key_Return, QStringLiteral("\r"));
  PumpUntilIdle();
  Type(view, "Hot");
  PumpUntilIdle();
  Key(view, Qt::Key_Backspace, QStringLiteral("\b"));
  PumpUntilIdle();
  EXPECT_TRUE(view->GetViewSelection()->IsCaret());
  ASSERT_TRUE(doc_->OnSaveDocument(CString(pl::FromUtf8(SitePath("about.html")))));
  const std::string saved = pl::ReadFileBytes(SitePath("about.html"));
  const size_t at = original.find("The bakery was opened");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(saved, original.substr(0, at) + "Fresh</p>\r\n<p>Ho" + original.substr(at)) << saved;

  // Opened again, the page shows the edit.
  CloseAll();
  CorvelView* again = Open("about.html");
  ASSERT_NE(again, nullptr);
  ::Run* fresh = FindText(doc_->GetBodyRun(), u"Fresh");
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(again->PlaceCaret(RunPos{fresh, 0}));
  EXPECT_NE(FindText(doc_->GetBodyRun(), u"HoThe bakery"), nullptr);
}

}  // namespace
