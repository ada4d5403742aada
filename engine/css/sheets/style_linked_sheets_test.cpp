/*
 * Checks, with real files in a scratch folder, how a page's LINK elements and @import rules lead
 * to style sheets, and which of their rules reach a paragraph. A test writes CSS files, adds LINK
 * or STYLE elements to the head and asks for computed values; most also look at the table's source
 * list or at the count of file reads. Imported sheets stand in that list before the sheet that
 * imports them, so at equal weight the importing sheet wins. The last test edits sheets through
 * the folder tree instead, writes them back and compares page and files with the expected
 * selectors.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/matching/style_test_page.h"
#include "engine/css/parsing/style_parser.h"
#include "engine/css/parsing/style_test_support.h"
#include "engine/css/rules/style_sheet.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/css/sheets/style_sheet_collection.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

// Sheets found through the file system from a page saved in a site folder.
class LinkedSheetsTest : public ::testing::Test {
 protected:
  // The page sits in site/pages and the site root is site. Relative addresses therefore start from
  // site/pages, while an address with a leading slash starts from site.
  LinkedSheetsTest() {
    page_.SetPath(WindowsPath("site/pages/page.htm"));
    page_.SetSiteRoot(WindowsPath("site"));
    head_ = page_.Element(page_.Element(nullptr, TAG_HTML), TAG_HEAD);
    body_ = page_.Element(head_->parent, TAG_BODY);
    p_ = page_.Element(body_, TAG_P);
  }
  CString WindowsPath(const std::string& name) { return CString(pl::FromNative(scratch_.path() + "/" + name)); }
  void Write(const std::string& name, const std::string& text) { scratch_.Write(name, text); }
  std::string Read(const std::string& name) { return pl::ScratchFolder::Read(scratch_.path() + "/" + name); }
  std::string Value(int propertyId) {
    SmartPointer<StyleSet> set = page_.Table().GetComputedStyle(p_, kStyleLayout);
    CString text;
    return set && set->GetPropertyText(propertyId, text) ? U8(text.View()) : "<none>";
  }

  // Declared before page_, because the constructor builds the page's paths from it and members are
  // destroyed in reverse order: the page goes first, the folder with its files after it.
  pl::ScratchFolder scratch_;
  StyleTestPage page_;
  ::Run* head_;
  ::Run* body_;
  ::Run* p_;
};

// Every address is taken from the folder of the file that names it: parts/colors.css from
// site/css, then ../../shared/base.css from site/css/parts, which gives site/shared/base.css.
// Taken from the page's folder, the first import would point to site/pages/parts/colors.css, which
// does not exist.
TEST_F(LinkedSheetsTest, LinkedAndImportedSheetsResolveAgainstTheFilesThatNameThem) {
  Write("site/css/main.css", "@import \"parts/colors.css\";\np { margin-top: 1px }");
  Write("site/css/parts/colors.css", "@import url(../../shared/base.css) screen;\np { color: red }");
  Write("site/shared/base.css", "p { color: black; width: 5px }");
  Write("site/rooted.css", "p { height: 7px }");
  // The query is no part of the file name: the sheet found is main.css.
  page_.Link(head_, u"../css/main.css?v=2");
  page_.Link(head_, u"/rooted.css");
  EXPECT_EQ(Value(STYLE_PROP_MARGIN_TOP), "1px");
  EXPECT_EQ(Value(STYLE_PROP_COLOR), "red");  // the importing sheet comes later
  EXPECT_EQ(Value(STYLE_PROP_WIDTH), "5px");
  EXPECT_EQ(Value(STYLE_PROP_HEIGHT), "7px");

  const std::vector<StyleSheetSource>& sources = page_.Table().GetStyleSheets().GetSources();
  // The order is base.css, colors.css, main.css, rooted.css. A parent is an index into this same
  // list: base.css points to 1, colors.css to 2, and main.css has -1 because the page itself links
  // it.
  ASSERT_EQ(sources.size(), 4u);
  EXPECT_EQ(sources[0].kind, kImportedStyleSheet);
  EXPECT_EQ(sources[0].path, WindowsPath("site/shared/base.css"));
  EXPECT_EQ(sources[0].parent, 1);
  EXPECT_EQ(sources[1].parent, 2);
  EXPECT_EQ(sources[2].kind, kLinkedStyleSheet);
  EXPECT_EQ(sources[2].parent, -1);
  EXPECT_EQ(sources[3].path, WindowsPath("site/rooted.css"));
}

TEST_F(LinkedSheetsTest, AMissingFileIsSkippedWithoutError) {
  page_.Link(head_, u"missing.css");
  page_.Link(head_, u"http://example.invalid/remote.css");
  page_.Style(head_, u"@import \"gone.css\"; p { color: red }");
  EXPECT_EQ(Value(STYLE_PROP_COLOR), "red");
  const std::vector<StyleSheetSource>& sources = page_.Table().GetStyleSheets().GetSources();
  // A sheet that did not load keeps its entry with a null sheet, so code walking the list must
  // check for null. The order is missing.css, remote.css, the imported gone.css, then the STYLE
  // that imports it.
  ASSERT_EQ(sources.size(), 4u);
  EXPECT_EQ(sources[0].sheet, nullptr);
  EXPECT_EQ(sources[1].sheet, nullptr);
  EXPECT_TRUE(sources[1].path.IsEmpty());  // never fetched
  EXPECT_EQ(sources[2].sheet, nullptr);
  EXPECT_NE(sources[3].sheet, nullptr);

  // Once the file exists, the next rebuild finds it.
  Write("site/pages/missing.css", "p { width: 2px }");
  page_.Table().RebuildStyles(page_.Whole());
  EXPECT_EQ(Value(STYLE_PROP_WIDTH), "2px");
}

// a.css imports itself and b.css imports a.css back; neither import adds an entry or a read, which
// leaves two of each. The width of 3px shows that B.CSS reached the file written as b.css. Color
// is red because b.css, being imported, comes before the rule in a.css.
TEST_F(LinkedSheetsTest, ImportCyclesAreNotFollowed) {
  Write("site/pages/a.css", "@import \"a.css\"; @import url(B.CSS); p { color: red }");
  Write("site/pages/b.css", "@import \"a.css\"; p { width: 3px; color: blue }");
  page_.Link(head_, u"a.css");
  EXPECT_EQ(Value(STYLE_PROP_COLOR), "red");
  EXPECT_EQ(Value(STYLE_PROP_WIDTH), "3px");
  EXPECT_EQ(page_.Table().GetStyleSheets().GetSources().size(), 2u);
  EXPECT_EQ(page_.Reads(), 2);
}

TEST_F(LinkedSheetsTest, PrintOnlySheetsDoNotApplyToTheScreen) {
  Write("site/pages/print.css", "p { color: black }");
  Write("site/pages/screen.css", "@import \"print.css\" print; p { width: 1px }");
  page_.Link(head_, u"print.css", {{ATTR_MEDIA, u"print"}});
  page_.Link(head_, u"screen.css", {{ATTR_MEDIA, u"Screen, projection"}});
  // An alternate sheet gets no entry at all, unlike a print sheet, which is listed with applies
  // false. That is why three entries are expected below: print.css, its import from screen.css,
  // and screen.css.
  page_.Link(head_, u"alternate.css", {{ATTR_REL, u"alternate stylesheet"}});
  EXPECT_EQ(Value(STYLE_PROP_COLOR), "<none>");
  EXPECT_EQ(Value(STYLE_PROP_WIDTH), "1px");
  const std::vector<StyleSheetSource>& sources = page_.Table().GetStyleSheets().GetSources();
  ASSERT_EQ(sources.size(), 3u);
  EXPECT_FALSE(sources[0].applies);
  EXPECT_FALSE(sources[1].applies);  // imported for print
  EXPECT_TRUE(sources[2].applies);
}

TEST_F(LinkedSheetsTest, UnchangedFilesAreNotReadAgain) {
  Write("site/pages/s.css", "p { color: red }");
  page_.Link(head_, u"s.css");
  EXPECT_EQ(Value(STYLE_PROP_COLOR), "red");
  page_.Table().RebuildStyles(page_.Whole());
  EXPECT_EQ(Value(STYLE_PROP_COLOR), "red");
  EXPECT_EQ(page_.Reads(), 1);
  // The new text differs in length too, 19 characters against 16, so the change does not show in
  // the content alone.
  Write("site/pages/s.css", "p { color: blue }  ");
  page_.Table().InvalidateStyles();
  EXPECT_EQ(Value(STYLE_PROP_COLOR), "blue");
  EXPECT_EQ(page_.Reads(), 2);
}

// A linked sheet that imports a sheet that imports another, in several ways
// of writing the @import: an edit made through any of the three folders and
// written back keeps every rule of every sheet, on the page and in the files.
TEST_F(LinkedSheetsTest, EditsThroughNestedImportsKeepEveryRule) {
  // Each form holds one %s for the file name. They differ in quotes, media list, letter case and
  // in what stands before the @import.
  const char* const imports[] = {
      "@import \"%s\";\n",
      "@import url(%s);\n",
      "@import url(\"%s\") screen, print;\n",
      "@charset \"utf-8\";\n/* parts */ @import '%s';",
      "<!--\n@IMPORT \"%s\";\n",
  };
  // kEdits counts the edits and ends the loop: 5 forms, 3 levels and 7 edits make 105 rounds, of
  // which the 5 that detach at level 2 stop early.
  enum Edit { kAdd, kRemoveFirst, kRemoveLast, kSetValue, kAttach, kDetach, kAutoClass, kEdits };
  using Selectors = std::multiset<std::string>;
  const auto selectorsOf = [](const StyleSheet* sheet) {
    Selectors out;
    for (int i = 0; sheet && i < sheet->GetRuleCount(); ++i) {
      CString text;
      sheet->GetRule(i)->GetSelectorText(text);
      out.insert(U8(text.View()));
    }
    return out;
  };
  // Parses the file's text from disk by itself, without the page's table. Rules of imported sheets
  // are not in the result.
  const auto parsed = [&](const std::string& name) {
    StyleParser::UnderConstructionStack stack(CString(pl::FromUtf8(Read(name)).c_str()));
    std::unique_ptr<StyleSheet> sheet;
    StyleParser::ParseStyleSheet(stack, sheet);
    return selectorsOf(sheet.get());
  };
  const auto importing = [](const char* form, const char* name) {
    char text[120];
    std::snprintf(text, sizeof text, form, name);
    return std::string(text);
  };
  page_.Link(head_, u"a.css");
  for (const char* form : imports)
    for (int level = 0; level < 3; ++level)
      for (int edit = 0; edit < kEdits; ++edit) {
        SCOPED_TRACE(std::string(form) + " level " + std::to_string(level) + " edit " + std::to_string(edit));
        const char* const names[] = {"a.css", "b.css", "c.css"};
        Write("site/pages/a.css", importing(form, "b.css") + "\n.a1 { color: red }\n.a2 { margin-top: 1px }\n");
        Write("site/pages/b.css", importing(form, "c.css") + "\n.b1 { color: blue }\n");
        Write("site/pages/c.css", ".c1 { color: green }\n.c2 { width: 1px }");
        Write("site/pages/d.css", ".d1 { color: gray }\n");
        // The page was linked once, before the loop, so the sheets of the previous round have to
        // be dropped after the files are rewritten.
        page_.Table().InvalidateStyles();
        std::shared_ptr<StyleFolder> root = page_.Table().GetStyleFolder(true);
        // The chain is followed by first children: the root's child 0 is a.css, its child 0 is
        // b.css, and that one's child 0 is c.css.
        StyleFolder* folders[3] = {root->GetChild(0), nullptr, nullptr};
        for (int i = 0; i < 2; ++i) {
          ASSERT_NE(folders[i]->GetSheet(), nullptr);
          folders[i + 1] = folders[i]->GetChild(0);
          ASSERT_NE(folders[i + 1], nullptr);
        }
        ASSERT_NE(folders[2]->GetSheet(), nullptr);
        Selectors expected[3] = {{".a1", ".a2"}, {".b1"}, {".c1", ".c2"}};
        StyleFolder& folder = *folders[level];
        Selectors& own = expected[level];
        // The selector is read before RemoveRule, while the rule is still in the sheet. Erasing by
        // iterator takes out a single copy; erasing by value would take out all equal ones.
        const auto forget = [&](Rule* rule) {
          CString text;
          rule->GetSelectorText(text);
          own.erase(own.find(U8(text.View())));
          ASSERT_TRUE(folder.RemoveRule(rule));
        };
        switch (edit) {
          case kAdd:
            ASSERT_NE(folder.CreateRule(CString(u".new"), CString(u"color: tan")), nullptr);
            own.insert(".new");
            break;
          case kRemoveFirst: forget(folder.GetRuleAt(0)); break;
          case kRemoveLast: forget(folder.GetRuleAt(folder.GetRuleCount() - 1)); break;
          // The first rule of each of the three files declares color, so declaration 0 fits at any
          // level. Selectors stay the same, hence no change to own.
          case kSetValue: {
            Rule* rule = folder.GetRuleAt(0);
            ASSERT_TRUE(folder.SetDeclaration(rule, 0, STYLE_PROP_COLOR, CString(u"olive")));
            break;
          }
          case kAttach:
            ASSERT_GE(folder.AttachSheet(CString(u"d.css"), kStyleFolderImport), 0);
            own.insert(".d1");  // counted with the sheet that imports it
            break;
          case kDetach:
            // c.css imports nothing, so there is no child to detach.
            if (level == 2) continue;
            ASSERT_TRUE(folder.DetachChild(0));
            // Detaching b.css also takes c.css off the page, since only b.css leads to it.
            for (int below = level + 1; below < 3; ++below) expected[below].clear();
            break;
          case kAutoClass:
            ASSERT_NE(folder.MakeAutoClassRule(CString(u"qv"), CString(u"color: red")), nullptr);
            // The files are written anew in each round, so the number given to the class is 1 each
            // time.
            own.insert(".qv1");
            break;
        }
        folder.WriteBack();
        // Comes after WriteBack, so that the page is refreshed when the edit is already in the
        // file.
        RefreshDocumentStyles(page_);
        Selectors all;
        for (const Selectors& each : expected) all.insert(each.begin(), each.end());
        Selectors shown;
        for (const StyleSheetSource& source : page_.Table().GetStyleSheets().GetSources()) {
          const Selectors rules = selectorsOf(source.sheet.get());
          shown.insert(rules.begin(), rules.end());
        }
        EXPECT_EQ(shown, all);
        for (int i = 0; i < 3; ++i) {
          Selectors inFile = parsed("site/pages/" + std::string(names[i]));
          // The file holds only the @import of d.css, while expected counts .d1 with its importer,
          // so it is added here to make the two comparable.
          if (edit == kAttach && i == level) inFile.insert(".d1");
          // Detaching removes the @import, not the file: b.css and c.css keep their rules on disk
          // although expected was cleared for them.
          const bool detached = edit == kDetach && i > level;
          if (!detached) {
            EXPECT_EQ(inFile, expected[i]) << names[i] << ":\n" << Read("site/pages/" + std::string(names[i]));
          }
        }
        // The plain pointers in folders are not used past this point, so the tree can be let go
        // before the next round builds its own.
        root.reset();
        page_.Table().ResetRootFolder();
      }
}

}  // namespace
