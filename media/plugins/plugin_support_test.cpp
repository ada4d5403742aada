/*
 * Checks plug-in lookup from text parsing up to real modules: type lists are parsed from literal
 * strings, a built test module is copied into scratch folders and found through embed elements,
 * and the module table is driven with an invented handle. The lookup tests put modules and the
 * unsupported list on disk before the first FindPlugin call, because that call runs the one search
 * an object makes. A test that changes the folders later therefore needs a second PluginSupport.
 */
#include "media/plugins/plugin_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_test_tree.h"
#include "foundation/neighbours/app_neighbours.h"
#include "media/plugins/netscape_plugin.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "shell/app/program_test_fixture.h"

namespace {

std::string PluginPairsText(const std::list<PluginTypePair>& pairs) {
  std::string text;
  for (const PluginTypePair& pair : pairs)
    text += pl::ToUtf8(pair.mimeType.View()) + "=" + pl::ToUtf8(pair.extension.View()) + ";";
  return text;
}

// A comma splits a group and a bar ends it. Blanks before an extension go but those after it stay
// ("r "), a type without a group gets an empty extension ("b/y="), and the last type takes the
// rest of the text, bars included ("p|q" for a lone a/x).
TEST(PluginTypeLists, EachExtensionGroupBelongsToTheTypeAtItsPlace) {
  struct Case {
    const char16_t* mimes;
    const char16_t* extensions;
    const char* pairs;
  } cases[] = {
      {u"a/x|b/y", u"p,q| r", "a/x=p;a/x=q;b/y=r;"},
      {u"a/x|b/y", u"p", "a/x=p;b/y=;"},
      {u"a/x", u"p|q", "a/x=p|q;"},
      {u"a/x|b/y|c/z", u"p|\t q|r ,s", "a/x=p;b/y=q;c/z=r ;c/z=s;"},
  };
  for (const Case& c : cases) {
    PluginSupport support;
    std::list<PluginTypePair> pairs;
    support.ParseTypeLists(c.mimes, c.extensions, pairs);
    EXPECT_EQ(PluginPairsText(pairs), c.pairs) << pl::ToUtf8(c.mimes) << " / " << pl::ToUtf8(c.extensions);
  }
}

TEST(PluginTypeLists, AMimeDescriptionGivesTheTwoLists) {
  CString mimes;
  CString extensions;
  // The blank before r survives this step; ParseTypeLists is what drops it.
  ASSERT_TRUE(SplitMimeDescription("a/x:p,q:First;b/y: r:Second", mimes, extensions));
  EXPECT_EQ(mimes, u"a/x|b/y");
  EXPECT_EQ(extensions, u"p,q| r");
  EXPECT_FALSE(SplitMimeDescription("", mimes, extensions));
}

// The test plug-in copied under names of its own into the program's plug-in
// folder (and the user's), with the unsupported list beside it.
class PluginSupportTest : public ProgramServicesTest {
 protected:
  std::filesystem::path ProgramPlugins() { return std::filesystem::path(scratch_ / "program") / "Plugins"; }
  void Install(const std::filesystem::path& folder, const std::string& name) {
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(pl::BuiltFile(QUILLORY_TEST_NP_PLUGIN), folder / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  void Unsupported(const std::string& lines) {
    std::filesystem::create_directories(ProgramPlugins());
    std::ofstream(ProgramPlugins() / "UnsupportedPlugins.txt") << lines;
  }
  ::Run* Embed(const char16_t* src, const char16_t* type = nullptr) {
    ::Run* run = tree_.Element(top_, TAG_EMBED);
    run->SetAttribute(ATTR_SRC, src, nullptr);
    if (type) run->SetAttribute(ATTR_TYPE, type, nullptr);
    return run;
  }
  // With no backslash ReverseFind gives -1, so Mid starts at 0 and the whole path is returned.
  static std::string FileName(const CString& path) { return pl::ToUtf8(path.Mid(path.ReverseFind(u'\\') + 1).View()); }

  // Must stay declared before top_, whose initialiser calls it.
  TestTree tree_;
  ::Run* top_ = tree_.Top();
};

TEST_F(PluginSupportTest, ModulesAreFoundWithTheirTypesAndATypeFollowsTheExtension) {
  Install(ProgramPlugins(), "nptest.so");
  Install(ProgramPlugins(), "other.so");  // not a plug-in's name
  PluginSupport support;
  // The module does not play .bin, so only the type can match, and it does so in spite of its
  // capitals.
  NetscapePlugin byType(Embed(u"movie.bin", u"APPLICATION/X-QUILLORY-OTHER"), nullptr, u"file:///site/page.html", 0, 0);
  CString path;
  bool unsupported = true;
  ASSERT_TRUE(support.FindPlugin(&byType, path, unsupported));
  EXPECT_FALSE(unsupported);
  EXPECT_EQ(FileName(path), "nptest.so");
  ASSERT_EQ(support.Plugins().size(), 1u);
  EXPECT_EQ(PluginPairsText(support.Plugins().front().types),
            "application/x-quillory-test=qtp;application/x-quillory-test=qtq;application/x-quillory-other=qto;"
            "application/x-zandor-vyrel=vyr;");
  EXPECT_EQ(byType.MimeType(), u"APPLICATION/X-QUILLORY-OTHER") << "a type match keeps the instance's type";

  // The query is cut off and case ignored: QTQ matches the module's pair for qtq, whose type then
  // replaces text/unknown.
  NetscapePlugin byExtension(Embed(u"clip.QTQ?x=1"), nullptr, u"file:///site/page.html", 0, 0);
  EXPECT_EQ(byExtension.MimeType(), u"text/unknown");
  ASSERT_TRUE(support.FindPlugin(&byExtension, path, unsupported));
  EXPECT_EQ(byExtension.MimeType(), u"application/x-quillory-test");

  NetscapePlugin unknown(Embed(u"clip.wav"), nullptr, u"file:///site/page.html", 0, 0);
  EXPECT_FALSE(support.FindPlugin(&unknown, path, unsupported));
  // An empty source fails even with a type the module plays.
  NetscapePlugin noSource(Embed(u"", u"application/x-quillory-test"), nullptr, u"file:///site/page.html", 0, 0);
  EXPECT_FALSE(support.FindPlugin(&noSource, path, unsupported));
}

TEST_F(PluginSupportTest, AnUnsupportedModuleIsFoundButALaterSupportedOneWins) {
  CString userData;
  ASSERT_TRUE(NeighbourGetUserDataFolder(userData));
  ASSERT_EQ(userData, CString(pl::FromNative(scratch_ / "user") + u"\\"));
  // The user's folder is searched first: its module is the unsupported one.
  Install(std::filesystem::path(scratch_ / "user") / "Plugins", "npOld.so");
  Install(ProgramPlugins(), "npnew.so");
  // The name before the bar counts, trimmed and in any case, so the first line refuses npOld.so.
  Unsupported("  NPOLD.SO | refuses to start\n\n|leading bar\n");
  PluginSupport support;
  NetscapePlugin instance(Embed(u"movie.qtp"), nullptr, u"file:///site/page.html", 0, 0);
  CString path;
  bool unsupported = true;
  ASSERT_TRUE(support.FindPlugin(&instance, path, unsupported));
  EXPECT_EQ(FileName(path), "npnew.so");
  EXPECT_FALSE(unsupported);
  ASSERT_EQ(support.Plugins().size(), 2u);
  EXPECT_EQ(support.Plugins().front().unsupported, 1);
  EXPECT_TRUE(support.IsUnsupported(u"npold.so"));
  EXPECT_TRUE(support.IsUnsupported(u"|leading bar")) << "a bar at the start cuts nothing";

  std::filesystem::remove(ProgramPlugins() / "npnew.so");
  // A new object is needed, as the first has already searched. With just the refused module left
  // the result is false, yet the path and the flag still describe it.
  PluginSupport alone;
  ASSERT_FALSE(alone.FindPlugin(&instance, path, unsupported));
  EXPECT_TRUE(unsupported);
  EXPECT_EQ(FileName(path), "npOld.so");
}

TEST_F(PluginSupportTest, TheModuleTableCountsReferencesAndKeepsTheEntryTable) {
  PluginSupport support;
  // A made-up value: no module is loaded, and the table needs it just as a key.
  auto* module = reinterpret_cast<HMODULE>(0x1234);
  EXPECT_EQ(support.AddModuleRef(u"np.so", module), 1);
  NPPluginFuncs funcs{};
  funcs.size = sizeof(NPPluginFuncs);
  funcs.version = 11;
  const int extra = 7;
  ASSERT_TRUE(support.SetEntryPoints(module, funcs, &extra));
  // A second reference must leave the entry table set above untouched, which the copy read next
  // shows.
  EXPECT_EQ(support.AddModuleRef(u"np.so", module), 2);
  NPPluginFuncs copy{};
  int extraCopy = 0;
  ASSERT_TRUE(support.GetEntryPoints(module, copy, &extraCopy));
  EXPECT_EQ(copy.size, sizeof(NPPluginFuncs));
  EXPECT_EQ(copy.version, 11);
  EXPECT_EQ(extraCopy, 7);
  // The handle finds the record even with an empty path. The count goes from 2 to 1 to 0, where
  // the record is dropped, so a further release gives -1.
  EXPECT_EQ(support.ReleaseModuleRef(u"", module), 1);
  EXPECT_EQ(support.ReleaseModuleRef(u"", module), 0);
  EXPECT_TRUE(support.Modules().empty());
  EXPECT_EQ(support.ReleaseModuleRef(u"", module), -1);
  EXPECT_FALSE(support.GetEntryPoints(module, copy, nullptr));
}

}  // namespace
