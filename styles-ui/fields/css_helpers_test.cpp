/*
 * Tests the style helpers on small pages built in memory, with a scratch folder on disk where a
 * linked sheet or the profile is needed. The range cases run against two neighbouring STYLE
 * elements. The folder test checks how the page's style table sorts its children into embedded and
 * linked. The setting test changes process-wide state, the environment and the profile key, and
 * depends on the order of its steps.
 */
#include "styles-ui/fields/css_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/css/matching/style_test_page.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_pos.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/text_conversion.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"

namespace {

TEST(CSSHelpers, RangesInOneStyleElement) {
  StyleTestPage page;
  ::Run* head = page.Element(nullptr, TAG_HEAD);
  ::Run* first = page.Style(head, u"p { color: red }");
  ::Run* second = page.Style(head, u"h1 { color: blue }");
  ::Run* body = page.Text(nullptr, u"text");
  ::Run* firstText = first->GetFirstChild();
  // The second case starts on the STYLE element itself, which counts as its own enclosing element.
  // The "across two" ends both have a STYLE ancestor, but not the same one, and the body text has
  // none.
  const struct {
    const char* name;
    ::Run* start;
    ::Run* end;
    int type;
    bool inOne;
  } cases[] = {
      {"inside one", firstText, firstText, 2, true},
      {"the element and its text", first, firstText, 2, true},
      {"an empty range", firstText, firstText, 0, false},
      {"across two", firstText, second->GetFirstChild(), 2, false},
      {"outside any", body, body, 2, false},
      {"one end missing", firstText, nullptr, 2, false},
  };
  for (const auto& c : cases) {
    RunRange range;
    range.Set(c.start, 0, c.end, 0, c.type);
    EXPECT_EQ(IsRangeInOneStyleElement(range), c.inOne) << c.name;
  }
}

TEST(CSSHelpers, EmbeddedFoldersAreThePageStyleBlocks) {
  InitCharSets();
  InitMultiLanguageService();
  {
    // The inner scope destroys the page and the folder before the language services they were
    // built under are released.
    pl::ScratchFolder folder;
    folder.Write("site.css", "p { color: red }\n");
    StyleTestPage page;
    page.SetPath(CString(pl::FromNative(folder / "page.htm")));
    ::Run* head = page.Element(nullptr, TAG_HEAD);
    page.Style(head, u"h1 { color: blue }");
    page.Link(head, u"site.css");
    ::Run* paragraph = page.Element(nullptr, TAG_P);
    const std::shared_ptr<StyleFolder> root = page.Table().GetStyleFolder(true);
    ASSERT_EQ(root->GetChildCount(), 2);
    EXPECT_FALSE(root->IsEmbedded()) << "the page's root";
    int embedded = 0;
    int linked = 0;
    for (int i = 0; i < root->GetChildCount(); ++i) {
      // A child without a URL is tallied in embedded, one with a URL in linked, and each adds 1
      // only if it reports itself embedded. The STYLE block therefore gives embedded 1, and
      // site.css leaves linked at 0.
      const StyleFolder& child = *root->GetChild(i);
      (child.GetURL().IsEmpty() ? embedded : linked) += child.IsEmbedded() ? 1 : 0;
    }
    EXPECT_EQ(embedded, 1) << "the STYLE block";
    EXPECT_EQ(linked, 0) << "a linked sheet";

    page.Table().RemoveFolderForRun(paragraph);
    EXPECT_EQ(root->GetChildCount(), 2) << "a run without a folder of its own changes nothing";
  }
  ReleaseMultiLanguageService();
  ReleaseMultiLanguageObjects();
}

TEST(CSSHelpers, AutoCreatedStylesSettingIsReadOncePerRun) {
  pl::ScratchFolder scratch;
  // The registry folder and key are set before the first profile access, so the values written
  // here land in the scratch folder.
  setenv("QUILLORY_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory Styles Test");
  pl::AppProfile().WriteProfileInt(u"Style Sheet Preferences", u"Only AutoUse AutoCreated Styles", 1);
  // This has to be the first call in the process: it fixes the cached value at true, which the
  // write of 0 below can no longer change.
  EXPECT_TRUE(OnlyAutoUseAutoCreatedStyles());
  pl::AppProfile().WriteProfileInt(u"Style Sheet Preferences", u"Only AutoUse AutoCreated Styles", 0);
  EXPECT_TRUE(OnlyAutoUseAutoCreatedStyles()) << "the next run sees the change";
  pl::AppProfile().SetRegistryKey(u"", u"");
}

}  // namespace
