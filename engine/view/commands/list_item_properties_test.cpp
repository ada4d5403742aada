// List item properties on real pages: which selections enable the command,
// the dialog reached through the first item's marker, and the first item's
// attributes copied onto the items after it (their own VALUE aside).
#include "engine/view/commands/list_item_properties.h"

#include "engine/layout/items/list_properties_edit.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/view/commands/editing_command_services.h"
#include "engine/view/view/view_test_window.h"

namespace {

constexpr UINT kListItemProperties = 32151;

// Stands in for the dialog: it returns at once with a preset answer, counts how often it was
// shown, and always offers an OL with class "x" for the item. The attribute lists are initialised
// and freed by hand.
class ChoosingListDialog : public ListPropertiesDialog {
 public:
  ChoosingListDialog() {
    list.Init();
    item.Init();
    item.SetStringValue(ATTR_CLASS, u"x");
  }
  ~ChoosingListDialog() override {
    list.Free();
    item.Free();
  }
  int DoModal(Run*, int, const AttrList&) override {
    ++shown;
    return answer;
  }
  int ChosenListTag() const override { return TAG_OL; }
  const AttrList& ListAttributes() const override { return list; }
  const AttrList& ItemAttributes() const override { return item; }

  // 0 cancels; the tests use 1 to accept.
  int answer = 1;
  int shown = 0;
  AttrList list;
  AttrList item;
};
// The installed lambda captures nothing and finds the dialog of the running test through this
// pointer.
ChoosingListDialog* listDialog = nullptr;

class ListItemPropertiesTest : public ViewWindowTest {
 protected:
  ListItemPropertiesTest() {
    listDialog = &dialog_;
    GetEditingCommandServices().listPropertiesDialog = [] { return static_cast<ListPropertiesDialog*>(listDialog); };
  }
  // Puts every slot back to its default, so no later test reaches a dialog that has been destroyed
  // with its fixture.
  ~ListItemPropertiesTest() override { GetEditingCommandServices() = EditingCommandServices(); }

  CorvelView* OpenList() {
    // The line breaks between the items put blank text between the LIs, and the second item has a
    // VALUE of its own for the copy to remove.
    WritePage("t.html",
              "<html><head><title>t</title></head><body><ol><li>one</li>\n<li value=\"5\">two</li>\n"
              "<li>three</li></ol><p>after</p></body></html>");
    return Open("t.html");
  }
  // False when either text is not on the page. Run is written with a leading "::" because the
  // plain name would mean the member function of testing::Test.
  bool Select(CorvelView* view, const std::u16string& first, int from, const std::u16string& last, int to) {
    ::Run* a = FindText(doc_->GetBodyRun(), first);
    ::Run* b = FindText(doc_->GetBodyRun(), last);
    return a && b && view->SelectRunRange(RunRange({a, from}, {b, to}, 2));
  }

  ChoosingListDialog dialog_;
};

TEST_F(ListItemPropertiesTest, EnabledForItemsOfOneListOrTheListItself) {
  CorvelView* view = OpenList();
  ASSERT_NE(view, nullptr);
  // In order: a caret inside one item, a selection over all three, a caret outside the list, and a
  // selection that starts in an item but ends after the list.
  const struct {
    const char16_t* first;
    int from;
    const char16_t* last;
    int to;
    bool enabled;
  } cases[] = {
      {u"one", 1, u"one", 1, true},
      {u"one", 0, u"three", 5, true},
      {u"after", 1, u"after", 1, false},
      {u"two", 0, u"after", 2, false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Select(view, c.first, c.from, c.last, c.to));
    EXPECT_EQ(State(kListItemProperties).m_bEnabled != 0, c.enabled) << pl::ToUtf8(c.first) << pl::ToUtf8(c.last);
  }
}

TEST_F(ListItemPropertiesTest, TheFirstItemsPropertiesGoToTheItemsAfterIt) {
  CorvelView* view = OpenList();
  ASSERT_NE(view, nullptr);
  const std::string before = Body();
  // Starts and ends in the middle of a text, yet whole items are to change.
  ASSERT_TRUE(Select(view, u"one", 1, u"three", 2));
  dialog_.answer = 0;
  Command(kListItemProperties);
  EXPECT_EQ(dialog_.shown, 1);
  EXPECT_EQ(Body(), before) << "cancelled";

  dialog_.answer = 1;
  // Selected anew, because the cancelled run had already widened the selection to whole items.
  ASSERT_TRUE(Select(view, u"one", 1, u"three", 2));
  Command(kListItemProperties);
  EXPECT_EQ(dialog_.shown, 2);
  const std::string body = Body();
  EXPECT_NE(body.find("<li class=\"x\">one</li>"), std::string::npos) << body;
  EXPECT_NE(body.find("<li class=\"x\">two</li>"), std::string::npos) << body;
  EXPECT_NE(body.find("<li class=\"x\">three</li>"), std::string::npos) << body;
  // The value="5" of the second item went with its old attributes, and the first item had none to
  // give.
  EXPECT_EQ(body.find("value"), std::string::npos) << body;
}

TEST_F(ListItemPropertiesTest, AListInATableCellIsReachedThroughItsMarker) {
  WritePage("cell.html",
            "<html><head><title>t</title></head><body><table><tr><td><ul><li>inside</li></ul></td></tr></table>"
            "</body></html>");
  CorvelView* view = Open("cell.html");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Select(view, u"inside", 2, u"inside", 2));
  // First and last item are the same here, so the class comes from the dialog's edit alone and
  // nothing is copied.
  Command(kListItemProperties);
  EXPECT_EQ(dialog_.shown, 1);
  EXPECT_NE(Body().find("<li class=\"x\">inside</li>"), std::string::npos) << Body();
}

}  // namespace
