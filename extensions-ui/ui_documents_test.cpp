/*
 * Exercises the list of live UI documents and the stored summaries that spare them a parse. Most
 * tests write a small page, open it, change the text or the time of the file and then look at
 * which copy of the title comes back: the loaded document's, the record's or the file's. Documents
 * join the list when made and leave it when destroyed, so inner blocks decide which of them are
 * alive at a check. The services are one setting for the whole process, which the fixture puts
 * back after each test.
 */
#include "extensions-ui/ui_documents.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/document/core/corvel_doc_test_support.h"
#include "extensions-ui/js_mfc_doc.h"
#include "extensions-ui/server_model_doc.h"
#include "extensions-ui/ui_document_record.h"
#include "foundation/config/file_cache.h"
#include "platform/afx/document.h"
#include "platform/afx/win_app.h"
#include "platform/reg/profile.h"

namespace {

std::string UIDocumentUtf8(const CString& text) { return pl::ToUtf8(text.View()); }

// Counts how often its markup is parsed.
class ParseCountingDoc : public JSMfcDoc {
 public:
  // The count tells an open served by a record (0) from one that read the markup (1). The base
  // still does the work, so the document loads as it would otherwise.
  void Serialize(CArchive& ar) override {
    ++parses;
    JSMfcDoc::Serialize(ar);
  }
  int parses = 0;
};

// Two folders, one to act as the configuration and one as a user's site, let a test use the same
// file name inside and outside the configuration.
class UIDocumentsTest : public ::testing::Test {
 protected:
  // Tests install functions that write through pointers to their own local variables. Left
  // installed, they would be called by a later test's documents after those variables are gone.
  void TearDown() override { SetUIDocumentServices(UIDocumentServices{}); }

  // Moves the time from where it stands, so a test can make a file look newer without waiting.
  void Touch(const CString& path, int seconds) {
    const std::filesystem::path file(pl::ToUtf8(path.View()));
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(seconds));
  }

  // An empty title leaves the TITLE element out altogether; it does not write an empty one.
  static std::string Page(const std::string& title, const std::string& body) {
    return "<html><head>" + (title.empty() ? std::string() : "<title>" + title + "</title>") + "</head>" + body +
           "</html>";
  }

  DocumentTestServices services_;
  ScratchFolder scratch_{"ui_documents_Configuration"};
  ScratchFolder pages_{"ui_documents_site"};
};

// The texts hold semicolons, digits and quotes, as in "Table; with 12; numbers", so a decoder that
// merely split the record at semicolons would fail. The empty file name must come back as an entry
// of its own.
TEST(UIDocumentRecordTest, RoundTripsAndRefusesBrokenRecords) {
  UIDocumentSummary summary;
  summary.baseName = u"Insert Table";
  summary.title = u"Table; with 12; numbers";
  summary.onLoadText = u"init(\"a;b\")";
  summary.hasForm = true;
  summary.files = {u"/c/a.js", u""};
  summary.fingerprint = u"12:345";
  const CString record = EncodeUIDocumentRecord(summary);
  UIDocumentSummary read;
  ASSERT_TRUE(DecodeUIDocumentRecord(record, read));
  EXPECT_EQ(read.baseName, summary.baseName);
  EXPECT_EQ(read.title, summary.title);
  EXPECT_EQ(read.onLoadText, summary.onLoadText);
  EXPECT_TRUE(read.hasForm);
  EXPECT_EQ(read.files, summary.files);
  EXPECT_EQ(read.fingerprint, summary.fingerprint);
  // Cuts the record to nothing, to one character, to half and to all but its last character; even
  // the last cut must be noticed.
  for (int cut : {0, 1, record.GetLength() / 2, record.GetLength() - 1}) {
    UIDocumentSummary broken;
    EXPECT_FALSE(DecodeUIDocumentRecord(record.Left(cut), broken)) << cut;
  }
  EXPECT_FALSE(DecodeUIDocumentRecord(record + u"x", read)) << "trailing text";
  EXPECT_FALSE(DecodeUIDocumentRecord(u"x;", read));
}

// Takes one path through four states: no record, a fitting record, new text of the same length,
// and new text with a new time. The parse count shows in which of them the record was used.
TEST_F(UIDocumentsTest, UnchangedFileOpensFromItsRecordAndParsesOnceWhenNeeded) {
  const CString path =
      scratch_.Write("Cached.htm", Page("Cached", "<body onLoad=\"start()\"><form><input></form></body>"));
  {
    // Gone before the next document opens, so the second open is served by the stored record and
    // not by a living copy.
    ParseCountingDoc first;
    ASSERT_TRUE(first.Open(path));
    EXPECT_EQ(first.parses, 1);
    EXPECT_FALSE(first.IsLoadedFromCache());
  }
  ParseCountingDoc second;
  ASSERT_TRUE(second.Open(path));
  EXPECT_EQ(second.parses, 0) << "the record serves";
  EXPECT_TRUE(second.IsLoadedFromCache());
  EXPECT_TRUE(second.IsSummaryKnown());
  // The title and the onLoad text are known although the markup has not been read; the content is
  // loaded when it is first asked for.
  EXPECT_FALSE(second.IsContentLoaded());
  EXPECT_EQ(UIDocumentUtf8(second.GetTitleText()), "Cached");
  EXPECT_EQ(UIDocumentUtf8(second.GetOnLoadText()), "start()");
  EXPECT_TRUE(second.HasUIFile());
  // The first call parses the file, the second finds the content there, so the count stops at 1.
  ASSERT_TRUE(second.OpenUIDocument());
  ASSERT_TRUE(second.OpenUIDocument());
  EXPECT_EQ(second.parses, 1);
  EXPECT_EQ(UIDocumentUtf8(second.GetTitleText()), "Cached");

  // Rewritten within the same second, same length: the record's content
  // digest tells it apart.
  scratch_.Write("Cached.htm", Page("Cachet", "<body onLoad=\"state()\"><form><input></form></body>"));
  ParseCountingDoc rewritten;
  ASSERT_TRUE(rewritten.Open(path));
  EXPECT_EQ(rewritten.parses, 1);
  EXPECT_EQ(UIDocumentUtf8(rewritten.GetOnLoadText()), "state()");

  // A record of another time is not the file's any more.
  scratch_.Write("Cached.htm", Page("Changed", "<body></body>"));
  // Seven seconds later than the write, so the time differs from the recorded one whatever the
  // clock did in between.
  Touch(path, 7);
  ParseCountingDoc third;
  ASSERT_TRUE(third.Open(path));
  EXPECT_EQ(third.parses, 1);
  EXPECT_EQ(UIDocumentUtf8(third.GetTitleText()), "Changed");
  // The new body has no form, so a true here would mean the old record still answered.
  EXPECT_FALSE(third.HasUIFile());
}

TEST_F(UIDocumentsTest, TitlesFromTheFileOrItsName) {
  // With 200 characters the title is well over the limit; 127 of them are expected to remain.
  const std::string longTitle(200, 't');
  struct Case {
    const char* file;
    std::string title;
    std::string expected;
  } cases[] = {
      {"No Title.dialog.htm", "", "No Title"},
      {"Long.htm", longTitle, longTitle.substr(0, 127)},
      {"Entities.htm", "A &amp; <b>B</b>\n  C", "A & B\n  C"},
  };
  // Without a TITLE the name stands in and loses both endings: "No Title.dialog.htm" gives "No
  // Title". In the third case the entity is decoded and the tags are dropped, while the line break
  // and its spaces stay.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const CString path = scratch_.Write(c.file, Page(c.title, "<body></body>"));
    // Unopened: read from the file, then from its record.
    const std::string unopened = UIDocumentUtf8(GetUIDocumentTitle(path));
    // The long title is left out of this check, as its expected text is exactly 127 characters; it
    // is compared on the opened documents below.
    if (c.expected.size() < 127) {
      EXPECT_EQ(unopened, c.expected);
    }
    // A fresh document each time, so the title that the parser cut and decoded must come back the
    // same from the record.
    for (int open = 0; open < 2; ++open) {
      JSMfcDoc doc;
      ASSERT_TRUE(doc.Open(path));
      EXPECT_EQ(UIDocumentUtf8(doc.GetTitleText()), c.expected) << (open ? "from the record" : "parsed");
    }
  }
  // A title a script writes is not the page's.
  const CString scripted = scratch_.Write(
      "Scripted.htm",
      "<html><head><script>var t = '<title>Wrong</title>';</script><title>Right</title></head><body></body></html>");
  // A plain search for the first title tag would find the one inside the script string and give
  // "Wrong".
  EXPECT_EQ(UIDocumentUtf8(GetUIDocumentTitle(scripted)), "Right");
}

// Follows one path through the sources of a title in turn: the living document, the record once
// that document is gone, the file once its time has moved, and the bare name when there is no
// file.
TEST_F(UIDocumentsTest, TitleLookupPrefersTheLoadedDocumentThenItsRecord) {
  const CString path = scratch_.Write("Menu Item.htm", Page("Shown Title", "<body></body>"));
  {
    JSMfcDoc doc;
    ASSERT_TRUE(doc.Open(path));
    EXPECT_EQ(FindUIDocument(path), &doc);
    EXPECT_EQ(UIDocumentUtf8(GetUIDocumentTitle(path)), "Shown Title");
  }
  EXPECT_EQ(FindUIDocument(path), nullptr) << "a destroyed document leaves the map";
  // Same time, other text: the record answers without reading the file.
  scratch_.Write("Menu Item.htm", Page("Other", "<body></body>"));
  EXPECT_EQ(UIDocumentUtf8(GetUIDocumentTitle(path)), "Shown Title");
  // Three seconds are enough to make the record stale, so the same lookup now reads the file.
  Touch(path, 3);
  EXPECT_EQ(UIDocumentUtf8(GetUIDocumentTitle(path)), "Other");
  EXPECT_EQ(UIDocumentUtf8(GetUIDocumentTitle(scratch_.Path("Gone.htm"))), "Gone")
      << "a file error falls back to the name";
}

// Two files of the same name, one in each folder, are changed on disk; then saves are announced
// one at a time to see which document reloads.
TEST_F(UIDocumentsTest, SavingAConfigurationFileReloadsItsLoadedDocument) {
  int watching = 0;
  // The service is a plain function pointer, so its lambda can capture nothing and reaches the
  // local count through this static. It is set by a separate assignment because a static's
  // initialiser runs once, even if the test is repeated in the same process.
  static int* watchCount = nullptr;
  watchCount = &watching;
  UIDocumentServices services;
  // Adds 1 for a start and takes 1 off for a stop. Two documents must leave it at 1; a watch for
  // each would give 2.
  services.watchSavedDocuments = [](bool watch) { *watchCount += watch ? 1 : -1; };
  // Has to come before the documents are made, since the first of them asks for the watch.
  SetUIDocumentServices(services);

  const CString path = scratch_.Write("Panel.htm", Page("Before", "<body></body>"));
  const CString page = pages_.Write("Panel.htm", Page("Page", "<body></body>"));
  {
    JSMfcDoc doc;
    JSMfcDoc other;
    EXPECT_EQ(watching, 1) << "one watch for all documents";
    ASSERT_TRUE(doc.Open(path));
    ASSERT_TRUE(other.Open(page));
    scratch_.Write("Panel.htm", Page("After", "<body></body>"));
    Touch(path, 4);
    pages_.Write("Panel.htm", Page("Page After", "<body></body>"));
    Touch(page, 4);

    // The file is newer by now, so the only thing that holds the reload back is that the saved
    // document is this one.
    NoteDocumentSaved(&doc, path);
    EXPECT_EQ(UIDocumentUtf8(doc.GetTitleText()), "Before") << "the saved document itself is not reloaded";
    // Null stands for a saver that is not one of the UI documents, so the folder alone decides.
    NoteDocumentSaved(nullptr, page);
    EXPECT_EQ(UIDocumentUtf8(other.GetTitleText()), "Page") << "outside the configuration nothing happens";
    // The path is found whatever its case, as Windows paths are compared.
    CString upper = path;
    upper.MakeUpper();
    NoteDocumentSaved(nullptr, upper);
    EXPECT_EQ(UIDocumentUtf8(doc.GetTitleText()), "After");
  }
  EXPECT_EQ(watching, 0) << "the watch ends with the last document";
}

// Shows that a document with edits goes back to its file even though the file has not changed, so
// the modified flag must count as a reason to reload beside the file time.
TEST_F(UIDocumentsTest, RefreshReloadsModifiedDocumentsWithTheirTimeUnchanged) {
  const CString path = scratch_.Write("Refresh.htm", Page("Kept", "<body></body>"));
  JSMfcDoc doc;
  JSMfcDoc idle;
  ASSERT_TRUE(doc.Open(path));
  ASSERT_TRUE(idle.Open(scratch_.Write("Idle.htm", Page("Idle", "<body></body>"))));
  ASSERT_TRUE(doc.OpenUIDocument());
  // Kept for the check that the time is the same after the reload.
  const ULONGLONG time = doc.GetFileTime();
  doc.SetTitle(u"edited");
  doc.SetModifiedFlag(TRUE);

  static std::vector<JSMfcDoc*>* refreshed = nullptr;
  std::vector<JSMfcDoc*> requests;
  refreshed = &requests;
  UIDocumentServices services;
  // Takes the place of the script layer: it notes who was asked, then reloads at once, so the
  // results can be checked right after the call.
  services.requestRefresh = [](JSMfcDoc* document) {
    refreshed->push_back(document);
    document->ReloadIfChanged();
  };
  SetUIDocumentServices(services);
  RefreshAllUIDocuments();
  // The unmodified document is asked too, and the order is the order in which they were made.
  EXPECT_EQ(requests, (std::vector<JSMfcDoc*>{&doc, &idle}));
  EXPECT_TRUE(doc.IsReloadRequested());
  // The reload drops the edit and clears the flag, so the title is "Kept" again and not "edited".
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetFileTime(), time);
  EXPECT_EQ(UIDocumentUtf8(doc.GetTitleText()), "Kept");
}

// A derived document registers through its base, so the list and the path lookup find it with no
// code of its own.
TEST_F(UIDocumentsTest, ServerModelDocumentsAreUIDocuments) {
  const CString path = scratch_.Write("Model.htm", Page("Model", "<body></body>"));
  ServerModelDoc model;
  EXPECT_EQ(AsJSMfcDoc(&model), &model);
  // Listed from construction on, before it has a path; the lookup by path works once it is opened.
  EXPECT_NE(std::find(UIDocumentList().begin(), UIDocumentList().end(), &model), UIDocumentList().end());
  ASSERT_TRUE(model.Open(path));
  EXPECT_EQ(FindUIDocument(path), &model);
  EXPECT_TRUE(model.IsKindOf(RUNTIME_CLASS(JSMfcDoc)));
}

// Keeps its recent-file list in a scratch profile.
class UIDocumentRecentApp : public CWinApp {
 public:
  // The order matters: the environment must name the scratch folder before the profile is used,
  // and the key must be set before the list of four files is loaded from it. The folder path is a
  // member initialiser, so it is ready when this body runs.
  UIDocumentRecentApp() {
    setenv("QUILLORY_REGISTRY_DIR", (dir_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory 3");
    LoadStdProfileSettings(4);
  }
  // The key and the variable belong to the whole process, so they are undone here, or later tests
  // would go on using a folder that has been removed.
  ~UIDocumentRecentApp() override {
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    std::filesystem::remove_all(dir_);
  }

 private:
  // The process id keeps test runs at the same time out of each other's folder.
  std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("ui_documents_recent_" + std::to_string(::getpid()));
};

// Opens a missing and a present UI file, then names an ordinary document. The missing one matters
// because a failed open leaves by another way and must still let go of any hold on the list.
TEST_F(UIDocumentsTest, UIFilesStayOutOfTheRecentFilesEvenWhenTheyFail) {
  UIDocumentRecentApp app;
  ASSERT_EQ(AfxGetApp(), &app);
  JSMfcDoc missing;
  EXPECT_FALSE(missing.Open(scratch_.Path("Missing.htm")));
  JSMfcDoc present;
  ASSERT_TRUE(present.Open(scratch_.Write("Present.htm", Page("P", "<body></body>"))));
  EXPECT_TRUE((*app.m_pRecentFileList)[0].IsEmpty());
  EXPECT_FALSE(app.AreRecentFilesHeld());
  // The control case: an ordinary document does enter, so the empty first entry above was not due
  // to a list that takes nothing.
  CDocument userDocument;
  userDocument.SetPathName(pages_.Path("index.htm"));
  EXPECT_EQ((*app.m_pRecentFileList)[0], pages_.Path("index.htm")) << "later opens still join the list";
}

}  // namespace
