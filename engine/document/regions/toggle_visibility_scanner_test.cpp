/*
 * Opens small pages and checks the groups that the scan leaves on the document. Markers come back
 * in page order, so a test can name each by its index and compare it with a group's start, first
 * and end tags. Beyond the scan itself, the tests cover a second scan of the same page, the
 * widening of a selection to a whole group, and the removal of a marker from its group.
 */
#include "engine/document/regions/toggle_visibility_scanner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/documents/toggle_visibility_group.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/utf.h"

namespace {

class ToggleVisibilityScan : public ::testing::Test {
 protected:
  // Each call replaces the document, so runs taken from an earlier one are no longer valid. EXPECT
  // is used because gtest's ASSERT macros need a function that returns void.
  CorvelDoc& Open(const std::string& body) {
    doc_ = std::make_unique<CorvelDoc>();
    EXPECT_TRUE(doc_->OnOpenDocument(scratch_.Write("toggle.html", "<html><body>" + body + "</body></html>")));
    return *doc_;
  }
  std::vector<::Run*> Markers() {
    std::vector<::Run*> found;
    Collect(doc_->GetRootRun(), found);
    return found;
  }
  static void Collect(::Run* top, std::vector<::Run*>& found) {
    for (::Run* run = top ? top->FirstChildRaw() : nullptr; run; run = run->NextRaw()) {
      // Added before its children are searched, which keeps the list in document order.
      if (run->IsTagged() && run->tag == TAG_QV_TOGGLEVISIBILITY) found.push_back(run);
      Collect(run, found);
    }
  }
  ::Run* InText(std::u16string_view chars) { return FindText(doc_->GetRootRun(), chars); }
  static ::Run* FindText(::Run* top, std::u16string_view chars) {
    for (::Run* run = top ? top->FirstChildRaw() : nullptr; run; run = run->NextRaw()) {
      // A match must lie within one text run; words split over two runs are not found.
      if (run->IsText() &&
          std::u16string_view(run->AsText()->text, run->AsText()->length).find(chars) != std::u16string_view::npos)
        return run;
      if (::Run* found = FindText(run, chars)) return found;
    }
    return nullptr;
  }
  static int GroupCount(CorvelDoc& doc) {
    int count = 0;
    for (ToggleVisibilityGroup* group = doc.ToggleGroups(); group; group = group->next) ++count;
    return count;
  }
  // The end marker has no entry, so a page with modes a, b and end gives the two names a and b.
  static std::vector<std::string> EntryNames(const ToggleVisibilityGroup* group) {
    std::vector<std::string> names;
    for (const ToggleVisibilityMember* m = group->members; m; m = m->next) names.push_back(pl::ToUtf8(m->name.View()));
    return names;
  }

  DocumentTestServices services_;
  ScratchFolder scratch_{"toggles"};
  // Declared last and so destroyed first, while the services and the folder still exist.
  std::unique_ptr<CorvelDoc> doc_;
};

constexpr char kOneGroup[] =
    "<qv:togglevisibility mode=\"a\" /><p outlineid=\"o1\">first section</p>"
    "<qv:togglevisibility mode=\"b\" select=\"all\" /><p>second section</p>"
    "<qv:togglevisibility mode=\"end\" /><p>after the group</p>";

TEST_F(ToggleVisibilityScan, MarkersUpToTheEndFormOneGroupWhoseFirstMarkerIsCurrent) {
  CorvelDoc& doc = Open(kOneGroup);
  const std::vector<::Run*> markers = Markers();
  ASSERT_EQ(markers.size(), 3U);
  ASSERT_EQ(GroupCount(doc), 1);
  const ToggleVisibilityGroup* group = doc.ToggleGroups();
  EXPECT_EQ(EntryNames(group), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(group->startTag, markers[0]);
  EXPECT_EQ(group->firstTag, markers[0]);
  EXPECT_EQ(group->endTag, markers[2]);
  // Only the first paragraph has an outline id, so it is the run that the group marks.
  ASSERT_NE(group->markedRun, nullptr);
  EXPECT_EQ(group->markedRun->tag, TAG_P);
  for (::Run* marker : markers) EXPECT_EQ(marker->GetToggleGroup(), group);

  // Scanning the unchanged page again changes nothing.
  const std::vector<std::string> before = EntryNames(group);
  RunRange whole;
  whole.Set(doc.GetRootRun(), kOffsetBefore, doc.GetRootRun(), kOffsetAfter, 2);
  ScanToggleVisibility(doc, whole);
  ASSERT_EQ(GroupCount(doc), 1);
  // The markers still point to their group, so the scan takes it up again instead of linking a
  // fresh one into the list.
  EXPECT_EQ(doc.ToggleGroups(), group);
  EXPECT_EQ(EntryNames(group), before);
  EXPECT_EQ(group->startTag, markers[0]);
  EXPECT_EQ(group->endTag, markers[2]);
}

TEST_F(ToggleVisibilityScan, ASelectionInASectionTakenWholeWidensToTheGroup) {
  CorvelDoc& doc = Open(
      "<qv:togglevisibility mode=\"a\" select=\"all\" /><p>first section</p>"
      "<qv:togglevisibility mode=\"b\" /><p>second section</p>"
      "<qv:togglevisibility mode=\"end\" /><p>after</p>");
  const std::vector<::Run*> markers = Markers();
  ASSERT_EQ(markers.size(), 3U);
  ::Run* first = InText(u"first section");
  RunRange inside(RunPos{first, 2}, RunPos{first, 5}, 2);
  // Marker a carries select all, so a selection from offset 2 to 5 grows to run from the first
  // marker to the end marker.
  EXPECT_TRUE(WidenRangeToToggleGroups(doc.ToggleGroups(), &inside));
  EXPECT_EQ(inside.start.run, markers[0]);
  EXPECT_EQ(inside.end.run, markers[2]);

  ::Run* second = InText(u"second section");
  RunRange elsewhere(RunPos{second, 2}, RunPos{second, 5}, 2);
  // Marker b has no select, so its section is left alone and the range stays where it was.
  EXPECT_FALSE(WidenRangeToToggleGroups(doc.ToggleGroups(), &elsewhere));
  EXPECT_EQ(elsewhere.start.run, second);
}

TEST_F(ToggleVisibilityScan, EachGroupChoosesItsOwnCurrentMarker) {
  CorvelDoc& doc = Open(std::string(kOneGroup) +
                        "<qv:togglevisibility mode=\"x\" /><p>x</p><qv:togglevisibility mode=\"y\" /><p>y</p>"
                        "<qv:togglevisibility mode=\"end\" />");
  const std::vector<::Run*> markers = Markers();
  ASSERT_EQ(markers.size(), 6U);
  ASSERT_EQ(GroupCount(doc), 2);
  const ToggleVisibilityGroup* later = markers[3]->GetToggleGroup();
  ASSERT_NE(later, nullptr);
  EXPECT_NE(later, markers[0]->GetToggleGroup());
  // The choice is cleared at the end marker; otherwise x would be passed over as the current
  // section.
  EXPECT_EQ(later->startTag, markers[3]) << "the first group's choice does not carry over";
  EXPECT_EQ(EntryNames(later), (std::vector<std::string>{"x", "y"}));
}

TEST_F(ToggleVisibilityScan, ARemovedMarkerLeavesItsEntryAndTheCurrentChoice) {
  CorvelDoc& doc = Open(kOneGroup);
  const std::vector<::Run*> markers = Markers();
  ASSERT_EQ(markers.size(), 3U);
  ToggleVisibilityGroup* group = doc.ToggleGroups();
  ASSERT_NE(group, nullptr);
  group->SetEntry(u"b", markers[0]);
  EXPECT_EQ(group->FindEntry(u"b")->run, markers[1]) << "an existing entry keeps its marker";
  group->RemoveMarker(markers[0]);
  // RemoveMarker clears the group's side; the marker's own pointer is reset by the caller, as
  // GroupFor does in the scanner.
  markers[0]->SetToggleGroup(nullptr);
  EXPECT_EQ(EntryNames(group), std::vector<std::string>{"b"});
  EXPECT_EQ(group->startTag, nullptr);
  EXPECT_EQ(group->FindEntry(u"a"), nullptr);
  EXPECT_EQ(group->endTag, markers[2]);
}

}  // namespace
