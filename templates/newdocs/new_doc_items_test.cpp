// The New Document dialog's entries and the dialog itself on real windows:
// where each document type is listed, the samples read from the
// configuration folder and their design notes, the site templates, and the
// dialog's rows, options and remembered choices, driven by keys and the
// trees' own notices.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "foundation/strings/string_tables.h"
#include "platform/commctrl/tab_control.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/notes/notes_entry_points.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/dialogs/testing/program_dialog_test.h"
#include "templates/newdocs/new_doc_categories.h"
#include "templates/newdocs/new_document_dialog.h"
#include "templates/newdocs/sample_elements.h"

namespace {

namespace fs = std::filesystem;

// The id also makes the title, so u"PHP" is listed as "PHP page"; kind takes one of the
// INTERNAL_TYPE_ values, and an empty serverModel stands for a type without a server model.
struct TypeSpec {
  const char16_t* id;
  int kind;
  const char16_t* serverModel;
};

// Sample folders, document types, preferences and sites are reached through global accessors and
// outlive a test. Set-up and tear-down reset them between them, so a test that changes another
// global needs its reset added here.
class NewDocumentsTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"NewDocuments", {"new_documents.xml"});
    BindBuiltInNotesLibrary();
    GetPrefsModel().newDocument.values() = NewDocumentValues();
    ClearSampleFolders();
    ClearDocumentTypes();
  }
  // The automation goes first: the tests' lambdas capture locals of the test body by reference,
  // and those no longer exist when tear-down runs.
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    ClearSampleFolders();
    ClearDocumentTypes();
    CSites::Get().RemoveAll();
    ProgramDialogTest::TearDown();
  }

  static void AddTypes(std::initializer_list<TypeSpec> types) {
    for (const TypeSpec& spec : types) {
      auto* type = new BlankDocumentProfile;
      type->id = spec.id;
      type->title = CString(spec.id) + u" page";
      type->internalType = spec.kind;
      type->serverModelName = spec.serverModel;
      type->defaultExtension = u".htm";
      GetDocumentTypes().Add(type);
    }
  }
  // A null list gives an empty vector, the same as a list without entries. A test that must tell
  // the two apart looks at the items pointer itself.
  static std::vector<std::u16string> Names(const NDDItemList* items) {
    std::vector<std::u16string> names;
    if (items)
      for (const auto& item : *items) names.emplace_back(item->Name().View());
    return names;
  }
  // Builds the text of a notes file with one infoitem per pair. Keys and values are pasted in
  // unescaped, so a quote or an ampersand in them would break the XML.
  static std::string Notes(std::initializer_list<std::pair<const char*, const char*>> notes) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<info>\n";
    for (const auto& [key, value] : notes)
      text += std::string("<infoitem key=\"") + key + "\" value=\"" + value + "\" />\n";
    return text + "</info>\n";
  }
  void WriteSiteFile(const std::string& name, const std::string& text) {
    const fs::path path = fs::path(scratch_.path()) / "sites" / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // Creates the site's folder on disk but no templates folder in it, so the site has no templates
  // until WriteSiteFile adds some. The local directory is stored with a trailing backslash.
  void AddSite(const char16_t* name, const std::string& folder, bool serverOnly) {
    fs::create_directories(fs::path(scratch_.path()) / "sites" / folder);
    CSiteInfo site;
    site.m_SiteName = name;
    site.m_LocalDirectory = CString(pl::FromNative((fs::path(scratch_.path()) / "sites" / folder).string())) + u"\\";
    site.m_ServerConfiguration = serverOnly;
    CSites::Get().Add(std::move(site));
  }
  static std::vector<std::u16string> TreeRows(HWND tree) {
    std::vector<std::u16string> rows;
    const auto count = SendMessageW(tree, kTreeKitGetCount, 0, 0);
    for (int i = 0; i < count; ++i) {
      const auto length = SendMessageW(tree, kTreeKitGetTextLength, static_cast<WPARAM>(i), 0);
      // One character more than the length leaves room for a terminating null, which the resize
      // cuts off again: "PHP page" is read into 9 characters and kept as 8.
      std::u16string text(static_cast<size_t>(length) + 1, u'\0');
      SendMessageW(tree, kTreeKitGetText, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<size_t>(length));
      rows.push_back(text);
    }
    return rows;
  }
  static bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)); }
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)); }
  static std::u16string Text(HWND dialog, int id) { return dlgtest::TextOf(GetDlgItem(dialog, id)); }
  // Packs the command as a control would, tree id in the low word and notice code in the high
  // word. SendMessageW returns after the dialog has handled it, so a test can read the result at
  // once.
  static void Notice(HWND dialog, UINT tree) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(tree, kTreeKitSelectionChanged),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, static_cast<int>(tree))));
  }
  static void Select(HWND dialog, UINT tree, int row) {
    SendMessageW(GetDlgItem(dialog, static_cast<int>(tree)), kTreeKitSetSelection, static_cast<WPARAM>(row), 0);
    Notice(dialog, tree);
  }
  static std::u16string Localized(const char16_t* key) {
    CString text;
    return std::u16string(GetLocalizedString(text, key).View());
  }
};

TEST_F(NewDocumentsTest, EachDocumentTypeIsListedUnderItsCategory) {
  // Types of the same kind belong in different rows here: Text and CSS are both
  // INTERNAL_TYPE_OTHER, XML and Feed both INTERNAL_TYPE_XML. The kind alone therefore cannot give
  // the row; the id has to count as well.
  AddTypes({{u"Text", INTERNAL_TYPE_OTHER, u""},
            {u"TLTemplate", INTERNAL_TYPE_TLTEMPLATE, u""},
            {u"Library", INTERNAL_TYPE_TLTEMPLATE, u""},
            {u"HTML4", INTERNAL_TYPE_HTML4, u""},
            {u"HTML", INTERNAL_TYPE_HTML, u""},
            {u"HTML", INTERNAL_TYPE_HTML, u""},
            {u"PHP", INTERNAL_TYPE_HTML, u"PHP MySQL"},
            {u"CSS", INTERNAL_TYPE_OTHER, u""},
            {u"XML", INTERNAL_TYPE_XML, u""},
            {u"Feed", INTERNAL_TYPE_XML, u""}});
  NewDocumentCategories rows;
  FillGeneralCategories(rows);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].name, Localized(u"newDocumentDialog/BasicPageStr").c_str());
  const std::vector<std::u16string> basic = Names(rows[0].items.get());
  // The basic types were added as TLTemplate, HTML4, HTML, HTML, CSS, XML. The first HTML moves to
  // the front and the rest keep their order, so the second HTML still follows HTML4.
  EXPECT_EQ(basic, (std::vector<std::u16string>{u"HTML page", u"TLTemplate page", u"HTML4 page", u"HTML page",
                                                u"CSS page", u"XML page"}))
      << "only the first HTML type goes to the front, the template type right after it";
  // PHP has the kind of a plain HTML page, but its server model puts it here and keeps it out of
  // the basic row.
  EXPECT_EQ(Names(rows[1].items.get()), std::vector<std::u16string>{u"PHP page"});
  EXPECT_EQ(Names(rows[2].items.get()), (std::vector<std::u16string>{u"TLTemplate page", u"Library page"}));
  EXPECT_EQ(Names(rows[3].items.get()), (std::vector<std::u16string>{u"Text page", u"Feed page"}));
  EXPECT_TRUE(IsBuiltInGeneralCategory(rows[3].name));
}

TEST_F(NewDocumentsTest, SampleFoldersAreReadFromTheirNotesAndNames) {
  WriteShared("BuiltIn/Designs/_folderinfo.txt", "  Page Designs  \nsecond line\n");
  WriteShared("BuiltIn/Designs/b.htm", "<p>b</p>");
  // A sample's note lies in the _notes folder beside it, under the sample's full file name plus
  // .qno.
  WriteShared("BuiltIn/Designs/_notes/b.htm.qno",
              Notes({{"qv_new_doc_type", "stationery"}, {"qv_new_doc_name", "beta"}, {"qv_new_doc_desc", "B"}}));
  WriteShared("BuiltIn/Designs/a.htm", "<p>a</p>");
  WriteShared("BuiltIn/Designs/_notes/a.htm.qno",
              Notes({{"qv_new_doc_type", "stationery"}, {"qv_new_doc_name", "Alpha"}, {"qv_new_doc_category", "x"}}));
  WriteShared("BuiltIn/Designs/hidden.htm", "<p>no</p>");
  WriteShared("BuiltIn/Designs/_notes/hidden.htm.qno", Notes({{"qv_new_doc_type", "EXCLUDE"}}));
  WriteShared("BuiltIn/Designs/logo.gif", "GIF89a");
  // Differs from logo.gif in its upper-case extension and is expected in the list where logo.gif
  // is not: the test for pictures goes by exact case.
  WriteShared("BuiltIn/Designs/SHOUT.GIF", "GIF89a");
  WriteShared("BuiltIn/Designs/site.css", "p {}");
  WriteShared("BuiltIn/Designs/Nested/c.htm", "<p>c</p>");
  WriteShared("BuiltIn/Designs/Nested/_folderinfo.txt", "");
  WriteShared("BuiltIn/Plain/d.htm", "<p>d</p>");
  LoadSampleFolders();
  const ExternalElementSources& folders = ExternalElementSourceList();
  // Nested gets no entry of its own; its samples come with those of Designs, under the category
  // Nested.
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0]->DisplayName(), u"Page Designs") << "the first line, trimmed";
  EXPECT_EQ(folders[1]->DisplayName(), u"Plain") << "no information file: the folder's name";
  folders[0]->LoadSamples();
  std::vector<std::u16string> listed;
  for (const NDDExternalElement* sample : OfferedSamples(*folders[0], kOfferedSampleKinds)) {
    listed.push_back(std::u16string(sample->GetValue(sample_keys::kCategory).View()) + u"/" +
                     std::u16string(sample->GetValue(sample_keys::kName).View()) + u"/" +
                     std::u16string(sample->GetValue(sample_keys::kType).View()));
  }
  // The order is by category, then by name without regard to case: beta comes before SHOUT.GIF,
  // although a capital S has a lower code than a small b. A sample without a note takes its file
  // name as its name, and its type is stationery, or css for the style sheet.
  EXPECT_EQ(listed, (std::vector<std::u16string>{u"Nested/c.htm/stationery", u"Page Designs/Alpha/stationery",
                                                 u"Page Designs/beta/stationery", u"Page Designs/SHOUT.GIF/stationery",
                                                 u"Page Designs/site.css/css"}))
      << "a note's category is replaced by the folder's; an empty information file gives the folder's name; "
         "excluded files and lower-case pictures are no samples";
}

TEST_F(NewDocumentsTest, ASampleRowFillsOnceWithItsSamplesInOrder) {
  WriteShared("BuiltIn/Designs/z.htm", "<p>z</p>");
  WriteShared("BuiltIn/Designs/a.dwt", "<p>a</p>");
  WriteShared("BuiltIn/Designs/_notes/a.dwt.qno", Notes({{"qv_new_doc_type", "stationery"}, {"qv_new_doc_name", "A"}}));
  WriteShared("BuiltIn/Designs/run.htm", "<p>run</p>");
  WriteShared("BuiltIn/Designs/_notes/run.htm.qno", Notes({{"qv_new_doc_type", "blankdoc"}, {"qv_new_doc_name", "R"}}));
  LoadSampleFolders();
  NewDocumentCategories rows;
  FillGeneralCategories(rows);
  // Four built-in rows, then one for Designs, which has no information file and so goes by its
  // folder name.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[4].name, u"Designs");
  LoadGeneralCategoryItems(rows, u"Designs");
  const std::vector<std::u16string> names = Names(rows[4].items.get());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"A", u"z.htm"})) << "a blank-document sample is not offered";
  EXPECT_TRUE((*rows[4].items)[0]->IsTemplateSample());
  EXPECT_FALSE((*rows[4].items)[1]->IsTemplateSample());
  // A second fill that appended its samples would give 4 entries.
  LoadGeneralCategoryItems(rows, u"Designs");
  EXPECT_EQ(rows[4].items->size(), 2u) << "a filled row is not filled again";
}

TEST_F(NewDocumentsTest, SitesListTheirTemplatesByLowerCaseName) {
  AddSite(u"Server", "server", true);
  AddSite(u"Bakery", "bakery", false);
  AddSite(u"Empty", "empty", false);
  WriteSiteFile("bakery/Templates/Shop.DWT", "<html></html>");
  WriteSiteFile("bakery/Templates/main.dwt", "<html></html>");
  NewDocumentCategories rows;
  // The third site becomes row 1, because the server-only site ahead of it gets no row: the result
  // is an index into rows, not into the site list.
  const int current = FillTemplateCategories(rows, CSites::Get().GetAt(2)->m_LocalDirectory);
  ASSERT_EQ(rows.size(), 2u) << "a server-only site is left out";
  EXPECT_EQ(rows[0].name, u"Site \"Bakery\"");
  // Shop.DWT was written first and in mixed case; it comes out as "shop", without its extension
  // and after "main".
  EXPECT_EQ(Names(rows[0].items.get()), (std::vector<std::u16string>{u"main", u"shop"}));
  // The pointer is null, not a list of length zero, so code that walks the items has to check it
  // first, as Names does.
  EXPECT_FALSE(rows[1].items) << "an empty templates folder shows no items";
  EXPECT_EQ(current, 1);

  CSites::Get().RemoveAll();
  // The vector still holds the two rows from above; the call has to replace them, or the size
  // below would be 3.
  FillTemplateCategories(rows, CString());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, Localized(u"newDocumentDialog/NoSitesItemStr").c_str());
  ASSERT_TRUE(rows[0].items);
  EXPECT_FALSE(rows[0].items->front()->CanCreate());
}

TEST_F(NewDocumentsTest, TheDialogShowsRowsOptionsAndRemembersTheChoice) {
  AddTypes({{u"HTML", INTERNAL_TYPE_HTML, u""}, {u"LBI", INTERNAL_TYPE_HTML, u""}});
  // Index 1 is the LBI type added above. It has the same kind as HTML, so the kind cannot be what
  // marks it as a library item.
  GetDocumentTypes()[1]->defaultExtension = u".LBI";
  WriteShared("BuiltIn/Designs/a.htm", "<p>a</p>");
  WriteShared("BuiltIn/Empty/_folderinfo.txt", "Nothing here\n");
  AddSite(u"Bakery", "bakery", false);
  NewDocumentValues remembered;
  // Both numbers lie past the ends: the dialog has six category rows, and two items in the first.
  // They are stored before the dialog is made because its constructor reads them.
  remembered.lastCategory = 17;
  remembered.lastItem = 9;
  GetPrefsModel().newDocument.values() = remembered;
  std::vector<std::u16string> categories, items, emptyRow, afterEcho, afterThird, templateRows, templateItems;
  // Each flag starts at the opposite of the value expected below, so the test fails if the
  // automation never runs.
  bool xhtmlForHTML = false, xhtmlForLibrary = true, okOnEmpty = true, radiosOnSample = false;
  bool templatesShowXHTML = true, templatesShowRadios = true, templatesShowUpdate = false,
       templatesUpdateEnabled = true;
  std::u16string title;
  // Runs inside DoModal, while the controls exist; what it reads goes into locals, which are
  // checked after DoModal has returned.
  pl::SetDialogAutomation([&](HWND dialog) {
    const HWND categoryTree = GetDlgItem(dialog, NewDocumentDialog::kGeneralCategories);
    const HWND itemTree = GetDlgItem(dialog, NewDocumentDialog::kGeneralItems);
    categories = TreeRows(categoryTree);
    items = TreeRows(itemTree);
    xhtmlForHTML = Shown(dialog, NewDocumentDialog::kXHTML) && Enabled(dialog, NewDocumentDialog::kXHTML);
    Select(dialog, NewDocumentDialog::kGeneralItems, 1);
    xhtmlForLibrary = Enabled(dialog, NewDocumentDialog::kXHTML);
    // Row 5 is the second sample folder: rows 0 to 3 are built in and row 4 is Designs.
    Select(dialog, NewDocumentDialog::kGeneralCategories, 5);
    emptyRow = TreeRows(itemTree);
    okOnEmpty = Enabled(dialog, IDOK);
    // The tree's echo of the same row is not taken as a new choice; the
    // third notice is.
    Select(dialog, NewDocumentDialog::kGeneralCategories, 4);
    radiosOnSample = Shown(dialog, NewDocumentDialog::kMakeTemplate);
    // Deleting with -1 empties the item tree, so that a refill shows: rows after a notice mean it
    // was acted on, an empty tree that it was ignored.
    SendMessageW(itemTree, kTreeKitDeleteItem, static_cast<WPARAM>(-1), 0);
    Notice(dialog, NewDocumentDialog::kGeneralCategories);
    afterEcho = TreeRows(itemTree);
    Notice(dialog, NewDocumentDialog::kGeneralCategories);
    afterThird = TreeRows(itemTree);
    // The Site Templates tab, as the tab bar announces a click on it.
    const HWND tabs = GetDlgItem(dialog, NewDocumentDialog::kTabs);
    // TCM_SETCURSEL changes the tab without sending TCN_SELCHANGE, so the notice is sent by hand.
    // The selection has to come first, since ChangeTab reads it from the tab control.
    SendMessageW(tabs, TCM_SETCURSEL, 1, 0);
    NMHDR change{tabs, static_cast<UINT_PTR>(NewDocumentDialog::kTabs), TCN_SELCHANGE};
    SendMessageW(dialog, WM_NOTIFY, NewDocumentDialog::kTabs, reinterpret_cast<LPARAM>(&change));
    templateRows = TreeRows(GetDlgItem(dialog, NewDocumentDialog::kTemplateCategories));
    templateItems = TreeRows(GetDlgItem(dialog, NewDocumentDialog::kTemplateItems));
    title = dlgtest::TextOf(dialog);
    templatesShowXHTML = Shown(dialog, NewDocumentDialog::kXHTML);
    templatesShowRadios =
        Shown(dialog, NewDocumentDialog::kMakeDocument) || Shown(dialog, NewDocumentDialog::kMakeTemplate);
    templatesShowUpdate = Shown(dialog, NewDocumentDialog::kUpdatePage);
    templatesUpdateEnabled = Enabled(dialog, NewDocumentDialog::kUpdatePage);
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  NewDocumentDialog dialog(nullptr, false, CString());
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(categories.size(), 6u);
  EXPECT_EQ(categories[4], u"Designs");
  EXPECT_EQ(categories[5], u"Nothing here");
  EXPECT_EQ(items, (std::vector<std::u16string>{u"HTML page", u"LBI page"})) << "rows beyond the lists select row 0";
  EXPECT_TRUE(xhtmlForHTML);
  EXPECT_FALSE(xhtmlForLibrary) << "never XHTML for a library item type";
  EXPECT_TRUE(emptyRow.empty()) << "a sample folder without samples lists nothing";
  EXPECT_FALSE(okOnEmpty);
  EXPECT_EQ(templateRows, std::vector<std::u16string>{u"Site \"Bakery\""});
  // AddSite made no Templates folder, and the tree then holds one row of text rather than none.
  EXPECT_EQ(templateItems, std::vector<std::u16string>{Localized(u"newDocumentDialog/NoItemsStr")})
      << "a site without templates";
  EXPECT_TRUE(radiosOnSample);
  EXPECT_TRUE(afterEcho.empty()) << "a second identical notice does not refill";
  EXPECT_EQ(afterThird, std::vector<std::u16string>{u"a.htm"});
  EXPECT_EQ(title, Localized(u"newDocumentDialog/siteTemplatesDialogTitle"));
  EXPECT_FALSE(templatesShowXHTML);
  EXPECT_FALSE(templatesShowRadios);
  EXPECT_TRUE(templatesShowUpdate);
  EXPECT_FALSE(templatesUpdateEnabled);
}

TEST_F(NewDocumentsTest, OkRemembersTheTabAndRowsOnlyWhenTheyChanged) {
  AddTypes({{u"HTML", INTERNAL_TYPE_HTML, u""}, {u"XML", INTERNAL_TYPE_XML, u""}});
  NewDocumentDialog dialog(nullptr, false, CString());
  pl::SetDialogAutomation([&](HWND hwnd) {
    Select(hwnd, NewDocumentDialog::kGeneralItems, 1);
    const HWND tree = GetDlgItem(hwnd, NewDocumentDialog::kGeneralItems);
    ::SetFocus(tree);
    // Enter is handed straight to PreTranslateMessage, which asks GetFocus where the key belongs
    // and ignores the message's window. Without the focus set before it, the key would not count
    // as pressed in the item tree.
    MSG enter{tree, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    dialog.PreTranslateMessage(&enter);
    // OnOK may already have ended the dialog in the call above; messages are pumped just when it
    // has not.
    if (!pl::DialogEnded(hwnd)) dlgtest::Pump(hwnd);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  const NewDocumentValues& stored = GetPrefsModel().newDocument.values();
  EXPECT_EQ(stored.lastTab, 0);
  EXPECT_EQ(stored.lastCategory, 0);
  EXPECT_EQ(stored.lastItem, 1);
  // The default of -1 comes back for a missing key, so a 1 shows that the choice reached the
  // profile and not just the values in memory.
  EXPECT_EQ(pl::AppProfile().GetProfileInt(u"New Document Preferences", u"Last Item Selected", -1), 1)
      << "the changed group is written";
}

}  // namespace
