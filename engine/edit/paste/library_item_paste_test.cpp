// A library item's text put into a page: inside the item's comment pair
// with its link, or as markup, without the item's own encoding META; a text
// that makes no run changes nothing; Undo takes the insertion back whole.
#include "engine/edit/paste/library_item_paste.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"

// Named: the tests of the folder share unity batches.
namespace library_item_paste_test {

constexpr char16_t kItem[] =
    u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
    u"<table><tr><td>Opening hours</td></tr></table>";

class LibraryItemPaste : public EditTestPage {
 protected:
  HRESULT InsertLinked(const CString& text, const char16_t* link) {
    AttrList attributes;
    attributes.Init();
    attributes.SetString(ATTR_SRC, link);
    const HRESULT result = InsertLibraryItem(*doc_, Between(u"before", 6, u"before", 6), text, attributes);
    attributes.Free();
    return result;
  }
};

TEST_F(LibraryItemPaste, TheItemGoesInInsideItsCommentPairAsOneStep) {
  Open("<p>before</p>");
  const std::string body = Body();
  ASSERT_EQ(InsertLinked(kItem, u"/Library/hours.lbi"), S_OK);
  const std::string written = Body();
  EXPECT_NE(written.find("<!-- #BeginLibraryItem \"/Library/hours.lbi\" --><table>"), std::string::npos) << written;
  EXPECT_NE(written.find("</table><!-- #EndLibraryItem -->"), std::string::npos) << written;
  EXPECT_EQ(written.find("<meta"), std::string::npos) << "the item's encoding stays out: " << written;
  EXPECT_NE(FindTag(TAG_QV_LIBITEM, 0), nullptr);
  Undo();
  EXPECT_EQ(Body(), body);
}

TEST_F(LibraryItemPaste, TheMarkupGoesInWithoutTheItemsEncoding) {
  Open("<p>before</p>");
  const std::string body = Body();
  ASSERT_EQ(InsertSource(*doc_, Between(u"before", 6, u"before", 6), kItem, CString()), S_OK);
  const std::string written = Body();
  EXPECT_NE(written.find("Opening hours"), std::string::npos) << written;
  EXPECT_EQ(written.find("<meta"), std::string::npos) << written;
  EXPECT_EQ(written.find("LibraryItem"), std::string::npos) << "markup alone: " << written;
  Undo();
  EXPECT_EQ(Body(), body);
}

// A META without content, or after the first with one, is the item's own.
TEST_F(LibraryItemPaste, OnlyTheFirstTopLevelMetaWithAContentIsDropped) {
  Open("<p>before</p>");
  ASSERT_EQ(InsertLinked(u"<meta name=\"a\" content=\"\"><meta name=\"b\" content=\"x\">"
                         u"<meta name=\"c\" content=\"y\"><p>item</p>",
                         u"/Library/m.lbi"),
            S_OK);
  const std::string written = Body();
  EXPECT_NE(written.find("name=\"a\""), std::string::npos) << written;
  EXPECT_EQ(written.find("name=\"b\""), std::string::npos) << written;
  EXPECT_NE(written.find("name=\"c\""), std::string::npos) << written;
}

TEST_F(LibraryItemPaste, AnItemThatMakesNoRunLeavesThePageAlone) {
  const struct {
    const char* name;
    const char16_t* text;
  } cases[] = {
      {"empty", u""},
      {"its encoding alone", u"<meta http-equiv=\"Content-Type\" content=\"text/html\">"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open("<p>before</p>");
    const std::string body = Body();
    EXPECT_TRUE(FAILED(InsertLinked(c.text, u"/Library/none.lbi")));
    EXPECT_TRUE(FAILED(InsertSource(*doc_, Between(u"before", 6, u"before", 6), c.text, CString())));
    EXPECT_EQ(Body(), body);
    EXPECT_FALSE(doc_->CanUndo(0)) << "no step recorded";
  }
}

}  // namespace library_item_paste_test
