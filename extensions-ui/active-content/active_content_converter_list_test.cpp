/*
 * Checks which converter an element gets, how the settings file switches the feature and the
 * generated-script pattern, and what call the movie converter writes. The three tests ask one
 * shared list, TheActiveContentConverters(), so the first two load their own converters through
 * UseConverters before they query it. Pages are opened as documents and searched for runs. The
 * group functions are tested here too, because they recognise a group through the list's script
 * pattern.
 */
#include "extensions-ui/active-content/active_content_converter_list.h"

#include <gtest/gtest.h>

#include "engine/model/names/tag_ids.h"
#include "extensions-ui/active-content/active_content_test_fixture.h"

namespace {

using active_content_test::ActiveContentTest;
using active_content_test::ConverterFile;
using active_content_test::ConverterSpec;

class ConverterListTest : public ActiveContentTest {};

TEST_F(ConverterListTest, TheFirstConverterInFolderOrderThatListsTheKindIsChosen) {
  // b.htm is given before a.htm, yet a is expected first, so the order cannot come from this
  // table. The file without supportedTags and the .txt file yield no converter, which leaves two.
  UseConverters({
      {"b.htm", ConverterFile({"'application/x-a', 'application/x-b'", "'bb'", "'clsid:B'", false, "", ""})},
      {"a.htm", ConverterFile({"'application/x-a'", "'.aa'", "'clsid:A'", false, "", ""})},
      {"broken.htm", "<html><body>no supportedTags here</body></html>"},
      {"notes.txt", ConverterFile({"'application/x-c'", "", "", true, "", ""})},
  });
  ActiveContentConverters& list = TheActiveContentConverters();
  ASSERT_TRUE(list.IsEnabled());
  ASSERT_EQ(list.Converters().size(), 2u);
  CActiveContentConverter* a = list.Converters()[0].get();
  CActiveContentConverter* b = list.Converters()[1].get();
  // The file says '.aa' and the converter answers aa: the leading dot is dropped.
  EXPECT_EQ(a->EmbedExtensions(), std::vector<CString>{u"aa"});
  CorvelDoc* doc = OpenPage("kinds.htm", Page("<embed src='movie.AA'>"
                                              "<embed src='x.bb' type='text/unknown'>"
                                              "<embed src='x.cc'>"
                                              "<object classid='clsid:unknown' type='application/x-b'></object>"
                                              "<object classid='CLSID:B'></object>"
                                              "<object type='application/x-a'></object>"
                                              "<object type='application/x-a' noexternaldata='TRUE'></object>"
                                              "<applet code='x.class'></applet>"));
  std::vector<::Run*> elements;
  ::Run* root = doc->GetRootRun();
  // Collected in document order, so the index of each element matches its place in expected below.
  for (::Run* run = root->GetFirstChild(); run; run = NextInDocument(run, root))
    if (IsActiveContentElement(run)) elements.push_back(run);
  ASSERT_EQ(elements.size(), 8u);
  // movie.AA matches .aa whatever its case; x.bb reaches b by extension although its type is
  // unknown; x.cc matches nothing. The unknown class id falls back to the type. Both converters
  // list application/x-a, so a wins as the first.
  const CActiveContentConverter* expected[] = {a, b, nullptr, b, b, a, a, nullptr};
  for (size_t i = 0; i < elements.size(); ++i) EXPECT_EQ(list.FindConverter(elements[i]), expected[i]) << i;
  EXPECT_FALSE(IsExcludedFromConversion(elements[5]));
  // The excluded element still has converter a above: exclusion is a separate question that
  // FindConverter does not answer.
  EXPECT_TRUE(IsExcludedFromConversion(elements[6]));
  // The excluded one is not active content to convert.
  RunRange body;
  body.SetRunSpan(doc->GetBodyRun(), doc->GetBodyRun());
  // Eight elements less the excluded one. The two without a converter still count, since
  // collecting looks at the tag and the exclusion only.
  EXPECT_EQ(CollectActiveContent(body).size(), 7u);
  EXPECT_EQ(list.FindConverter(First(doc, TAG_BODY)), nullptr);
}

TEST_F(ConverterListTest, TheSettingsFileSwitchesTheFeatureAndSetsThePattern) {
  const std::string converter = ConverterFile({"'application/x-a'", "", "", false, "", ""});
  struct Case {
    const char* name;
    std::string settings;
    bool enabled;
    bool patternSet;
  } const cases[] = {
      {"cdata pattern", active_content_test::kSettings, true, true},
      {"plain pattern, TRUE",
       "<activeContent><featureEnabled> TRUE </featureEnabled><scriptPattern>/qy_write\\w*\\(/i"
       "</scriptPattern></activeContent>",
       true, true},
      {"switched off",
       "<activeContent><featureEnabled>false</featureEnabled><scriptPattern>/QY/</scriptPattern></activeContent>",
       false, true},
      {"no closing slash",
       "<activeContent><featureEnabled>true</featureEnabled><scriptPattern>/QY_Write</scriptPattern></activeContent>",
       true, false},
      {"pattern not compiling",
       "<activeContent><featureEnabled>true</featureEnabled><scriptPattern>/QY_(/</scriptPattern></activeContent>",
       false, false},
      {"element content", "<activeContent><featureEnabled><b>true</b></featureEnabled></activeContent>", false, false},
  };
  // By its shape this is a complete group, so only the pattern decides whether it is taken for
  // one.
  const std::string page = Page(
      "<script language='JavaScript'><!--\nQY_WriteTest('a.x');\n// --></script><noscript>"
      "<object type='application/x-a' data='a.x'></object></noscript>");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseConverters({{"a.htm", converter}}, c.settings);
    ActiveContentConverters& list = TheActiveContentConverters();
    EXPECT_EQ(list.IsEnabled(), c.enabled);
    EXPECT_EQ(list.Converters().size(), c.enabled ? 1u : 0u);
    CorvelDoc* doc = OpenPage("pattern.htm", page);
    ::Run* script = First(doc, TAG_SCRIPT);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(list.IsGeneratedScript(script), c.patternSet);
    ActiveContentGroup group;
    // Without a pattern FindGeneratedScriptBefore finds no script, so the group stays incomplete
    // and the NOSCRIPT counts as an ordinary one.
    EXPECT_EQ(GetActiveContentGroup(First(doc, TAG_OBJECT), group), c.patternSet);
    EXPECT_EQ(IsConvertedNoscript(First(doc, TAG_NOSCRIPT)), c.patternSet);
    Close(doc);
  }
  // Without the settings file the feature is off.
  std::filesystem::remove(scratch_ / "program/ActiveContent/Converters/ActiveContent.xml");
  // Reset follows the removal, so the next query has to do without the file.
  TheActiveContentConverters().Reset();
  EXPECT_FALSE(TheActiveContentConverters().IsEnabled());
}

TEST_F(ConverterListTest, TheShippedMovieConverterWritesItsCall) {
  ActiveContentConverters& list = TheActiveContentConverters();
  ASSERT_TRUE(list.IsEnabled());
  CorvelDoc* doc = OpenPage("movie.htm", Page("<embed src='intro.swf' width='320' height='240'>"));
  CActiveContentConverter* converter = list.FindConverter(First(doc, TAG_EMBED));
  ASSERT_NE(converter, nullptr);
  // The source becomes the first argument; the other attributes follow as name and value pairs.
  EXPECT_EQ(api_test::Utf8(converter->GenerateScript(doc, First(doc, TAG_EMBED))),
            "QY_WriteMovie(\"intro.swf\", \"width\", \"320\", \"height\", \"240\");");
  EXPECT_EQ(converter->GenerateFunctionName(), u"QY_WriteMovie");
  EXPECT_EQ(converter->GetIncludeFiles(), std::vector<CString>{u"QY_WriteMovie.js"});
  EXPECT_EQ(ReadIncludeFileVersion(ActiveContentIncludeFolder() + u"QY_WriteMovie.js"), 1.0);
}

}  // namespace
