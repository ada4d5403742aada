/*
 * Drives real documents through opening, editing, saving and closing in a scratch folder and
 * compares the bytes on disk with what was typed. The helpers find a text run, type into it as one
 * recorded edit and check that the file grew by just that text. Fixtures replace hooks in the
 * shared DocumentSaveServices with captureless lambdas that log to static members, and restore the
 * whole struct in TearDown. Dialogs are answered by automation callbacks and message boxes by
 * ScriptedMessageBoxes, so what a test installs must be taken out again before the next one runs.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/css/sheets/style_folder.h"
#include "engine/document/commands/doc_command_services.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/files/corvel_doc_save_file.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/document/files/corvel_doc_save_time.h"
#include "engine/document/files/save_as_file_dialog.h"
#include "engine/document/files/save_as_prompt.h"
#include "engine/markup/parser/run_tree_dump.h"
#include "engine/model/documents/model_services.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/files/file_times.h"
#include "platform/afx/view.h"
#include "platform/base/time/wintime.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/file_dialog.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/system/message_box.h"

namespace {

namespace fs = std::filesystem;

// Base fixture for the save tests. The document services are declared before the scratch folder,
// so they are set up first and torn down last.
class CorvelDocSave : public ::testing::Test {
 protected:
  std::string Bytes(const CString& path) { return ReadFileBytes(pl::ToUtf8(path.View())); }
  // Names in the scratch folder, to see that no mirror is left behind.
  std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(pl::ToUtf8(scratch_.Path(folder).View())))
      names.push_back(entry.path().filename().string());
    return names;
  }

  DocumentTestServices services_;
  ScratchFolder scratch_{"corvel_doc_save"};
};

// The first text run with characters inside BODY.
::Run* FirstBodyText(CorvelDoc& doc) {
  ::Run* top = doc.GetBodyRun();
  // Walks the tree in document order without recursion: down to a first child if there is one,
  // otherwise on to the next sibling, climbing through parents until one has a sibling. Reaching
  // top again ends the search.
  for (::Run* run = top ? top->FirstChildRaw() : nullptr; run;) {
    if (run->IsText() && run->tag == TEXT_NONBLANK && run->AsText()->length > 0) return run;
    if (::Run* child = run->FirstChildRaw()) {
      run = child;
      continue;
    }
    while (run != top && !run->NextRaw()) run = run->parent;
    // Back at top means the subtree is used up; top's own siblings lie outside BODY and are not
    // visited.
    run = run == top ? nullptr : run->NextRaw();
  }
  return nullptr;
}

// The first text run of the whole tree with exactly length characters.
::Run* FirstTextOfLength(CorvelDoc& doc, int length) {
  // An explicit stack replaces recursion; the run taken off the back is the next one in document
  // order.
  std::vector<::Run*> open{doc.GetRootRun()};
  while (!open.empty()) {
    ::Run* run = open.back();
    open.pop_back();
    if (run->IsText() && run->AsText()->length == length) return run;
    // Children are pushed last to first, so the first child is popped next and the earliest match
    // in the document wins.
    for (::Run* child = run->LastChildRaw(); child; child = child->PrevRaw()) open.push_back(child);
  }
  return nullptr;
}

// Types text at the start of a text run, as one recorded edit.
void TypeAtStart(CorvelDoc& doc, ::Run* text, const char16_t* typed) {
  // The order matters: the edit is opened on the range before the text changes, the range edit is
  // committed while that edit is still open, and EndEdit closes it. One Undo then takes back the
  // whole typing.
  RunRange range;
  range.SetRunSpan(text, text);
  ASSERT_EQ(doc.BeginEdit(range, EditDescriptor(122)), S_OK);
  doc.BeginRangeEdit(range);
  // InsertText takes a character count and returns how many went in, so a short insertion fails
  // the assertion at once.
  const int count = static_cast<int>(std::char_traits<char16_t>::length(typed));
  ASSERT_EQ(text->InsertText(0, typed, count), count);
  doc.SetModifiedFlag(TRUE);
  doc.CommitRangeEdit(range, 1, 0);
  doc.EndEdit();
}

// Whether after is before with inserted put in at one place.
bool IsOneInsertion(const std::string& before, const std::string& after, const std::string& inserted) {
  // The length test comes first, so the loop need only look for the place: before "ab", after
  // "aQb" and inserted "Q" match at index 1.
  if (after.size() != before.size() + inserted.size()) return false;
  for (size_t at = 0; at <= before.size(); ++at) {
    // Once the text ahead of this position differs, no later position can match either, so the
    // search stops.
    if (after.compare(0, at, before, 0, at) != 0) return false;
    if (after.compare(at, inserted.size(), inserted) == 0 &&
        after.compare(at + inserted.size(), std::string::npos, before, at, std::string::npos) == 0)
      return true;
  }
  return false;
}

// Typing one character must change nothing else in the file, whatever the page's markup style or
// encoding. Each sample page is opened, edited, saved and compared, then opened again and saved
// without an edit to show that the result is stable.
TEST_F(CorvelDocSave, OpenEditSaveChangesOnlyTheEditedBytes) {
  struct Page {
    std::string name;
    std::string bytes;
    std::string typedBytes;  // "Q" in the page's encoding
  };
  std::vector<Page> pages;
  const std::string site = pl::SourceDir() + "/samples/site";
  for (const auto& entry : fs::recursive_directory_iterator(site)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file()) continue;
    if (extension != ".html" && extension != ".php" && extension != ".asp" && extension != ".dwt" &&
        extension != ".lbi")
      continue;
    pages.push_back({fs::relative(entry.path(), site).string(), ReadFileBytes(entry.path().string()), "Q"});
  }
  // A lower bound on the number of samples keeps the test from passing on an empty or misplaced
  // folder.
  ASSERT_GE(pages.size(), 15u);
  // A UTF-16 page with its byte-order mark, made from a page of the site.
  std::u16string wide = pl::FromUtf8(ReadFileBytes(site + "/menu/breads.html"));
  const size_t declared = wide.find(u"iso-8859-1");
  ASSERT_NE(declared, std::u16string::npos);
  // The declared charset has to agree with the new encoding; 10 is the length of "iso-8859-1".
  wide.replace(declared, 10, u"utf-16");
  std::string utf16 = "\xFF\xFE";
  for (const char16_t ch : wide) {
    // Low byte first, to match the FF FE mark at the start.
    utf16 += static_cast<char>(ch & 0xFF);
    utf16 += static_cast<char>(ch >> 8);
  }
  // The length is given explicitly because a plain literal would end at the zero byte, and Q takes
  // two bytes in this encoding.
  pages.push_back({"utf16.html", utf16, std::string("Q\0", 2)});

  int edited = 0;
  for (const Page& page : pages) {
    SCOPED_TRACE(page.name);
    // The position in the vector makes the name unique, since pages in different sample folders
    // can share one, and the extension is kept because it decides how the page is read.
    const std::string flat = "page_" + std::to_string(&page - pages.data()) + fs::path(page.name).extension().string();
    const CString path = scratch_.Write(flat, page.bytes);
    {
      CorvelDoc doc;
      ASSERT_TRUE(doc.OnOpenDocument(path)) << pl::ToUtf8(doc.GetLastError().View());
      ::Run* text = FirstBodyText(doc);
      if (text) {
        TypeAtStart(doc, text, u"Q");
        ++edited;
      }
      ASSERT_TRUE(doc.SaveToFile(path, FALSE)) << pl::ToUtf8(doc.GetLastError().View());
      EXPECT_FALSE(doc.IsModified());
      const std::string saved = Bytes(path);
      if (text) {
        // The typed bytes are compared in the page's own encoding: one byte for Q in the sample
        // pages, two in the UTF-16 page.
        EXPECT_TRUE(IsOneInsertion(page.bytes, saved, page.typedBytes));
      } else {
        // A page without body text is saved untouched, so it must come back byte for byte.
        EXPECT_EQ(saved, page.bytes);
      }
    }
    // Reopened, the page reads back as it was saved.
    const std::string saved = Bytes(path);
    CorvelDoc again;
    ASSERT_TRUE(again.OnOpenDocument(path));
    ASSERT_TRUE(again.SaveToFile(path, FALSE));
    // A save without an edit must reproduce the file it has just read.
    EXPECT_EQ(Bytes(path), saved);
  }
  // Pages without body text skip the typing, so this makes sure that enough pages took the edited
  // path.
  EXPECT_GE(edited, 12);
}

// The mark is a property of the opened file: it is remembered on reading and written back, and a
// UTF-8 page that merely declares its charset does not gain one.
TEST_F(CorvelDocSave, ByteOrderMarkIsWrittenOnlyWhenTheFileHadOne) {
  struct Case {
    const char* name;
    std::string bytes;
    bool mark;
  };
  // The UTF-16 case gives its length, 10, because of the zero bytes: two for the mark and two for
  // each of the four characters.
  const Case cases[] = {
      {"utf8_mark.html", "\xEF\xBB\xBF<html><body>caf\xC3\xA9</body></html>", true},
      {"utf8_plain.html",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>"
       "<body>caf\xC3\xA9</body></html>",
       false},
      {"utf16_mark.html", std::string("\xFF\xFE<\0p\0>\0\xE9\0", 10), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CString path = scratch_.Write(c.name, c.bytes);
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(doc.HasByteOrderMark(), c.mark);
    ASSERT_TRUE(doc.SaveToFile(path, FALSE));
    EXPECT_EQ(Bytes(path), c.bytes);
  }
}

// The save mode decides the output: source mode writes the page as read,
// normalised mode writes tags and attributes in their normalised forms;
// style sheets and plain text keep their characters raw in both.
TEST_F(CorvelDocSave, SaveCopyAsWritesInTheModeAskedFor) {
  struct Case {
    const char* name;
    std::string bytes;
    int mode;
    std::string expected;
  };
  const std::string page = "<HTML><BODY><P CLASS=note>fish &amp; chips</P></BODY></HTML>";
  const std::string sheet = "a > b { content: \"&\"; }\np < q {}\n";
  const std::string text = "if (a < b && c > d) return \"x\";\n";
  // Mode 1 keeps the source and mode 0 normalises it. Only the markup page differs between the
  // two: its tags become lower case and its attribute value gains quotes, while the entity stays
  // as written.
  const Case cases[] = {
      {"page.html", page, 1, page},
      {"page.html", page, 0, "<html><body><p class=\"note\">fish &amp; chips</p></body></html>"},
      {"sheet.css", sheet, 1, sheet},
      {"sheet.css", sheet, 0, sheet},
      {"notes.txt", text, 1, text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(c.mode));
    const CString path = scratch_.Write(c.name, c.bytes);
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path)) << pl::ToUtf8(doc.GetLastError().View());
    const CString copy = scratch_.Path(std::string("copy_") + c.name);
    // The copy goes to another name, so the page's own file can still be compared afterwards.
    ASSERT_EQ(doc.SaveCopyAs(copy, c.mode, TRUE, TRUE), S_OK);
    EXPECT_EQ(Bytes(copy), c.expected);
    // The mode asked for holds for the copy alone; after a mode 0 copy the document is back at 1.
    EXPECT_EQ(doc.GetSaveMode(), 1);
    // The page's own save stays in source mode.
    ASSERT_TRUE(doc.SaveToFile(path, TRUE));
    EXPECT_EQ(Bytes(path), c.bytes);
  }
}

// A failed read is recorded as a test failure and gives a zero time, so the caller carries on.
FILETIME WriteTimeOf(const CString& path) {
  FILETIME time{};
  EXPECT_TRUE(GetFileTimesAndSize(path, nullptr, nullptr, &time, nullptr));
  return time;
}

// The correction acts on the seconds field only: second 0 becomes second 1 and other times stay.
// SaveNow is then checked to apply it and to keep the document's own stamp in step.
TEST_F(CorvelDocSave, LastWriteTimeAtSecondZeroMovesToSecondOne) {
  const CString path = scratch_.Write("time.html", "<p>t</p>");
  // Half a second past the minute still counts as second 0. The corrected time is second 1 with no
  // milliseconds, in the same minute.
  SYSTEMTIME at{2026, 3, 0, 14, 9, 26, 0, 500};
  FILETIME zero;
  ASSERT_TRUE(SystemTimeToFileTime(&at, &zero));
  ASSERT_TRUE(SetFileTimesOfPath(path, &zero, &zero, &zero));
  EXPECT_TRUE(CorrectZeroSecondFileTime(path));
  SYSTEMTIME corrected;
  const FILETIME written = WriteTimeOf(path);
  ASSERT_TRUE(FileTimeToSystemTime(&written, &corrected));
  EXPECT_EQ(corrected.wMinute, 26);
  EXPECT_EQ(corrected.wSecond, 1);
  EXPECT_EQ(corrected.wMilliseconds, 0);

  at.wSecond = 7;
  FILETIME seven;
  ASSERT_TRUE(SystemTimeToFileTime(&at, &seven));
  ASSERT_TRUE(SetFileTimesOfPath(path, &seven, &seven, &seven));
  // Second 7 needs no correction, so the result is FALSE and the stored time stays as set.
  EXPECT_FALSE(CorrectZeroSecondFileTime(path));
  const FILETIME kept = WriteTimeOf(path);
  EXPECT_EQ(kept.dwLowDateTime, seven.dwLowDateTime);
  // A file that is not there gives FALSE, the same answer as a time that needs no change.
  EXPECT_FALSE(CorrectZeroSecondFileTime(scratch_.Path("missing.html")));

  // SaveNow leaves no saved page at second 0, and the document's stamp
  // follows the corrected time.
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  doc.SetModifiedFlag(TRUE);
  ASSERT_TRUE(doc.SaveNow(TRUE));
  SYSTEMTIME saved;
  const FILETIME now = WriteTimeOf(path);
  ASSERT_TRUE(FileTimeToSystemTime(&now, &saved));
  EXPECT_NE(saved.wSecond, 0);
  // Without a refreshed stamp, the page's own save would look like a change made by another
  // program.
  EXPECT_FALSE(doc.HasFileChangedOnDisk());
}

// A file whose writes fail once a number of bytes went through, as a disk
// that fills up.
class FillingFile : public CorvelMirrorFile {
 public:
  explicit FillingFile(UINT room) : room_(room) {}
  // With room for 10 bytes, a write of 4 leaves 6; a following write of 8 puts down 6 and then
  // throws the disk-full error. Part of the data is therefore in the mirror when the save fails.
  void Write(const void* data, UINT count) override {
    if (count > room_) {
      CorvelMirrorFile::Write(data, room_);
      CFileException::ThrowOsError(ERROR_DISK_FULL, GetFilePath());
    }
    room_ -= count;
    CorvelMirrorFile::Write(data, count);
  }
  std::string mirror;

 private:
  UINT room_;
};

// A document whose saves go through FillingFile with room for 10 bytes, so that a page of ordinary
// length fails partway.
class FillingDiskDoc : public CorvelDoc {
 public:
  CFile* GetFile(LPCTSTR name, UINT openFlags, CFileException* error) override {
    // Ownership passes to the caller on success; if Open fails, the file is deleted here and null
    // is returned with the error filled in.
    auto* file = new FillingFile(10);
    if (!file->Open(name, openFlags, error)) {
      delete file;
      return nullptr;
    }
    // Noted while the file is open, because closing or aborting empties the mirror's name.
    mirror = pl::ToUtf8(file->GetMirrorName().View());
    return file;
  }
  std::string mirror;
};

// Four kinds of failure share one expectation: the old bytes are intact, the document stays
// modified and the reason is available. A full disk, a size limit, missing write permission and a
// missing folder each fail at a different point of the save.
TEST_F(CorvelDocSave, FailedSaveLeavesTheOldFileWholeAndSaysWhy) {
  // The 5000 characters put the page well past both the 10 bytes of the filling disk and the 1024
  // byte limit used below.
  const std::string original = "<html><body><p>" + std::string(5000, 'x') + "</p></body></html>";
  fs::create_directories(pl::ToUtf8(scratch_.Path("ro").View()));
  const CString path = scratch_.Write("ro/page.html", original);

  // A full disk in the middle of the write.
  {
    FillingDiskDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    doc.SetModifiedFlag(TRUE);
    EXPECT_FALSE(doc.SaveToFile(path, FALSE));
    // The name was recorded, so a mirror did exist; the next check shows that the failed save
    // deleted it.
    EXPECT_FALSE(doc.mirror.empty());
    EXPECT_FALSE(fs::exists(doc.mirror));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_NE(doc.GetLastError().Find(u"Could not save"), -1) << pl::ToUtf8(doc.GetLastError().View());
    EXPECT_EQ(Bytes(path), original);
  }

  // The file system refuses bytes past the process's file-size limit.
  {
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ::Run* text = FirstBodyText(doc);
    ASSERT_NE(text, nullptr);
    TypeAtStart(doc, text, u"more");
    struct sigaction ignore = {}, previous = {};
    // By default the signal for exceeding the limit ends the process. Ignored, it lets the write
    // fail with an error that the save can report.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limit{}, saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered, so the process may raise it again afterwards.
    limit = saved;
    limit.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    const BOOL result = doc.SaveToFile(path, FALSE);
    // Limit and signal handling are put back before the checks, so a failing check cannot leave
    // them in force for the rest of the run.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(result);
    EXPECT_FALSE(doc.GetLastError().IsEmpty());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Bytes(path), original);
    // The page is the sole name in the folder, so the partly written mirror is gone.
    EXPECT_EQ(FolderNames("ro"), std::vector<std::string>{"page.html"});
  }

  // No write permission on the folder, then on the file.
  {
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    doc.SetModifiedFlag(TRUE);
    fs::permissions(pl::ToUtf8(scratch_.Path("ro").View()),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(doc.SaveToFile(path, FALSE));
    EXPECT_NE(doc.GetLastError().Find(u"page.html"), -1) << pl::ToUtf8(doc.GetLastError().View());
    // The folder becomes writable again before the file is made read-only, so the second refusal
    // comes from the file's own mode.
    fs::permissions(pl::ToUtf8(scratch_.Path("ro").View()), fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(pl::ToUtf8(path.View()), fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(doc.SaveToFile(path, FALSE));
    // Write permission returns before the contents and the folder are checked, which leaves the
    // page writable again.
    fs::permissions(pl::ToUtf8(path.View()), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Bytes(path), original);
    EXPECT_EQ(FolderNames("ro"), std::vector<std::string>{"page.html"});

    // A folder that does not exist.
    EXPECT_FALSE(doc.SaveToFile(scratch_.Path("nowhere/page.html"), FALSE));
    EXPECT_FALSE(doc.GetLastError().IsEmpty());
  }
}

// A page open in a window is told why its save failed; a document no
// window shows leaves the telling to its caller.
TEST_F(CorvelDocSave, AFailedSaveOfAShownPageSaysWhy) {
  const CString path = scratch_.Write("shown.html", "<html><body><p>" + std::string(5000, 'x') + "</p></body></html>");
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    pl::ScriptedMessageBoxes boxes;
    FillingDiskDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // The view is created in both rounds but attached only in the shown one. It belongs to the
    // test, so it is detached before it is deleted.
    CView* view = new CView;
    if (shown) doc.AddView(view);
    doc.SetModifiedFlag(TRUE);
    EXPECT_FALSE(doc.SaveToFile(path, FALSE));
    if (shown) doc.RemoveView(view);
    delete view;
    // One box for the page with a view and none without. In the second round the caller has just
    // the FALSE result and GetLastError to go by.
    ASSERT_EQ(boxes.Shown().size(), shown ? 1u : 0u);
    if (!shown) continue;
    const std::u16string& told = boxes.Shown().front().text;
    EXPECT_NE(told.find(u"shown.html"), std::u16string::npos) << pl::ToUtf8(told);
    EXPECT_NE(told.find(u"disk is full"), std::u16string::npos) << pl::ToUtf8(told);
  }
}

// Saving replaces the file by a renamed mirror, which by itself would give default permissions and
// turn a link into a plain file. Both are checked here.
TEST_F(CorvelDocSave, SavedPageKeepsItsPermissionsAndItsLink) {
  const CString path = scratch_.Write("perm.html", "<html><body><p>p</p></body></html>");
  // Read and write for the owner and read for the group, a mode that a newly created file would
  // not normally get.
  fs::permissions(pl::ToUtf8(path.View()), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  ASSERT_TRUE(doc.SaveToFile(path, FALSE));
  EXPECT_EQ(fs::status(pl::ToUtf8(path.View())).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  const std::string link = pl::ToUtf8(scratch_.Path("link.html").View());
  fs::create_symlink(pl::ToUtf8(path.View()), link);
  CorvelDoc linked;
  ASSERT_TRUE(linked.OnOpenDocument(scratch_.Path("link.html")));
  ::Run* text = FirstBodyText(linked);
  ASSERT_NE(text, nullptr);
  TypeAtStart(linked, text, u"L");
  ASSERT_TRUE(linked.SaveToFile(scratch_.Path("link.html"), FALSE));
  // The name is still a link, and the next check finds the typed text in the file it points to.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Bytes(path), "<html><body><p>Lp</p></body></html>");
}

// Services that write down what the save asked of them.
struct SaveLog {
  // Static, because the hooks are plain function pointers: a lambda that captures nothing can
  // still reach these.
  static inline std::vector<std::string> calls;
  static inline int transferAnswer = 0;
  static inline bool transferOnSave = true;
};

// Installs logging hooks for the site transfer, the saved notification and the file event. The
// log's order shows the order in which a save calls them.
class CorvelDocSaveServices : public CorvelDocSave {
 protected:
  void SetUp() override {
    SaveLog::calls.clear();
    SaveLog::transferAnswer = 0;
    DocumentSaveServices& services = GetDocumentSaveServices();
    // A copy of the whole struct, put back in TearDown, because the struct lives for the length of
    // the program and tests change further hooks in it.
    saved_ = services;
    // Whatever the path, the answer is a site with design notes on, so the transfer depends on
    // transferOnSave alone.
    services.findSiteByLocalPath = [](const CString&, SaveSiteSettings& site) {
      site.transferOnSave = SaveLog::transferOnSave;
      site.designNotes = true;
      return true;
    };
    services.transferDocument = [](const CString& path, bool designNotes) {
      // Only the file name is logged, since the scratch folder's path would make the expected text
      // vary.
      SaveLog::calls.push_back("transfer " + pl::ToUtf8(path.Mid(path.ReverseFind(u'/') + 1).View()) +
                               (designNotes ? " notes" : ""));
      return SaveLog::transferAnswer;
    };
    services.documentSaved = [](CorvelDoc*, const CString&, const CString&, bool wasModified, bool existed) {
      SaveLog::calls.push_back(std::string("saved") + (wasModified ? " modified" : "") + (existed ? " existed" : ""));
    };
    services.broadcastFileEvent = [](const CString&, const CString& title, int kind) {
      SaveLog::calls.push_back("file event " + pl::ToUtf8(title.View()) + " " + std::to_string(kind));
    };
  }
  void TearDown() override { GetDocumentSaveServices() = saved_; }

  DocumentSaveServices saved_;
};

// The transfer runs before the save counts as finished. If it fails, the page stays modified and
// no notification goes out.
TEST_F(CorvelDocSaveServices, SiteTransferFollowsTheSaveAndItsFailureKeepsTheDocumentModified) {
  const CString path = scratch_.Write("site.html", "<p>s</p>");
  scratch_.Write("_notes", "");
  fs::remove(pl::ToUtf8(scratch_.Path("_notes").View()));
  fs::create_directories(pl::ToUtf8(scratch_.Path("_notes").View()));
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  doc.SetModifiedFlag(TRUE);
  ASSERT_TRUE(doc.DoFileSave());
  // The site has design notes on, yet this first transfer goes without them, because the page has
  // no notes file so far.
  EXPECT_EQ(SaveLog::calls,
            (std::vector<std::string>{"transfer site.html", "saved modified existed", "file event site.html 3"}));
  // With a notes file in place for this page, the next transfer is asked to take the notes along.
  scratch_.Write("_notes/site.html.qno", "<info/>");
  SaveLog::calls.clear();
  SaveLog::transferAnswer = 1;
  EXPECT_FALSE(doc.SaveToFile(path, FALSE));
  // The transfer is the last call logged: its nonzero answer ends the save before the saved
  // notification.
  EXPECT_EQ(SaveLog::calls, std::vector<std::string>{"transfer site.html notes"});
  EXPECT_TRUE(doc.IsModified());
  // The saving state has to be cleared on the failing path as well.
  EXPECT_FALSE(doc.IsSaving());

  // Checks skipped: no transfer, no notification.
  SaveLog::calls.clear();
  EXPECT_TRUE(doc.SaveToFile(path, TRUE));
  EXPECT_TRUE(SaveLog::calls.empty());
}

// A copy is not a save of the page: neither its modified flag nor the save point in its undo
// history may move, whether the copy succeeds or fails.
TEST_F(CorvelDocSaveServices, SaveCopyAsKeepsTheModifiedFlagAndTheHistorySavePoint) {
  const CString path = scratch_.Write("copy.html", "<html><body><p>one</p></body></html>");
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  TypeAtStart(doc, FirstBodyText(doc), u"A");
  ASSERT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.SaveCopyAs(scratch_.Path("copy2.html"), 0, TRUE, TRUE), S_OK);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(Bytes(scratch_.Path("copy2.html")), "<html><body><p>Aone</p></body></html>");
  EXPECT_EQ(Bytes(path), "<html><body><p>one</p></body></html>");
  EXPECT_EQ(doc.SaveCopyAs(scratch_.Path("nowhere/copy.html"), 0, TRUE, TRUE), E_FAIL);
  EXPECT_EQ(doc.GetSaveMode(), 1);
  // Undoing back to where the copy was written does not take the page for
  // saved.
  TypeAtStart(doc, FirstBodyText(doc), u"B");
  RunRange none;
  // Undoing B brings back the text "Aone", just what the copy holds, but the page's own file still
  // says "one", so the page must count as modified.
  ASSERT_EQ(doc.Undo(none, 1), S_OK);
  EXPECT_TRUE(doc.IsModified());
}

}  // namespace

namespace {

// The kind comes from the path alone, with no file on disk: 1 for a library item, 2 for a
// template, 0 for other pages.
TEST(CorvelDocPath, PathGivesTheDocumentKindAndClearingForgetsIt) {
  DocumentTestServices services;
  struct Case {
    const char16_t* path;
    int kind;
  };
  // Letter case does not matter, as .LBI and templates show. The last extension decides for
  // main.dwt.qno, giving 0, and a folder called lbi does not make its pages library items.
  const Case cases[] = {
      {u"/site/Library/hours.lbi", 1},   {u"/site/Library/hours.LBI", 1},      {u"/site/Templates/main.dwt", 2},
      {u"/site/templates/page.html", 2}, {u"/site/Templates/main.dwt.qno", 0}, {u"/site/index.html", 0},
      {u"/site/lbi/index.html", 0},
  };
  for (const Case& c : cases) {
    CorvelDoc doc;
    doc.SetPathName(c.path, FALSE);
    EXPECT_EQ(doc.GetDocumentKind(), c.kind) << pl::ToUtf8(c.path);
    doc.ClearPathAndType();
    EXPECT_EQ(doc.GetDocumentKind(), 0);
    EXPECT_TRUE(doc.GetPathName().IsEmpty());
    EXPECT_TRUE(doc.GetDocumentURL().IsEmpty());
    EXPECT_TRUE(doc.GetBaseURL().IsEmpty());
  }
}

}  // namespace

namespace {

// Stands in for the frame machinery: the test owns the shared close record, gives the prompt's
// answer and counts how often the transfer prompt is raised.
class CorvelDocClose : public CorvelDocSave {
 protected:
  void SetUp() override {
    saved_ = GetDocumentSaveServices();
    state_ = MultipleCloseState();
    counter_ = 0;
    GetDocumentSaveServices().multipleCloseState = [] { return &state_; };
    GetDocumentSaveServices().askYesToAll = [](const CString& message) {
      asked_ = pl::ToUtf8(message.View());
      // Copied during the question, because the counter is back at its old value by the time
      // SaveModified returns.
      countedWhileAsking_ = counter_;
      return answer_;
    };
    GetDocumentSaveServices().raiseTransferPromptCounter = [] { ++counter_; };
    // Follows the rule that the counter does not go below 0.
    GetDocumentSaveServices().lowerTransferPromptCounter = [] { counter_ = counter_ > 0 ? counter_ - 1 : 0; };
  }
  void TearDown() override { GetDocumentSaveServices() = saved_; }

  static inline MultipleCloseState state_;
  static inline int answer_ = 0;
  static inline int counter_ = 0;
  static inline int countedWhileAsking_ = 0;
  static inline std::string asked_;
  DocumentSaveServices saved_;
};

// Each row sets the shared record and the next answer, then checks four things: whether the page
// may close, whether it was written, what the record holds afterwards and whether the question was
// shown.
TEST_F(CorvelDocClose, CloseSeveralDocumentsFollowsTheLastAnswer) {
  struct Case {
    bool saveAll;
    int lastAnswer;
    int answer;  // given when asked
    BOOL mayClose;
    bool saved;
    int lastAnswerAfter;
  };
  // The answer 1 is IDOK and saves like a yes. Cancel is the one row that keeps the page open.
  // With no-to-all the page closes unsaved, whether that answer was stored before or is given now.
  const Case cases[] = {
      {true, 0, 0, TRUE, true, 0},
      {false, kCloseAnswerNoToAll, 0, TRUE, false, kCloseAnswerNoToAll},
      {false, kCloseAnswerYesToAll, 0, TRUE, true, kCloseAnswerYesToAll},
      {false, 0, IDCANCEL, FALSE, false, IDCANCEL},
      {false, 0, 1, TRUE, true, 1},
      {false, 0, kCloseAnswerNoToAll, TRUE, false, kCloseAnswerNoToAll},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    const CString path = scratch_.Write("close.html", "<html><body><p>c</p></body></html>");
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    TypeAtStart(doc, FirstBodyText(doc), u"X");
    // Set afresh for each row, because SaveModified writes lastAnswer and a leftover yes-to-all or
    // no-to-all would silence the next question.
    state_ = {true, c.saveAll, c.lastAnswer};
    answer_ = c.answer;
    asked_.clear();
    EXPECT_EQ(doc.SaveModified(), c.mayClose);
    EXPECT_EQ(Bytes(path).find('X') != std::string::npos, c.saved);
    EXPECT_EQ(state_.lastAnswer, c.lastAnswerAfter);
    // The question appears only when nothing has been decided: no save-all and no earlier answer.
    EXPECT_EQ(!asked_.empty(), c.lastAnswer == 0 && !c.saveAll);
    if (!asked_.empty()) {
      EXPECT_NE(asked_.find("close.html"), std::string::npos) << asked_;
    }
  }
}

// An untitled page is named through Save As, on Save and on "Yes" when it
// closes; a cancelled dialog keeps the page open, modified, with nothing
// written.
TEST_F(CorvelDocClose, AnUntitledPageIsNamedThroughSaveAs) {
  gdi::EnsureGuiApplication();
  InstallSaveAsFileDialog();
  const CString target = scratch_.Path("named.html");
  // The dialog opens on the page's title in the current folder.
  const std::filesystem::path folder = std::filesystem::current_path();
  // The current folder belongs to the whole process, so the old one is kept above and restored at
  // the end.
  std::filesystem::current_path(pl::ToUtf8(scratch_.Path("").View()));
  struct Case {
    const char* name;
    bool throughClose;
    bool confirm;
  };
  const Case cases[] = {
      {"save, name given", false, true},
      {"save, dialog cancelled", false, false},
      {"yes at closing, name given", true, true},
      {"yes at closing, dialog cancelled", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Left from an earlier row, the file would make the existence check pass and could bring up a
    // question about overwriting.
    std::filesystem::remove(pl::ToUtf8(target.View()));
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetModifiedFlag(TRUE);
    int shown = 0;
    // Called when the dialog opens: it types a name if the row confirms, then presses OK or Cancel
    // as a click would.
    pl::SetDialogAutomation([&](HWND dialog) {
      ++shown;
      if (c.confirm) SetDlgItemTextW(dialog, kFileDialogNameBox, u"named.html");
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(c.confirm ? IDOK : IDCANCEL, BN_CLICKED), 0);
    });
    state_ = {true, false, 0};
    // Used by the closing rows, where the prompt must say yes before Save As appears; a direct
    // save does not ask.
    answer_ = IDYES;
    const BOOL result = c.throughClose ? doc.SaveModified() : doc.DoFileSave();
    pl::SetDialogAutomation(nullptr);
    // Exactly one dialog in each row, so a cancelled one is not shown again.
    EXPECT_EQ(shown, 1);
    // Cancelling the dialog fails the save, and SaveModified passes that on, so the page stays
    // open although the prompt was answered with yes.
    EXPECT_EQ(result, c.confirm ? TRUE : FALSE);
    EXPECT_EQ(std::filesystem::exists(pl::ToUtf8(target.View())), c.confirm);
    EXPECT_EQ(doc.GetPathName() == target, c.confirm);
    EXPECT_EQ(doc.IsModified() != FALSE, !c.confirm);
  }
  // The asker is program-wide too and would otherwise stay installed for later tests.
  SetSaveAsNameAsker(nullptr);
  std::filesystem::current_path(folder);
}

TEST_F(CorvelDocClose, FramesetPageRaisesTheTransferPromptCounterWhileAsking) {
  const CString path =
      scratch_.Write("frames.html",
                     "<html><frameset cols=\"50%,50%\"><frame src=\"a.html\"></frameset><noframes><body><p>n</p>"
                     "</body></noframes></html>");
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  doc.SetModifiedFlag(TRUE);
  state_ = {true, false, 0};
  answer_ = kCloseAnswerNoToAll;
  EXPECT_TRUE(doc.SaveModified());
  // Raised to 1 while the question is up and back to 0 afterwards, so the two calls are paired
  // even though no-to-all returns early.
  EXPECT_EQ(countedWhileAsking_, 1);
  EXPECT_EQ(counter_, 0);

  // Unmodified, it closes without being asked.
  state_ = {true, false, 0};
  asked_.clear();
  doc.SetModifiedFlag(FALSE);
  // The modified check comes before the close record is read, so promptingMode makes no difference
  // here.
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_TRUE(asked_.empty());
}

}  // namespace

namespace {

// With the role's setting on, single-line paragraphs are written in the
// role's style-sheet form; the page is edited as before, unmodified after a
// save, with the typing alone in its history. A failed save leaves the page
// as it was and modified.
TEST_F(CorvelDocSaveServices, SingleLineParagraphsAreWrittenInTheRolesFormOnly) {
  // The model hooks are shared by the program but are not covered by the fixture's TearDown, so
  // this test restores them itself on its last line.
  RunModelServices& model = GetRunModelServices();
  const RunModelServices savedModel = model;
  // Static so that the hook, which cannot capture, reads the value set for the current row.
  static bool roleOn = false;
  model.usesCssForSingleLineParagraphs = [] { return roleOn; };
  // Stands in for the real conversion by marking each P directly under BODY with a style that is
  // easy to find in the output.
  GetDocumentSaveServices().prepareSingleLineParagraphsForWriting = [](CorvelDoc* doc) {
    for (::Run* run = doc->GetBodyRun()->FirstChildRaw(); run; run = run->NextRaw())
      if (run->IsTagged() && run->tag == TAG_P) run->SetAttribute(ATTR_STYLE, u"margin:0", nullptr);
  };
  struct Case {
    const char* name;
    bool roleOn;
    bool reachable;  // the target's folder exists
  };
  const Case cases[] = {
      {"role on", true, true},
      {"role off", false, true},
      {"role on, save fails", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    roleOn = c.roleOn;
    const std::string page = "<html><body><p>a</p><p>b</p></body></html>";
    const CString path = scratch_.Write("lines.html", page);
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    const std::string opened = DumpRunTree(doc.GetRootRun());
    TypeAtStart(doc, FirstBodyText(doc), u"X");
    const std::string typed = DumpRunTree(doc.GetRootRun());
    // The missing folder makes the save fail, so that row also shows what happens to the
    // preparation when nothing is written.
    const CString target = c.reachable ? path : scratch_.Path("missing/lines.html");
    EXPECT_EQ(doc.SaveAsPath(target), c.reachable ? TRUE : FALSE);
    // The tree after the save equals the tree after typing, so the styles added for writing were
    // rolled back, on success and on failure.
    EXPECT_EQ(DumpRunTree(doc.GetRootRun()), typed);
    EXPECT_EQ(doc.IsModified() != FALSE, !c.reachable);
    if (c.reachable) {
      const std::string written = Bytes(path);
      EXPECT_NE(written.find("Xa"), std::string::npos) << written;
      EXPECT_EQ(written.find("margin:0") != std::string::npos, c.roleOn) << written;
    } else {
      EXPECT_EQ(Bytes(path), page);
    }
    // A single Undo must lead straight back to the opened page; a step left behind by the
    // preparation would be undone in place of the typing.
    ASSERT_EQ(doc.Undo(RunRange(), 1), S_OK);
    EXPECT_EQ(DumpRunTree(doc.GetRootRun()), opened);
  }
  model = savedModel;
}

// A save-as takes the new path, leaves the first file alone and sends one save-as event with the
// new and the old name.
TEST_F(CorvelDocSaveServices, SaveAsTakesTheNewNameAndTellsOfIt) {
  static std::vector<std::string> events;
  events.clear();
  GetDocumentSaveServices().broadcastSaveAsEvent = [](const CString& newPath, const CString& oldPath, int kind) {
    events.push_back(pl::ToUtf8(newPath.Mid(newPath.ReverseFind(u'/') + 1).View()) + " from " +
                     pl::ToUtf8(oldPath.Mid(oldPath.ReverseFind(u'/') + 1).View()) + " " + std::to_string(kind));
  };
  const std::string page = "<html><body><p>s</p></body></html>";
  const CString path = scratch_.Write("first.html", page);
  fs::create_directories(pl::ToUtf8(scratch_.Path("Templates").View()));
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  TypeAtStart(doc, FirstBodyText(doc), u"N");
  const CString target = scratch_.Path("Templates/second.html");
  ASSERT_TRUE(doc.SaveAsPath(target));
  EXPECT_EQ(doc.GetPathName(), target);
  // The path now runs through a Templates folder, so the page has become a template, kind 2,
  // although its extension is the same.
  EXPECT_EQ(doc.GetDocumentKind(), 2);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(Bytes(target), "<html><body><p>Ns</p></body></html>");
  EXPECT_EQ(Bytes(path), page);
  EXPECT_EQ(events, std::vector<std::string>{"second.html from first.html 3"});

  EXPECT_FALSE(doc.SaveAsPath(scratch_.Path("missing/third.html")));
  // The failed attempt neither renames the page nor, as SaveAsPath returns first, sends an event.
  EXPECT_EQ(doc.GetPathName(), target);
}

// Without a name Save As asks through the file dialog, opened on the page's
// own name; the name chosen there is where the page goes, and a cancelled
// dialog saves nothing.
TEST_F(CorvelDocSave, SaveAsWithoutANameTakesTheFileDialogsAnswer) {
  gdi::EnsureGuiApplication();
  InstallSaveAsFileDialog();
  const std::string page = "<html><body><p>s</p></body></html>";
  const CString path = scratch_.Write("first.html", page);
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  TypeAtStart(doc, FirstBodyText(doc), u"N");
  std::vector<std::u16string> offered;
  pl::SetDialogAutomation([&](HWND dialog) {
    char16_t name[MAX_PATH] = {};
    GetDlgItemTextW(dialog, kFileDialogNameBox, name, MAX_PATH);
    // The offered name is read before it is overwritten, to check that the dialog started from the
    // page's own name.
    offered.emplace_back(name);
    SetDlgItemTextW(dialog, kFileDialogNameBox, u"chosen.html");
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(doc.SaveAsResult(nullptr), S_OK);
  EXPECT_EQ(offered, std::vector<std::u16string>{u"first.html"});
  // A bare name typed in the dialog lands in the page's own folder, beside first.html.
  EXPECT_EQ(Bytes(scratch_.Path("chosen.html")), "<html><body><p>Ns</p></body></html>");
  EXPECT_EQ(Bytes(path), page);
  EXPECT_EQ(doc.GetTitle(), CString(u"chosen.html"));
  EXPECT_FALSE(doc.IsModified());

  const CString named = doc.GetPathName();
  pl::SetDialogAutomation([](HWND dialog) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
  // Cancelling gives E_FAIL, and the page keeps the name from the first round.
  EXPECT_EQ(doc.SaveAsResult(nullptr), E_FAIL);
  EXPECT_EQ(doc.GetPathName(), named);
  pl::SetDialogAutomation(nullptr);
  SetSaveAsNameAsker(nullptr);
}

// The Save As question is the program's to install: without one an unnamed
// save is cancelled and writes nothing; an installed one is asked with the
// page's path and title and its answer names the page.
TEST_F(CorvelDocSave, SaveAsAsksTheInstalledQuestionAndIsCancelledWithoutOne) {
  // Static, because the asker is a plain function without captures; both carry state between the
  // steps below.
  static std::vector<std::u16string> asked;
  static CString answer;
  asked.clear();
  const std::string page = "<html><body><p>q</p></body></html>";
  const CString path = scratch_.Write("asked.html", page);
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  TypeAtStart(doc, FirstBodyText(doc), u"Q");

  // With no asker installed DoSave gets no name and returns before it writes, so path and modified
  // flag stay.
  SetSaveAsNameAsker(nullptr);
  EXPECT_EQ(doc.SaveAsResult(nullptr), E_FAIL);
  EXPECT_EQ(doc.GetPathName(), path);
  EXPECT_TRUE(doc.IsModified());

  SetSaveAsNameAsker(
      [](const CString& currentPath, const CString& title, const BlankDocumentProfile*, CString& chosen) -> BOOL {
        asked.emplace_back(currentPath.View());
        asked.emplace_back(title.View());
        chosen = answer;
        // FALSE stands for a cancelled question, so the empty answer set first makes the save
        // fail.
        return !answer.IsEmpty();
      });
  answer = CString();
  EXPECT_EQ(doc.SaveAsResult(nullptr), E_FAIL);
  answer = scratch_.Path("answered.html");
  EXPECT_EQ(doc.SaveAsResult(nullptr), S_OK);
  SetSaveAsNameAsker(nullptr);
  // Two questions with two entries each. The second repeats the first, because the refused save
  // left path and title as they were.
  EXPECT_EQ(asked, (std::vector<std::u16string>{std::u16string(path.View()), u"asked.html", std::u16string(path.View()),
                                                u"asked.html"}));
  EXPECT_EQ(Bytes(answer), "<html><body><p>Qq</p></body></html>");
  EXPECT_EQ(Bytes(path), page);
  EXPECT_EQ(doc.GetPathName(), answer);
  EXPECT_FALSE(doc.IsModified());
}

// Saving as a template asks the site list; without a current site the user
// is offered to set one up, the list is asked again, and nothing is saved.
TEST_F(CorvelDocSave, SaveAsTemplateWithoutASiteOffersOneAndSavesNothing) {
  static int siteQuestions = 0;
  static int offers = 0;
  siteQuestions = offers = 0;
  const CString path = scratch_.Write("page.html", "<html><body><p>t</p></body></html>");
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  {
    // The hooks are not installed at first, so the program's own box appears; the scope ends the
    // scripting before the second part.
    pl::ScriptedMessageBoxes boxes;
    EXPECT_EQ(doc.SaveAsWithDialogResult(u"layout"), E_FAIL);
    ASSERT_EQ(boxes.Shown().size(), 1u) << "the program's own offer";
    EXPECT_NE(boxes.Shown()[0].text.find(u"site"), std::u16string::npos);
  }
  DocumentSaveServices& services = GetDocumentSaveServices();
  const DocumentSaveServices saved = services;
  // The comma expression counts the question and then answers that there is still no site.
  services.hasCurrentSite = [] { return ++siteQuestions, false; };
  services.offerSiteSetup = [] { ++offers; };
  EXPECT_EQ(doc.SaveAsWithDialogResult(u"layout"), E_FAIL);
  services = saved;
  // Asked once before the offer and once after it, and the offer itself is made a single time.
  EXPECT_EQ(siteQuestions, 2);
  EXPECT_EQ(offers, 1);
  EXPECT_EQ(doc.GetPathName(), path);
  // The folder still holds just the page written at the start, so no template was saved.
  EXPECT_EQ(FolderNames("").size(), 1u);
}

// Saved under a name another reader parses, the page becomes what its file
// now is; a copy saved so leaves the document as it was.
TEST_F(CorvelDocSave, SaveAsAnotherTypeReloadsAsThatTypeButACopyDoesNot) {
  const std::string page = "<html><body><p>s</p></body></html>";
  // The page's markup read as markup holds a P; read as a style sheet, text.
  const auto holdsParagraph = [](CorvelDoc& doc) {
    // Looks through the whole tree for a P tag; order does not matter here, so children are pushed
    // as they come.
    std::vector<::Run*> open{doc.GetRootRun()};
    while (!open.empty()) {
      ::Run* run = open.back();
      open.pop_back();
      if (run->IsTagged() && run->tag == TAG_P) return true;
      for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) open.push_back(child);
    }
    return false;
  };
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("styled.html", page)));
  ASSERT_TRUE(holdsParagraph(doc));
  // A copy to copy.css leaves both name and content of the document alone, so its tree still has
  // the paragraph.
  ASSERT_EQ(doc.SaveCopyAs(scratch_.Path("copy.css"), 1, FALSE, TRUE), S_OK);
  EXPECT_TRUE(holdsParagraph(doc)) << "a copy leaves the document as it was";

  const CString target = scratch_.Path("styled.css");
  ASSERT_TRUE(doc.SaveAsPath(target));
  EXPECT_EQ(doc.GetPathName(), target);
  // The same bytes under .css are read as a style sheet, where the markup is plain text and no P
  // run exists.
  EXPECT_FALSE(holdsParagraph(doc)) << "read again as a style sheet";
  // The change of type alters how the page is read, not what is written: file and source both
  // still equal the page.
  EXPECT_EQ(Bytes(target), page);
  CString source;
  ASSERT_TRUE(doc.WriteSource(source));
  EXPECT_EQ(pl::ToUtf8(source.View()), page);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(CorvelDocSave, PagesLinkingASavedStyleSheetSeeWhatWasSaved) {
  const CString path = scratch_.Write("site.css", "p { color: red }\n");
  // Held through the save, so the last check looks at the same object that a linking page would
  // use.
  std::shared_ptr<StyleFolder> linked = StyleFolder::ForFile(path);
  ASSERT_EQ(linked->GetRuleCount(), 1);
  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  ::Run* text = FirstTextOfLength(doc, 17);
  ASSERT_NE(text, nullptr) << SourceOf(doc);
  // The run is found by its length: "p { color: red }" has 16 characters, and the line end makes
  // 17.
  TypeAtStart(doc, text, u"h1 { color: blue }\n");
  ASSERT_TRUE(doc.OnSaveDocument(path));
  EXPECT_EQ(Bytes(path), "h1 { color: blue }\np { color: red }\n");
  // One rule before the save and two after it, without asking for the folder again.
  EXPECT_EQ(linked->GetRuleCount(), 2);
}

}  // namespace

// Two windows on one file: saving in one brings the other up to date, so
// that its stale content can never be written over the save.
TEST_F(CorvelDocSaveServices, SavingReloadsTheOtherOpenCopiesOfTheFile) {
  // Static for the hook's sake. It holds addresses of local documents, so it is emptied before
  // they go out of scope.
  static std::vector<CorvelDoc*> open;
  GetDocumentCommandServices().openDocuments = [] { return open; };
  struct Case {
    const char* name;
    bool otherModified;
    int answer;  // to the question about the other copy's changes
    bool excluded;
    bool reloaded;
  };
  // An unmodified copy reloads without a question, a modified one asks first, and an excluded one
  // is left alone.
  const Case cases[] = {
      {"unmodified", false, 0, false, true},
      {"modified, yes", true, IDYES, false, true},
      {"modified, no", true, IDNO, false, false},
      {"excluded", false, 0, true, false},
  };
  const std::string original = "<html><body><p>one</p></body></html>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CString path = scratch_.Write("shared.html", original);
    const CString elsewhere = scratch_.Write("elsewhere.html", original);
    CorvelDoc saver, other, unrelated;
    ASSERT_TRUE(saver.OnOpenDocument(path));
    ASSERT_TRUE(other.OnOpenDocument(path));
    ASSERT_TRUE(unrelated.OnOpenDocument(elsewhere));
    // The saver is on the list too and must keep its own content, while the unrelated document
    // shows that copies are matched by file.
    open = {&saver, &other, &unrelated};
    other.SetExcludedFromReload(c.excluded);
    if (c.otherModified) TypeAtStart(other, FirstBodyText(other), u"Z");
    const std::string otherBefore = SourceOf(other);
    TypeAtStart(saver, FirstBodyText(saver), u"A");
    pl::ScriptedMessageBoxes boxes;
    // An answer is queued only for rows that expect a question; 0 stands for none.
    if (c.answer) boxes.Answer(c.answer);
    ASSERT_TRUE(saver.SaveNow(TRUE));
    EXPECT_EQ(boxes.Shown().size(), c.otherModified ? 1u : 0u);
    const std::string saved = Bytes(path);
    EXPECT_EQ(saved, "<html><body><p>Aone</p></body></html>");
    if (c.reloaded) {
      EXPECT_EQ(SourceOf(other), saved);
      EXPECT_FALSE(other.IsModified());
      // A later save of the other copy keeps what was saved.
      ASSERT_TRUE(other.SaveNow(TRUE));
      // The reloaded copy writes back what the saver wrote; stale content would have dropped the
      // typed A.
      EXPECT_EQ(Bytes(path), saved);
    } else {
      EXPECT_EQ(SourceOf(other), otherBefore);
      EXPECT_EQ(other.IsModified(), c.otherModified);
    }
    EXPECT_EQ(SourceOf(unrelated), original);
    open.clear();
  }
  // Saved under another copy's name, the page replaces that copy's content.
  const CString first = scratch_.Write("first.html", original);
  const CString second = scratch_.Write("second.html", "<html><body><p>two</p></body></html>");
  CorvelDoc renamed, target;
  ASSERT_TRUE(renamed.OnOpenDocument(first));
  ASSERT_TRUE(target.OnOpenDocument(second));
  open = {&renamed, &target};
  ASSERT_TRUE(renamed.SaveAsPath(second));
  // The target was opened with "two" but now shows the text saved over its file.
  EXPECT_EQ(SourceOf(target), original);
  open.clear();
  GetDocumentCommandServices().openDocuments = nullptr;
}

namespace {

// The base fixture supplies the shared and the user's configuration folders; this one adds the
// services a document needs.
class CorvelDocConfigurationSave : public ConfigurationTest {
 protected:
  DocumentTestServices services_;
};

// A configuration document is written into the user's copy of its file, so
// the shipped file stays as installed.
TEST_F(CorvelDocConfigurationSave, SavesThroughTheUsersConfigurationCopy) {
  const std::string page = "<html><body><p>menu</p></body></html>";
  WriteShared("Commands/menu.html", page);
  CorvelDoc doc;
  doc.SetConfigurationDocument(true);
  ASSERT_TRUE(doc.OnOpenDocument(Shared(u"Commands\\menu.html")));
  // A configuration file's tags are read case-sensitively: the text is
  // found by its length.
  ::Run* text = FirstTextOfLength(doc, 4);
  ASSERT_NE(text, nullptr) << SourceOf(doc);
  // The run is "menu", 4 characters, so typing in front of it gives "my menu".
  TypeAtStart(doc, text, u"my ");
  ASSERT_TRUE(doc.OnSaveDocument(Shared(u"Commands\\menu.html")));
  EXPECT_EQ(Read(Native("user/Commands/menu.html")), "<html><body><p>my menu</p></body></html>");
  EXPECT_EQ(Read(Native("program/Commands/menu.html")), page);
}

}  // namespace
