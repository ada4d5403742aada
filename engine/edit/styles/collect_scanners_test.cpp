/*
 * These tests open small pages, run the collecting scanners and ColorFinder over a range, and
 * compare what comes back with lists written out by hand. The scanner tests empty a result stack
 * with PopAll and turn the runs into numbers with Kinds, so the order of popping is checked along
 * with the content. The colour tests attach a ColorLog, which asks the finder during each report
 * where the colour came from and can end the search after a set number of entries. The last test
 * checks the attribute table directly, without a page.
 */
#include "engine/edit/styles/collect_scanners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/edit/styles/color_finder.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"

namespace {

// The results in the order they pop.
std::vector<::Run*> PopAll(RunStack& results) {
  std::vector<::Run*> runs;
  while (::Run* run = results.Pop()) runs.push_back(run);
  return runs;
}

// A tagged run becomes its tag id and any other run its negated kind, which sets the two apart in
// one list: a directive shows up as -RUN_DIRECTIVE.
std::vector<int> Kinds(const std::vector<::Run*>& runs) {
  std::vector<int> kinds;
  for (const ::Run* run : runs) kinds.push_back(run->IsTagged() ? run->tag : -run->kind);
  return kinds;
}

class CollectScannersTest : public EditTestPage {
 protected:
  // Both ends lie inside BODY, so BODY itself is not among the results; the expected lists start
  // with the first P.
  RunRange Body() const {
    return RunRange({doc_->GetBodyRun(), kOffsetInsideStart}, {doc_->GetBodyRun(), kOffsetInsideEnd}, 2);
  }
};

class DirectivesToo : public CollectTagScanner {
 public:
  bool AcceptDirective(::Run*) override { return true; }
  bool AcceptElement(::Run* run) override { return run->tag != TAG_B; }
};

TEST_F(CollectScannersTest, TagScannerYieldsElementsParentFirstInDocumentOrder) {
  Open("<p>a<b>b<i>c</i></b></p><!-- note --><hr><p>d</p>");
  CollectTagScanner all;
  all.Scan(Body());
  // The note between the P and the HR is a directive, which the default predicates refuse, so it
  // is missing here and present in the next list.
  EXPECT_EQ(Kinds(PopAll(all.Results())), (std::vector<int>{TAG_P, TAG_B, TAG_I, TAG_HR, TAG_P}));

  DirectivesToo chosen;
  chosen.Scan(Body());
  EXPECT_EQ(Kinds(PopAll(chosen.Results())), (std::vector<int>{TAG_P, TAG_I, -RUN_DIRECTIVE, TAG_HR, TAG_P}));

  ::Run* text = InText(u"d");
  // The scanner is used again after PopAll has emptied its stack, so a count of 0 speaks for this
  // walk alone.
  all.Scan(RunRange({text, 0}, {text, 0}, 2));
  EXPECT_EQ(all.Results().Count(), 0) << "an empty range collects nothing";
}

TEST_F(CollectScannersTest, AttributeScannerCollectsRunsWithTheAttributeAndCountsAcrossWalks) {
  Open("<p title=\"a\">x<b title=\"b\">y</b></p><i>z</i><hr TITLE=\"c\">");
  CollectAttributeScanner scanner(u"Title");
  EXPECT_EQ(scanner.AttrId(), ATTR_TITLE);
  scanner.Scan(Body());
  EXPECT_EQ(Kinds(PopAll(scanner.Results())), (std::vector<int>{TAG_P, TAG_B, TAG_HR}));
  EXPECT_EQ(scanner.Count(), 3);
  // This range holds the P and the B inside it: 2 new results, and a running count of 3 + 2 = 5.
  scanner.Scan(RunRange({FindTag(TAG_P, 0), kOffsetBefore}, {FindTag(TAG_P, 0), kOffsetAfter}, 2));
  EXPECT_EQ(scanner.Results().Count(), 2);
  EXPECT_EQ(scanner.Count(), 5) << "the count is not reset between walks";
}

TEST_F(CollectScannersTest, ObjectScannerFindsLibraryItemsOnceAndNeverNestedOnes) {
  Open("<p>x</p>");
  RunFactory& factory = doc_->GetRunFactory();
  ::Run* instance = factory.CreateElement(TAG_QVTINSTANCE_FILEINSTANCE, nullptr, nullptr);
  ::Run* item = factory.CreateElement(TAG_QV_LIBITEM, nullptr, nullptr);
  ::Run* nested = factory.CreateElement(TAG_QV_LIBITEM, nullptr, nullptr);
  ::Run* object = factory.CreateObjectElement(TAG_PSEUDO_LIBITEM, nullptr, nullptr);
  // The tree becomes BODY > P, instance > item > nested, then object as the last child of BODY.
  item->AppendChild(nested);
  instance->AppendChild(item);
  doc_->GetBodyRun()->AppendChild(instance);
  doc_->GetBodyRun()->AppendChild(object);

  CollectObjectScanner scanner;
  scanner.Scan(Body());
  // The nested item is absent because the item around it was already collected.
  EXPECT_EQ(PopAll(scanner.Results()), (std::vector<::Run*>{item, object}));
  // The instance is remembered as the template root without being a result itself.
  EXPECT_EQ(scanner.TemplateRoot(), instance);

  struct RefuseFirst : CollectObjectScanner {
    bool AcceptObject(::Run* run) override { return run->kind == RUN_OBJECT_ELEMENT; }
  } refusing;
  refusing.Scan(Body());
  EXPECT_EQ(PopAll(refusing.Results()), (std::vector<::Run*>{object})) << "a refused item's children stay unvisited";
}

// Writes down each colour with the attribute and tag it came from.
class ColorLog : public ColorFinderObserver {
 public:
  // With the default of -1 the comparison in OnColor cannot succeed, as the number of entries is
  // at least 1 by then, so the log lets the search run to its end.
  explicit ColorLog(ColorFinder& finder, int stopAfter = -1) : finder_(finder), stopAfter_(stopAfter) {}
  bool OnColor(const CString& color) override {
    // The run and attribute have to be read here, during the call, because the finder clears them
    // as soon as the observer returns.
    const ::Run* run = finder_.ReportedRun();
    entries.push_back(pl::ToUtf8(color.View()) + "@" + std::to_string(run ? run->tag : -1) + "/" +
                      std::to_string(finder_.ReportedAttrId()));
    return static_cast<int>(entries.size()) == stopAfter_;
  }
  std::vector<std::string> entries;

 private:
  ColorFinder& finder_;
  int stopAfter_;
};

// Builds the same text as ColorLog::OnColor, colour@tag/attribute, so the two must change
// together.
std::string ColourAt(const char* color, int tag, int attr) {
  return std::string(color) + "@" + std::to_string(tag) + "/" + std::to_string(attr);
}

TEST_F(CollectScannersTest, ColorFinderReportsEveryWrittenColourAndOnlyThose) {
  OpenPage(
      "<html><head><style>p { color: red; background: #00ff00; font-family: arial }</style></head>"
      "<body bgcolor=\"#ffffff\" text=\"black\"><table><tr><td bgcolor=\"blue\">x</td></tr></table>"
      "<font color=\"green\" face=\"arial\">f</font><div color=\"pink\">d</div>"
      "<span style=\"color: lime; font-family: serif\">s</span>"
      "<object><param name=\"BgColor\" value=\"#123456\"><param name=\"other\" value=\"#999999\"></object>"
      "</body></html>");
  const RunRange all({doc_->GetRootRun(), kOffsetInsideStart}, {doc_->GetRootRun(), kOffsetInsideEnd}, 2);
  ColorFinder finder;
  ColorLog log(finder);
  finder.SetObserver(&log);
  EXPECT_TRUE(finder.Search(all));
  // Left out are the font names, the color attribute of the DIV, which the table does not list for
  // that tag, and the PARAM whose name is not bgcolor. Colours from the STYLE element carry
  // attribute 0.
  EXPECT_EQ(log.entries, (std::vector<std::string>{
                             ColourAt("red", TAG_STYLE, 0), ColourAt("#00ff00", TAG_STYLE, 0),
                             ColourAt("#ffffff", TAG_BODY, ATTR_BGCOLOR), ColourAt("black", TAG_BODY, ATTR_TEXT),
                             ColourAt("blue", TAG_TD, ATTR_BGCOLOR), ColourAt("green", TAG_FONT, ATTR_COLOR),
                             ColourAt("lime", TAG_SPAN, ATTR_STYLE), ColourAt("#123456", TAG_PARAM, ATTR_VALUE)}));
  EXPECT_EQ(finder.ReportedRun(), nullptr) << "the reporting fields are cleared after each report";

  ColorFinder stopping;
  ColorLog first(stopping, 1);
  stopping.SetObserver(&first);
  EXPECT_FALSE(stopping.Search(all));
  EXPECT_EQ(first.entries.size(), 1u) << "an observer answering true ends the walk there";
}

TEST_F(CollectScannersTest, ColorAttributeMapKnowsTheColourAttributesOfEachTag) {
  EXPECT_TRUE(ColorAttributeMap::HasTag(TAG_BODY));
  EXPECT_FALSE(ColorAttributeMap::HasTag(TAG_DIV));
  // The dark border colour is listed for TR but not for TD, so a lookup has to match the pair and
  // not just the attribute.
  EXPECT_TRUE(ColorAttributeMap::HasAttribute(TAG_TR, ATTR_BORDERCOLORDARK));
  EXPECT_FALSE(ColorAttributeMap::HasAttribute(TAG_TD, ATTR_BORDERCOLORDARK));
  EXPECT_FALSE(ColorAttributeMap::HasAttribute(TAG_DIV, ATTR_COLOR));
  EXPECT_TRUE(ColorAttributeMap::IsBgColorName(u"BgColor"));
  EXPECT_FALSE(ColorAttributeMap::IsBgColorName(u"bgcolour"));
  EXPECT_FALSE(ColorAttributeMap::IsBgColorName(nullptr));
}

}  // namespace
