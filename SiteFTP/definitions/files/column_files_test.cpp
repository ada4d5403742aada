/*
 * Exercises how a site loads, saves and refreshes its file-view columns, which come from a
 * personal file in the site cache and a shared file in the local site's notes folder. The fixture
 * installs a string library, a cache manager and column services in process-wide slots, gives the
 * site scratch folders on disk and undoes those installs afterwards. The tests write small XML
 * files, call the site's methods and compare the resulting column list as one string.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "SiteFTP/definitions/files/site_definition_services.h"
#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"

namespace {

namespace fs = std::filesystem;

// The site cache keeps every site's files in one folder of the test.
class FolderCache : public SiteCacheManager, public SiteCacheEntry {
 public:
  explicit FolderCache(CString folder) : folder_(std::move(folder)) {}
  CString GetFolder() const override { return folder_; }
  // Hands itself out as the entry for whichever site asks, so ReleaseEntry has nothing to give
  // back.
  SiteCacheEntry* AcquireEntry(const CSiteInfo&) override { return this; }
  void ReleaseEntry(SiteCacheEntry*) override {}
  bool MapRelativePath(const CString&, CString&) override { return false; }

 private:
  CString folder_;
};

// Stands in for the file view's own list, so a fallback to built-in columns shows up as Name and
// Size instead of the six columns that appear without this callback.
void AddTwoBuiltInColumns(CSiteInfo& site) {
  for (const char16_t* name : {u"Name", u"Size"}) {
    FileViewColumn column;
    column.name = name;
    column.builtIn = true;
    site.m_FileViewColumns.push_back(column);
  }
}

class ColumnFiles : public ::testing::Test {
 protected:
  // The resource handle must be set before LookupNumberedString, since the Name column's title is
  // read through it. The site is called Shop to match the cache subfolder made here.
  void SetUp() override {
    pl::InstallStringResourceLoader();
    previous_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
    SetSiteCacheManager(&cache_);
    SiteDefinitionServices services;
    services.addBuiltInColumns = &AddTwoBuiltInColumns;
    SetSiteDefinitionServices(services);
    site_.m_SiteName = u"Shop";
    site_.m_LocalDirectory = CString(pl::FromNative(local_.path())) + u"\\";
    fs::create_directories(fs::path(cacheFolder_.path()) / "Shop");
    fs::create_directories(fs::path(local_.path()) / "_notes");
    nameColumn_ = pl::ToUtf8(LookupNumberedString(7112));
    ASSERT_FALSE(nameColumn_.empty());
  }
  // The cache manager is a member of the fixture, so the global pointer to it is cleared here;
  // left in place it would dangle once the test object is gone.
  void TearDown() override {
    SetSiteDefinitionServices(SiteDefinitionServices());
    SetSiteCacheManager(nullptr);
    AfxSetResourceHandle(previous_);
  }

  void WritePersonal(const std::string& columns) {
    // Binary mode keeps the line ends as written, and the temporary stream closes at the end of
    // the statement, so the file is complete before a test loads it.
    std::ofstream(fs::path(cacheFolder_.path()) / "Shop" / "tlSiteColumnsMe.xml", std::ios::binary)
        << "<columnlist>\n\r" << columns << "</columnlist>";
  }
  void WriteShared(const std::string& columns) {
    std::ofstream(fs::path(local_.path()) / "_notes" / "tlSiteColumnsAll.xml", std::ios::binary)
        << "<columnlist>\r\n"
        << columns << "</columnlist>";
  }
  // Joins the columns in list order, with a star after a shared one: a Name column and a shared
  // Owner give "Name,Owner*,".
  std::string Names() const {
    std::string names;
    for (const FileViewColumn& column : site_.m_FileViewColumns)
      names += pl::ToUtf8(column.name.View()) + (column.shared ? "*" : "") + ",";
    return names;
  }
  // A personal file that does not start with this column is ignored, so tests that want theirs
  // read put it first.
  std::string NameColumn(const char* rest = "") const {
    return "<column name=\"" + nameColumn_ + "\" builtin=\"true\" localwidth=\"120\" " + rest + "/>\n\r";
  }

  // Declared before cache_, whose initializer reads this folder's path; members are initialized in
  // declaration order.
  pl::ScratchFolder cacheFolder_{"ql-column-cache"};
  pl::ScratchFolder local_{"ql-column-site"};
  FolderCache cache_{CString(pl::FromNative(cacheFolder_.path())) + u"\\"};
  CSiteInfo site_;
  std::string nameColumn_;

 private:
  HINSTANCE previous_ = nullptr;
};

// The Name column is present here but second, and that is enough for the whole personal file,
// Status included, to give way to the built-in list. Repeated loads replace the list, so Name and
// Size do not pile up.
TEST_F(ColumnFiles, AFileNotStartingWithTheNameColumnGivesTheBuiltInColumns) {
  WritePersonal("<column name=\"Status\" note=\"status\" />\n\r" + NameColumn());
  site_.LoadColumnLists();
  EXPECT_EQ(Names(), "Name,Size,");
  // The shared file still adds its columns.
  WriteShared("<column name=\"Owner\" note=\"owner\" />\r\n");
  site_.LoadColumnLists();
  EXPECT_EQ(Names(), "Name,Size,Owner*,");
  // No personal file at all.
  fs::remove(fs::path(cacheFolder_.path()) / "Shop" / "tlSiteColumnsMe.xml");
  site_.LoadColumnLists();
  EXPECT_EQ(Names(), "Name,Size,Owner*,");
}

TEST_F(ColumnFiles, WithoutFileViewsTheProgramsOwnColumnsStandNameFirst) {
  SetSiteDefinitionServices(SiteDefinitionServices());
  site_.LoadColumnLists();
  // Stops the test on a wrong count, since element 1 is read directly below.
  ASSERT_EQ(site_.m_FileViewColumns.size(), 6u);
  EXPECT_EQ(Names(), "Name,Notes,Size,Type,Modified,Checked Out By,");
  for (size_t i = 0; i < site_.m_FileViewColumns.size(); ++i) {
    const FileViewColumn& column = site_.m_FileViewColumns[i];
    EXPECT_TRUE(column.builtIn) << i;
    EXPECT_EQ(column.index, static_cast<int>(i));
  }
  // Only the notes column shows a picture.
  EXPECT_NE(site_.m_FileViewColumns[1].imageFunction, nullptr);
}

TEST_F(ColumnFiles, SharedColumnsAreConfirmedDroppedOrAppendedByTheSharedFile) {
  WritePersonal(NameColumn() +
                "<column name=\"Kept\" note=\"kept\" share=\"true\" />\n\r"
                "<column name=\"Gone\" note=\"gone\" share=\"TRUE\" />\n\r"
                "<column name=\"Mine\" note=\"mine\" align=\"right\" show=\"false\" localwidth=\"-1\" />\n\r"
                "<column note=\"nameless\" />\n\r");
  // Without a shared file nothing is dropped.
  site_.LoadColumnLists();
  // No name has a star, because a share mark in the personal file does not by itself make a column
  // shared. The entry without a name is skipped.
  EXPECT_EQ(Names(), nameColumn_ + ",Kept,Gone,Mine,");
  // These are Kept and Gone: Mine is hidden, and the Name column is not counted.
  ASSERT_EQ(site_.m_VisibleColumns.size(), 2u);
  EXPECT_EQ(site_.m_FileViewColumns[2].localWidth, 50) << "no width reads 50";
  EXPECT_EQ(site_.m_FileViewColumns[2].remoteWidth, 50);
  EXPECT_EQ(site_.m_FileViewColumns[3].align, 1);
  EXPECT_FALSE(site_.m_FileViewColumns[3].shown);
  EXPECT_EQ(site_.m_FileViewColumns[0].localWidth, 120);

  WriteShared("<column name=\"Kept\" note=\"kept\" />\r\n<column name=\"New\" note=\"new\" />\r\n");
  site_.LoadColumnLists();
  // Kept is confirmed by the shared file, Gone is marked as shared but absent from it and goes,
  // Mine was not marked and stays, and New is appended at the end.
  EXPECT_EQ(Names(), nameColumn_ + ",Kept*,Mine,New*,");
  ASSERT_EQ(site_.m_VisibleColumns.size(), 1u);
  // The visible list holds positions in m_FileViewColumns, so it has to be read together with that
  // list.
  EXPECT_EQ(site_.m_FileViewColumns[site_.m_VisibleColumns[0]].name, CString(u"Kept"));
  // Mine filled the rest of the view and makes room for the shown New.
  EXPECT_EQ(site_.m_FileViewColumns[2].localWidth, 50);
  EXPECT_EQ(site_.m_FileViewColumns[2].remoteWidth, 50);
  EXPECT_EQ(site_.m_FileViewColumns[3].note, CString(u"new"));

  // A hidden shared column leaves the filling column alone.
  site_.m_FileViewColumns.clear();
  WritePersonal(NameColumn() + "<column name=\"Mine\" localwidth=\"-1\" remotewidth=\"-1\" />\n\r");
  WriteShared("<column name=\"Hidden\" show=\"false\" localwidth=\"x\" />\r\n");
  site_.LoadColumnLists();
  EXPECT_EQ(Names(), nameColumn_ + ",Mine,Hidden*,");
  EXPECT_EQ(site_.m_FileViewColumns[1].localWidth, -1);
  EXPECT_EQ(site_.m_FileViewColumns[2].localWidth, 0) << "a width that is no number reads 0";
}

TEST_F(ColumnFiles, ThePersonalFileIsWrittenWholeAndReadBack) {
  const char16_t* names[] = {u"Name", u"Status & \"more\"", u"Owner"};
  for (int i = 0; i < 3; ++i) {
    FileViewColumn column;
    column.name = names[i];
    site_.m_FileViewColumns.push_back(column);
  }
  site_.m_FileViewColumns[0].builtIn = true;
  site_.m_FileViewColumns[0].localWidth = 120;
  site_.m_FileViewColumns[1].SetNote(u"status");
  site_.m_FileViewColumns[1].align = 2;
  site_.m_FileViewColumns[2].shared = true;
  site_.m_FileViewColumns[2].shown = false;
  ASSERT_TRUE(site_.SaveColumnLists());
  const fs::path file = fs::path(cacheFolder_.path()) / "Shop" / "tlSiteColumnsMe.xml";
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Compared byte for byte, so attribute order, upper-case flags and line ends are all fixed here.
  // An empty note is left out, while alignment, flags and both widths are written even when they
  // hold their defaults.
  EXPECT_EQ(bytes,
            "<columnlist>\n\r"
            "<column name=\"Name\" align=\"left\" show=\"TRUE\" share=\"FALSE\" builtin=\"TRUE\" localwidth=\"120\" "
            "remotewidth=\"50\" />\n\r"
            "<column name=\"Status &amp; &quot;more&quot;\" note=\"status\" align=\"center\" show=\"TRUE\" "
            "share=\"FALSE\" builtin=\"FALSE\" localwidth=\"50\" remotewidth=\"50\" />\n\r"
            "<column name=\"Owner\" align=\"left\" show=\"FALSE\" share=\"TRUE\" builtin=\"FALSE\" localwidth=\"50\" "
            "remotewidth=\"50\" />\n\r"
            "</columnlist>");
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), {}), 1) << "no partial file is left";

  CString personal, shared;
  bool hasShared = true;
  site_.m_ShareColumns = true;
  site_.BuildColumnLists(personal, shared, hasShared, false);
  EXPECT_TRUE(hasShared);
  // The shared text carries just the name and note of the column marked shared, and here the note
  // is written even though it is empty.
  EXPECT_EQ(pl::ToUtf8(shared.View()), "    <column name=\"Owner\" note=\"\" />\r\n");
  EXPECT_EQ(pl::ToUtf8(personal.View()).rfind("    <column name=\"Name\" align=\"left\"", 0), 0u);
  site_.m_ShareColumns = false;
  // Owner is still marked as shared, so it is the site's m_ShareColumns switch that turns the
  // result to false.
  site_.BuildColumnLists(personal, shared, hasShared, false);
  EXPECT_FALSE(hasShared);
}

TEST_F(ColumnFiles, TheSharedFileIsFetchedIntoTheNotesFolderBeforeLoading) {
  fs::remove_all(fs::path(local_.path()) / "_notes");
  // Static so that the lambda below can use both without a capture.
  static SharedColumnFetch answer;
  static CString asked;
  SiteDefinitionServices services;
  services.addBuiltInColumns = &AddTwoBuiltInColumns;
  services.fetchSharedColumnFile = [](CSiteInfo&, const CString& remote, const CString& localFolder) {
    asked = remote;
    if (answer == SharedColumnFetch::kFetched) {
      std::string native;
      pl::ToNative((localFolder + u"tlSiteColumnsAll.xml").View(), pl::PathLookup::kCreate, native);
      std::ofstream(native) << "<columnlist><column name=\"Fetched\" /></columnlist>";
    }
    return answer;
  };
  SetSiteDefinitionServices(services);
  site_.m_RemoteAccess.m_RemoteDirectory = u"/www";
  // Starts empty, so an empty Names() after the first refresh shows that no load took place.
  site_.m_FileViewColumns.clear();

  answer = SharedColumnFetch::kNotConnected;
  site_.RefreshSharedColumns();
  EXPECT_TRUE(fs::is_directory(fs::path(local_.path()) / "_notes")) << "the notes folder is made first";
  EXPECT_EQ(asked, CString(u"/www/_notes/tlSiteColumnsAll.xml"));
  EXPECT_EQ(Names(), "") << "nothing is reloaded without a connection";

  answer = SharedColumnFetch::kNotListed;
  // A file missing on the server still leads to a reload, which finds no shared file here and
  // yields the built-in columns.
  site_.RefreshSharedColumns();
  EXPECT_EQ(Names(), "Name,Size,");

  answer = SharedColumnFetch::kFetched;
  site_.RefreshSharedColumns();
  EXPECT_EQ(Names(), "Name,Size,Fetched*,");
}

}  // namespace
