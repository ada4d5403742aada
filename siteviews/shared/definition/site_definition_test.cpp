// The working copy of a site definition against a real site list and
// registry: what the copy starts with, that the list is left alone until
// the copy is committed, what commit and cancel do to the list, and the
// archived site record.
#include "siteviews/shared/definition/site_definition.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/strings/string_tables.h"
#include "platform/base/objects/archive.h"
#include "platform/base/objects/byte_stream.h"
#include "siteviews/shared/definition/definition_test_support.h"
#include "siteviews/shared/definition/site_config.h"

namespace {

using definition_testing::SiteListTest;
using WorkingCopy = SiteListTest;

// A new site is first entered in the list and then copied, so index names a real entry that the
// copy can be compared with field by field.
TEST_F(WorkingCopy, ACopyOfANewEntryHasItsDefaultsAndTheWizardTextsAndIsUnchanged) {
  const int index = CSites::Get().NewSite(nullptr, false, false);
  const CSiteInfo& entry = *CSites::Get().GetAt(index);
  SiteDefinition definition(index, true);
  EXPECT_EQ(definition.siteIndex, index);
  EXPECT_TRUE(definition.isNewSite);
  EXPECT_FALSE(definition.changed);
  EXPECT_FALSE(definition.columnsChanged);
  EXPECT_EQ(definition.pickerOwner, nullptr);
  const CSiteInfo& copy = definition.site;
  EXPECT_EQ(copy.m_SiteName, entry.m_SiteName);
  EXPECT_EQ(copy.m_LocalDirectory, entry.m_LocalDirectory);
  EXPECT_EQ(copy.m_RootURL, entry.m_RootURL);
  EXPECT_EQ(copy.m_RemoteAccess.m_AccessType, kAccessNone);
  EXPECT_EQ(copy.m_WizardSiteType, 4);
  // The column entries keep what they show by: nothing reads a column
  // through an empty routine later.
  ASSERT_EQ(copy.m_FileViewColumns.size(), entry.m_FileViewColumns.size());
  // The text and image routines are compared along with the name, since a column copied by name
  // alone would have nothing to draw its cells with.
  for (size_t i = 0; i < copy.m_FileViewColumns.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(copy.m_FileViewColumns[i].name, entry.m_FileViewColumns[i].name);
    EXPECT_EQ(copy.m_FileViewColumns[i].textFunction, entry.m_FileViewColumns[i].textFunction);
    EXPECT_EQ(copy.m_FileViewColumns[i].imageFunction, entry.m_FileViewColumns[i].imageFunction);
  }

  const SiteDefinitionPrompts& prompts = definition.prompts;
  // Pairs each prompt of the definition with the string table key it has to come from. The texts
  // are references into definition.prompts, so the loop checks the members themselves.
  const struct {
    const CString& text;
    const char16_t* key;
  } texts[] = {
      {prompts.localTitle1, u"site/wizard/summary/local1title"},
      {prompts.localTitle2, u"site/wizard/summary/local2title"},
      {prompts.remoteTitle1, u"site/wizard/summary/remote1title"},
      {prompts.remoteTitle2, u"site/wizard/summary/remote2title"},
      {prompts.remoteTitle3, u"site/wizard/summary/remote3title"},
      {prompts.appTitle1, u"site/wizard/summary/app1title"},
      {prompts.appTitle2, u"site/wizard/summary/app2title"},
      {prompts.serverAccess, u"site/wizard/summary/FTPAccess"},
      {prompts.networkAccess, u"site/wizard/summary/LocalNetworkAccess"},
      {prompts.remoteTitle4, u"site/wizard/summary/remote4title"},
      {prompts.localFolderPrompt, u"site/wizard/localStatic/folder/local"},
      {prompts.networkFolderPrompt, u"site/wizard/localStatic/folder/network"},
      {prompts.serverFolderPrompt, u"site/wizard/localStatic/folder/ftp"},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(pl::ToUtf8(t.key));
    // Two empty texts would compare equal below, so a key without a text has to fail here first.
    EXPECT_FALSE(t.text.IsEmpty());
    EXPECT_EQ(t.text, CString(LookupLocalizedString(t.key)));
  }
}

// The site under test is the second of two, at index 1, so a commit that wrote to the wrong entry
// would show up in "Other" at index 0.
TEST_F(WorkingCopy, EditsStayInTheCopyUntilCommittedThenTheListKeepsThemAcrossAReload) {
  AddSite(u"Other", u"C:\\Other\\");
  CSiteInfo* entry = AddSite(u"Shop", u"C:\\Shop\\");
  entry->m_RemoteAccess.m_AccessType = kAccessFTP;
  entry->m_RemoteAccess.m_Host = u"ftp.old.example";
  {
    // This first definition is edited and then destroyed at the end of the block without Commit,
    // which must leave "Shop" and its old host in the list.
    SiteDefinition definition(1, false);
    definition.site.m_SiteName = u"Store";
    definition.site.m_RemoteAccess.m_Host = u"ftp.new.example";
    definition.site.m_RemoteAccess.m_Password = u"s3cret-word";
    definition.site.m_RemoteAccess.m_SavePassword = true;
    EXPECT_EQ(CSites::Get().GetAt(1)->m_SiteName, u"Shop") << "the list is left alone while the copy is edited";
    EXPECT_EQ(CSites::Get().GetAt(1)->m_RemoteAccess.m_Host, u"ftp.old.example");
  }
  EXPECT_EQ(CSites::Get().GetAt(1)->m_SiteName, u"Shop") << "a copy let go writes nothing back";

  // The same edits are made again on a fresh copy, so the only difference from the block above is
  // the call to Commit.
  SiteDefinition definition(1, false);
  definition.site.m_SiteName = u"Store";
  definition.site.m_RemoteAccess.m_Host = u"ftp.new.example";
  definition.site.m_RemoteAccess.m_Password = u"s3cret-word";
  definition.site.m_RemoteAccess.m_SavePassword = true;
  definition.Commit();
  EXPECT_EQ(CSites::Get().GetAt(1)->m_SiteName, u"Store");
  EXPECT_EQ(CSites::Get().GetAt(0)->m_SiteName, u"Other");

  // Emptying the list in memory makes the values checked below come from the registry. The test
  // makes no save call of its own, so Commit must have stored the list.
  CSites::Get().RemoveAll();
  ASSERT_TRUE(CSites::Get().LoadFromRegistry());
  ASSERT_EQ(CSites::Get().GetCount(), 2);
  const CSiteInfo& reloaded = *CSites::Get().GetAt(1);
  EXPECT_EQ(reloaded.m_SiteName, u"Store");
  EXPECT_EQ(reloaded.m_RemoteAccess.m_Host, u"ftp.new.example");
  EXPECT_EQ(reloaded.m_RemoteAccess.m_Password, u"s3cret-word");
  // The password came back intact just above, so its absence from the files means it is stored in
  // another form and not that it was lost.
  EXPECT_EQ(RegistryFiles().find("s3cret-word"), std::string::npos) << "no password in the clear";
}

// The count goes 1, 1 after abandoning the existing site, 2 with the new site, and 1 again once
// that is abandoned. The flag given to the constructor decides whether Abandon removes the entry.
TEST_F(WorkingCopy, CancellingTakesOutOnlyASiteAddedForTheEdit) {
  AddSite(u"Kept", u"C:\\Kept\\");
  SiteDefinition existing(0, false);
  existing.Abandon();
  EXPECT_EQ(CSites::Get().GetCount(), 1);

  const int index = CSites::Get().NewSite(nullptr, false, false);
  SiteDefinition added(index, true);
  added.Abandon();
  ASSERT_EQ(CSites::Get().GetCount(), 1);
  // The count alone would also be right if the wrong site had been removed, so the name of the one
  // left is checked.
  EXPECT_EQ(CSites::Get().GetAt(0)->m_SiteName, u"Kept");
}

// Writes a filled record through an archive into memory and reads it back as a plain CObject, so
// the archive itself has to find the class to create.
TEST(SiteConfigRecord, ArchivesEveryTextButThePasswordAndIsMadeByItsClassName) {
  SiteConfig config;
  config.siteName = u"Shop";
  config.host = u"ftp.example";
  config.password = u"secret";
  config.user = u"ann";
  config.remoteFolder = u"/www/";
  config.localFolder = u"C:\\Shop\\";
  config.rootURL = u"http://example/";
  config.serverModel = u"PHP";
  pl::MemoryByteStream stream;
  {
    // The archive buffers what it writes, so it is closed, and gone with the block, before the
    // stream's bytes are taken.
    CArchive out(&stream, CArchive::store);
    out << &config;
    out.Close();
  }
  // The archive identifies the object's class by this name, so renaming the class would keep
  // records stored earlier from being read.
  EXPECT_STREQ(RUNTIME_CLASS(SiteConfig)->m_lpszClassName, "SiteConfig");
  pl::MemoryByteStream saved(stream.Bytes());
  CArchive in(&saved, CArchive::load);
  CObject* read = nullptr;
  in >> read;
  // Loading creates the object on the heap and leaves it to the caller. The owner takes it before
  // the assertion below, which may leave the test early.
  std::unique_ptr<CObject> owner(read);
  const auto* loaded = DYNAMIC_DOWNCAST(SiteConfig, read);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->siteName, u"Shop");
  EXPECT_EQ(loaded->host, u"ftp.example");
  // The record was given "secret" before it was stored, so an empty text here shows that the
  // password was left out and not merely unset.
  EXPECT_TRUE(loaded->password.IsEmpty());
  EXPECT_EQ(loaded->user, u"ann");
  EXPECT_EQ(loaded->remoteFolder, u"/www/");
  EXPECT_EQ(loaded->localFolder, u"C:\\Shop\\");
  EXPECT_EQ(loaded->rootURL, u"http://example/");
  EXPECT_EQ(loaded->serverModel, u"PHP");
}

}  // namespace
