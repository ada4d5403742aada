// What one layout found out about the elements of a page (their styles,
// alignments, boxes and roles) serves the next only while nothing it
// depends on has changed: after an edit of an element's attributes, style
// or class, or at another width, the page lays out as a fresh layout of it
// does, in table cells and nested tables as elsewhere.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/edit/commands/doc_attribute_edits.h"
#include "engine/layout/styles/page_style_resolver.h"
#include "engine/layout/styles/view_cache_notify.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/items/table_test_page.h"
#include "platform/base/strings/utf.h"

namespace {

class TableStyleFacts : public TableTestPage {
 protected:
  // The page's head holds the class rules the cases switch between.
  void OpenStyled(const std::string& body) {
    // The last page's layout goes before the page does.
    list_.reset();
    if (doc_) InvalidateDocument(doc_->GetRootRun());
    OpenPage(
        "<html><head><style>.plain { text-align: left; margin-left: 4px }"
        " .mid { text-align: center; margin-left: 10% }</style></head><body>" +
        body + "</body></html>");
    // A view keeps one resolver over all its layouts.
    styled_ = std::make_unique<PageStyleResolver>(&doc_->GetStyleLookupTable(), TestFonts(), 0, 0xFFFFFF, 0xCC0000);
  }

  // Every list of the layout, cells and nested tables included, as (list
  // height and width, then each item's type, alignment and rectangle).
  std::vector<long> LayOutStyled(int width) {
    list_ = std::make_unique<ViewBlockList>(POINT{0, 0});
    LayoutParams p;
    p.width = width;
    p.viewHeight = 300;
    p.resolver = styled_.get();
    p.start.Set(doc_->GetBodyRun(), kOffsetBefore);
    p.end.Set(doc_->GetBodyRun(), kOffsetAfter);
    p.mode = 3;
    p.view = &view_;
    list_->SetBlockLayouter(&layouter_);
    list_->SetLayoutParams(p);
    list_->LayoutAll(&dc_.dc);
    std::vector<long> out;
    list_->ForEachItem(
        nullptr,
        [](ViewBlockList* l, const void*, void* user) {
          auto* o = static_cast<std::vector<long>*>(user);
          o->insert(o->end(), {-1, l->height, l->contentWidth});
          for (ViewBlock* block : l->blocks)
            for (ViewItem* item : block->items) {
              RECT r;
              item->GetAbsoluteRect(&r);
              o->insert(o->end(), {item->type, item->align, r.left, r.top, r.right, r.bottom});
            }
          return 1;
        },
        &out);
    return out;
  }

  // Sets the attribute of the nth element of the tag as the user's edit
  // does, the caches on its run told as the editing view tells them.
  void EditAttribute(int tag, int nth, int attrId, const char* value) {
    ::Run* run = FindTag(tag, nth);
    ASSERT_NE(run, nullptr);
    RunRange whole(RunPos{run, kOffsetBefore}, RunPos{run, kOffsetAfter}, 1);
    EXPECT_TRUE(SUCCEEDED(SetAttribute(*doc_, whole, run, attrId, CString(pl::FromUtf8(value).c_str()))));
    ::Run* edited = FindTag(tag, nth);
    NotifyEdit(RunRange(RunPos{edited, kOffsetBefore}, RunPos{edited, kOffsetAfter}, 1), 0);
  }

  std::unique_ptr<PageStyleResolver> styled_;
};

// The DIV the cases give attributes stands in a table's cell, or in a cell
// of a table nested in another's cell.
constexpr const char* kDivInACell = "<table width=\"100%\"><tr><td><div %s><p>a b</p></div></td></tr></table>";
constexpr const char* kDivInANestedCell =
    "<table width=\"100%\"><tr><td><table width=\"100%\"><tr><td><div %s><p>a b</p></div></td></tr></table>"
    "</td><td>c</td></tr></table>";

std::string WithDivAttributes(const char* page, const std::string& attributes) {
  std::string out(page);
  return out.replace(out.find("%s"), 2, attributes);
}

TEST_F(TableStyleFacts, AnEditOfAnElementBetweenTwoLayoutsReachesTheSecond) {
  const struct {
    const char* page;
    int attrId;
    const char* attribute;  // its name in the markup
    const char* before;
    const char* after;
  } cases[] = {
      {kDivInACell, ATTR_ALIGN, "align", "right", "center"},
      {kDivInANestedCell, ATTR_ALIGN, "align", "left", "right"},
      {kDivInACell, ATTR_STYLE, "style", "text-align: right", "text-align: center; margin-left: 20px"},
      {kDivInANestedCell, ATTR_STYLE, "style", "margin-left: 5%", "margin-left: 15%; text-align: right"},
      {kDivInACell, ATTR_CLASS, "class", "plain", "mid"},
      {kDivInANestedCell, ATTR_CLASS, "class", "mid", "plain"},
  };
  for (const auto& c : cases) {
    const std::string before = WithDivAttributes(c.page, std::string(c.attribute) + "=\"" + c.before + "\"");
    const std::string after = WithDivAttributes(c.page, std::string(c.attribute) + "=\"" + c.after + "\"");
    SCOPED_TRACE(before + " to " + c.after);
    OpenStyled(after);
    const std::vector<long> fresh = LayOutStyled(400);
    OpenStyled(before);
    const std::vector<long> first = LayOutStyled(400);
    ASSERT_NE(first, fresh) << "the edit must show";
    EditAttribute(TAG_DIV, 0, c.attrId, c.after);
    EXPECT_EQ(LayOutStyled(400), fresh);
  }
}

TEST_F(TableStyleFacts, WhatAWidthDecidedCountsOnlyAtThatWidth) {
  for (const char* page : {kDivInACell, kDivInANestedCell}) {
    const std::string body = WithDivAttributes(page, "style=\"margin-left: 10%; padding-left: 5%\"");
    SCOPED_TRACE(body);
    OpenStyled(body);
    const std::vector<long> fresh = LayOutStyled(300);
    OpenStyled(body);
    const std::vector<long> wide = LayOutStyled(600);
    ASSERT_NE(wide, fresh);
    EXPECT_EQ(LayOutStyled(300), fresh);
    EXPECT_EQ(LayOutStyled(600), wide);
  }
}

}  // namespace
