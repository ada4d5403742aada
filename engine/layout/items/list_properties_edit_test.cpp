/*
 * Opens a small page from a scratch file and runs the command on it twice through a fake dialog,
 * first cancelled and then accepted. The marker is built by hand, since the command reads nothing
 * of it but its run. The tree and the undo history are then inspected for the result.
 */
#include "engine/layout/items/list_properties_edit.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/layout/items/view_item_list.h"
#include "engine/model/history/edit_history.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

// Answers from its fields without showing anything and records what it was shown for. The
// attribute lists are set up and freed by hand in the constructor and destructor.
class TestDialog : public ListPropertiesDialog {
 public:
  TestDialog() {
    list.Init();
    item.Init();
  }
  ~TestDialog() override {
    list.Free();
    item.Free();
  }
  int DoModal(Run* shownList, int itemTag, const AttrList&) override {
    shownFor = shownList;
    shownTag = itemTag;
    return answer;
  }
  int ChosenListTag() const override { return tag; }
  const AttrList& ListAttributes() const override { return list; }
  const AttrList& ItemAttributes() const override { return item; }

  int answer = 1;
  int tag = TAG_OL;
  AttrList list;
  AttrList item;
  Run* shownFor = nullptr;
  int shownTag = 0;
};

::Run* FindListTag(::Run* from, int tag, int nth = 0) {
  for (::Run* c = from->GetFirstChild(); c; c = c->GetNextSibling()) {
    // The count drops only on a matching tag, because && stops earlier otherwise. With nth 1, the
    // first LI lowers it to 0 and the second is returned. Recursion works on its own copy, so
    // matches found deeper do not lower the count here.
    if (c->IsTagged() && c->tag == tag && nth-- == 0) return c;
    if (::Run* f = FindListTag(c, tag, nth)) return f;
  }
  return nullptr;
}

TEST(ListProperties, ChangingTheListKindIsOneEditThatClearsItemTypes) {
  DocumentTestServices services;
  ScratchFolder scratch("list_properties");
  auto doc = std::make_unique<CorvelDoc>();
  ASSERT_TRUE(doc->OnOpenDocument(scratch.Write(
      "page.html", "<html><body><ul type=circle><li type=square>a</li><li value=3>b</li></ul></body></html>")));
  ::Run* ul = FindListTag(doc->GetBodyRun(), TAG_UL);
  ASSERT_NE(ul, nullptr);
  ::Run* second = FindListTag(ul, TAG_LI, 1);
  ASSERT_NE(second, nullptr);
  ViewItemList marker(nullptr, POINT{0, 0}, nullptr, -1);
  marker.run = second;
  TestDialog dialog;
  // The cancelled run comes first, so the document is still unchanged for the accepted one.
  dialog.answer = 0;
  EXPECT_EQ(EditListProperties(&marker, *doc, dialog, nullptr), 0) << "cancelled";
  EXPECT_EQ(dialog.shownFor, ul);
  EXPECT_EQ(dialog.shownTag, TAG_LI);
  dialog.answer = 1;
  dialog.list.SetStringValue(ATTR_START, u"4");
  dialog.item.SetStringValue(ATTR_CLASS, u"x");
  // Counted after the cancelled call, so the difference of one belongs to the accepted edit alone,
  // however many runs it touched.
  const int before = doc->GetHistory().UndoCount();
  EXPECT_EQ(EditListProperties(&marker, *doc, dialog, nullptr), 1);
  EXPECT_EQ(doc->GetHistory().UndoCount(), before + 1);
  EXPECT_EQ(doc->GetHistory().GetNewestStepDescriptor()->GetOpcode(), 61);
  EXPECT_EQ(FindListTag(doc->GetBodyRun(), TAG_UL), nullptr);
  ::Run* ol = FindListTag(doc->GetBodyRun(), TAG_OL);
  ASSERT_NE(ol, nullptr);
  EXPECT_EQ(CString(ol->GetAttribute(ATTR_START, u"", false)), CString(u"4"));
  // The OL carries only what the dialog gave, so the UL's circle type is not taken over.
  EXPECT_EQ(ol->GetAttribute(ATTR_TYPE, nullptr, false), nullptr);
  ::Run* first = FindListTag(ol, TAG_LI, 0);
  EXPECT_EQ(first->GetAttribute(ATTR_TYPE, nullptr, false), nullptr) << "the item kinds no longer fit";
  // The pointer found before the edit still works, because the LI was moved into the new list. Its
  // class shows that the dialog's attributes went on after the clearing.
  EXPECT_EQ(CString(second->GetAttribute(ATTR_CLASS, u"", false)), CString(u"x"));
  EXPECT_EQ(second->GetAttribute(ATTR_VALUE, nullptr, false), nullptr);
}

}  // namespace
