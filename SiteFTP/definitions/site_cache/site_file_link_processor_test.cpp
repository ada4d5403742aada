/*
 * Drives the link and title operations through SiteFile nodes on small files in a scratch site,
 * then checks what the disk, the open document or the movie double holds afterwards. The usual
 * path is to write a file, parse it into a node, pick one of the node's links and ask the node for
 * a change. Pages open in the program are simulated by a host that the cache is pointed at for
 * part of a test, and movies by a map keyed by local path. That map, the notes library and the
 * movie loader are global, so the fixture sets them up and puts them back around each test.
 */
#include "SiteFTP/definitions/site_cache/site_file_link_processor.h"

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_cache/movie_links.h"
#include "SiteFTP/definitions/site_cache/site_cache_test_support.h"
#include "SiteFTP/transfer/notes_cache.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "engine/model/runs/run.h"
#include "foundation/encodings/code_pages.h"
#include "platform/notes/notes_entry_points.h"

namespace {

using namespace site_cache_testing;
using TextList = std::vector<std::string>;

// The movies of the test, by local path: what each holds and what was
// written back.
std::map<std::u16string, std::vector<CString>>& Movies() {
  static std::map<std::u16string, std::vector<CString>> movies;
  return movies;
}

// The movies whose writing fails with an exception.
std::set<std::u16string>& ThrowingMovies() {
  static std::set<std::u16string> movies;
  return movies;
}

// Save stores the whole new list, not single changes. The list therefore starts as a copy of the
// old one, and entries nobody touches are written back as they were. Members are initialised in
// the order of their declaration, so urls_ has to stand before new_.
class MovieDouble final : public VyrelMovieLinks {
 public:
  explicit MovieDouble(const CString& path) : path_(path), urls_(Movies()[std::u16string(path.View())]), new_(urls_) {}
  const std::vector<CString>& Urls() const override { return urls_; }
  std::vector<CString>& NewUrls() override { return new_; }
  bool Save() override {
    // The throw comes before the map is touched, so a failed save leaves the movie's old links in
    // place.
    if (ThrowingMovies().count(std::u16string(path_.View()))) throw std::runtime_error("cannot write the movie");
    Movies()[std::u16string(path_.View())] = new_;
    return true;
  }

 private:
  CString path_;
  std::vector<CString> urls_;
  std::vector<CString> new_;
};

std::unique_ptr<VyrelMovieLinks> LoadMovie(const CString& path) {
  // The lookup must come first: MovieDouble reads the map with operator[], which would add an
  // empty movie for an unknown path.
  if (!Movies().count(std::u16string(path.View()))) return nullptr;
  return std::make_unique<MovieDouble>(path);
}

class SiteFileLinks : public SiteCacheTest {
 protected:
  void SetUp() override {
    SiteCacheTest::SetUp();
    manager_ = Manager();
    GetMovieLinkServices().load = &LoadMovie;
    // The bound entry points are copied before the built-in library replaces them, so that
    // TearDown can put them back.
    notesLibrary_ = BoundNotesLibrary();
    BindBuiltInNotesLibrary();
  }
  void TearDown() override {
    // The notes cache is emptied while the built-in library is still bound, and the manager is
    // released before the base fixture goes down.
    NotesCacheClear();
    BoundNotesLibrary() = notesLibrary_;
    GetMovieLinkServices().load = nullptr;
    Movies().clear();
    ThrowingMovies().clear();
    manager_->Release();
    SiteCacheTest::TearDown();
  }
  SiteFile* Parsed(const std::string& relative) {
    SiteFile* node = manager_->GetFileForLocalPath(Local(relative), false);
    // ASSERT cannot be used in a function that returns a value, so a missing node is recorded here
    // and the null goes back to the caller.
    EXPECT_NE(node, nullptr) << relative;
    if (node) node->Update(true, 0, false, false, false);
    return node;
  }
  // The targets of the node's links, as written.
  static TextList Targets(const SiteFile& node) {
    TextList targets;
    // These are the site paths of the target nodes, not the link text: "../img/bg.gif" in
    // css/style.css is listed as "img/bg.gif".
    for (const SiteLink* link : node.Outgoing()) targets.push_back(Utf8(link->GetTarget()->GetPath()));
    return targets;
  }
  // Occurrences are numbered per written address, not per target. Two spellings of one target can
  // both have number 0, and then the first in the node's order is returned.
  static const SiteLink* LinkTo(const SiteFile& node, const std::string& target, LONG occurrence = 0) {
    for (const SiteLink* link : node.Outgoing()) {
      if (Utf8(link->GetTarget()->GetPath()) == target && link->GetOccurrence() == occurrence) return link;
    }
    return nullptr;
  }
  // Every value of the pattern's group 1 in the site file.
  std::vector<std::string> Values(const std::string& relative, const std::string& pattern) {
    // Reading from the disk shows what was saved; an edit made only in an open document does not
    // appear here.
    const std::string text = Read(scratch_ / ("site/" + relative));
    std::vector<std::string> values;
    const std::regex expression(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression); it != std::sregex_iterator(); ++it)
      values.push_back((*it)[1]);
    return values;
  }

  DocumentTestServices services_;
  SiteMgr* manager_ = nullptr;
  NotesLibraryEntryPoints notesLibrary_;
};

TEST_F(SiteFileLinks, AStyleSheetReportsItsImportsURLsAndColours) {
  WriteSite("css/style.css",
            "@import url(\"base.css\");\nbody { color: #FF0000; background: url(../img/bg.gif) }\n"
            ".x { background-image: url('../img/bg.gif') }\n");
  WriteSite("css/plain.css", "p { color: #00ff00 }\n");
  SiteFile* sheet = Parsed("css/style.css");
  // The addresses resolve against the sheet's own folder, css, and the import counts as a link
  // like the images do.
  EXPECT_EQ(Targets(*sheet), (TextList{"css/base.css", "img/bg.gif", "img/bg.gif"}));
  // One address is bare and the other in quotes, yet the second gets occurrence 1, so the quotes
  // are not part of the address that is counted.
  EXPECT_NE(LinkTo(*sheet, "img/bg.gif", 1), nullptr) << "a repeated address counts its occurrences";
  SiteFile* plain = Parsed("css/plain.css");
  EXPECT_TRUE(plain->Outgoing().empty());
  TextList colours;
  for (const CountedStringPtr& colour : manager_->GetColors()) colours.push_back(pl::ToUtf8(colour->Text()));
  // The colours belong to the manager, so both sheets add to one list, and "#FF0000" comes back in
  // lower case.
  EXPECT_EQ(colours, (TextList{"#ff0000", "#00ff00"}));
  SiteFile* missing = manager_->GetFile(u"css/missing.css", false);
  // A sheet that is not on the disk gives no links, and the failed read must not mark its node as
  // parsed.
  EXPECT_EQ(missing->ParseLinks(true), 0);
  EXPECT_FALSE(missing->GetFlags() & SiteFile::kLinksParsed);
}

TEST_F(SiteFileLinks, ChangingOneLinkOfAStyleSheetRewritesOnlyThatOccurrence) {
  WriteSite("style.css",
            ".a { background: url(a.gif) }\n.b { background: url(a.gif) }\n.c { background: url(a.gif) }\n");
  SiteFile* sheet = Parsed("style.css");
  const SiteLink* second = LinkTo(*sheet, "a.gif", 1);
  ASSERT_NE(second, nullptr);
  // Occurrences count from zero: the rule .a passes as number 0, .b is number 1 and changes, and
  // .c is left alone although its address is the same.
  EXPECT_TRUE(sheet->ChangeLink(*second, u"b.gif", false));
  EXPECT_EQ(Read(scratch_ / "site/style.css"),
            ".a { background: url(a.gif) }\n.b { background: url(b.gif) }\n.c { background: url(a.gif) }\n");
  // An address the sheet does not hold leaves the file as it was.
  const auto written = std::filesystem::last_write_time(scratch_ / "site/style.css");
  // Replacing an address that does not occur still answers true, unlike changing a single
  // occurrence that cannot be found. The unchanged write time shows that the sheet was not even
  // rewritten with equal text.
  EXPECT_TRUE(sheet->ReplaceLinks(u"none.gif", u"x.gif"));
  EXPECT_EQ(std::filesystem::last_write_time(scratch_ / "site/style.css"), written);
  EXPECT_TRUE(sheet->ReplaceLinks(u"a.gif", u"c.gif"));
  EXPECT_EQ(Values("style.css", "url\\(\"?([^\")]*)\"?\\)"), (TextList{"c.gif", "b.gif", "c.gif"}));
}

TEST_F(SiteFileLinks, LinksToAMovedFileFollowItInTheFormsTheyWereWritten) {
  // One target is written four ways: relative, relative with two different fragments, and from the
  // site root. The fifth link leads elsewhere and has to stay in each case.
  const std::string page =
      "<html><head><title>p</title></head><body><a href=\"../moved.htm\">1</a><a href=\"../moved.htm#top\">2</a>"
      "<a href=\"../moved.htm#other\">3</a><a href=\"/moved.htm\">4</a><a href=\"other.htm\">5</a></body></html>";
  WriteSite("moved.htm", "<html><body>m</body></html>");
  const struct {
    const char* name;
    bool keepLinkForm;
    bool matchFragment;
    TextList expected;
  } cases[] = {
      {"as written",
       true,
       false,
       {"../new/place.htm", "../new/place.htm#top", "../new/place.htm#other", "/new/place.htm", "other.htm"}},
      {"new text",
       false,
       false,
       {"/new/place.htm", "/new/place.htm#top", "/new/place.htm#other", "/new/place.htm", "other.htm"}},
      {"fragment", true, true, {"../moved.htm", "../new/place.htm", "../moved.htm#other", "/moved.htm", "other.htm"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string relative = std::string("sub/") + c.name + ".htm";
    // Retargeting changes the file, so each case starts from a fresh copy under its own name.
    WriteSite(relative, page);
    SiteFile* source = Parsed(relative);
    // The link handed over supplies the fragment to match, so the fragment case needs the one
    // whose tail is "#top". For the others a plain link to the target will do.
    const SiteLink* link = c.matchFragment ? nullptr : LinkTo(*source, "moved.htm");
    for (const SiteLink* candidate : source->Outgoing()) {
      if (c.matchFragment && candidate->HasTail() && candidate->GetTail()->Text() == u"#top") link = candidate;
    }
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(source->RetargetLinks(*link, u"/new/place.htm", c.keepLinkForm, c.matchFragment));
    // In the fragment case only the second link changes, and it loses "#top", because the new text
    // takes the place of the path and the fragment together. In the other cases the fragments stay
    // behind the new path.
    EXPECT_EQ(Values(relative, "href=\"([^\"]*)\""), c.expected);
  }
}

TEST_F(SiteFileLinks, AnOccurrenceOfAPageLinkChangesAndThePageIsSaved) {
  WriteSite("page.htm",
            "<html><body><a href=\"a.htm\">1</a><a href=\"a.htm\">2</a><a href=\"a.htm\">3</a></body></html>");
  SiteFile* page = Parsed("page.htm");
  // The number is zero-based, so 2 is the third link. The three addresses are equal, and only the
  // count tells them apart.
  const SiteLink* third = LinkTo(*page, "a.htm", 2);
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(page->ChangeLink(*third, u"b.htm", false));
  EXPECT_EQ(Values("page.htm", "href=\"([^\"]*)\""), (TextList{"a.htm", "a.htm", "b.htm"}));
  // This goes by the written address and needs no link object, so both remaining a.htm links
  // change while b.htm from the step before stays.
  EXPECT_TRUE(page->ReplaceLinks(u"a.htm", u"c.htm"));
  EXPECT_EQ(Values("page.htm", "href=\"([^\"]*)\""), (TextList{"c.htm", "c.htm", "b.htm"}));
}

// One page has a title to replace; the other has a HEAD without a title, where the element must be
// created.
TEST_F(SiteFileLinks, ANewTitleIsWrittenIntoThePageAndKept) {
  const struct {
    const char* name;
    std::string page;
  } cases[] = {
      {"titled", "<html><head><title>Old</title></head><body>x</body></html>"},
      {"untitled", "<html><head><meta name=\"a\" content=\"b\"></head><body>x</body></html>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string relative = std::string(c.name) + ".htm";
    WriteSite(relative, c.page);
    SiteFile* page = Parsed(relative);
    EXPECT_TRUE(page->SetTitle(u"Fresh & New"));
    // The ampersand is escaped in the markup, while the node gives back the plain text.
    EXPECT_EQ(Values(relative, "<title>([^<]*)</title>"), (TextList{"Fresh &amp; New"}));
    CString title;
    EXPECT_EQ(Utf8(page->GetTitle(title)), "Fresh & New");
  }
  SiteFile* sheet = manager_->GetFile(u"style.css", false);
  WriteSite("style.css", "p { color: red }");
  EXPECT_FALSE(sheet->SetTitle(u"x")) << "only pages have titles";
}

// One file open in the program.
class OpenFileHost : public RecordingHost {
 public:
  CorvelDoc* FindOpenDocument(const CString& localPath) override {
    // Paths are compared without regard to case, and for another path the answer is null, as for a
    // page nobody has open.
    return localPath.CompareNoCase(openPath) == 0 ? document : nullptr;
  }
  CString openPath;
  CorvelDoc* document = nullptr;
};

// The sheet open in the program with unsaved changes, through the host the
// cache asks; former is the host it replaced.
void OpenChangedSheet(const CString& sheet, TempCorvelDoc& open, OpenFileHost& host, SiteCacheHost*& former) {
  int error = 0;
  ASSERT_TRUE(open.OpenWithErrorCode(sheet, &error)) << error;
  // The flag is set by hand, without a real edit, because it is what makes the sheet count as
  // having unsaved changes.
  open.SetModifiedFlag(TRUE);
  host.openPath = sheet;
  host.document = &open;
  former = SetSiteCacheHost(&host);
}

TEST_F(SiteFileLinks, AnOpenChangedStyleSheetIsRewrittenOnlyAfterTheUserSavesIt) {
  WriteSite("style.css", ".a { background: url(a.gif) }\n");
  SiteFile* sheet = Parsed("style.css");
  const SiteLink* link = LinkTo(*sheet, "a.gif");
  ASSERT_NE(link, nullptr);
  TempCorvelDoc open;
  OpenFileHost host;
  SiteCacheHost* former = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenChangedSheet(Local("style.css"), open, host, former));
  // The answer is laid ready before the call, since the question comes up inside ChangeLink.
  boxes_->Answer(IDNO);
  EXPECT_FALSE(sheet->ChangeLink(*link, u"b.gif", false)) << "the user kept his copy";
  EXPECT_EQ(Values("style.css", "url\\(\"?([^\")]*)\"?\\)"), (TextList{"a.gif"}));
  boxes_->Answer(IDYES);
  EXPECT_TRUE(sheet->ChangeLink(*link, u"b.gif", false));
  EXPECT_EQ(Values("style.css", "url\\(\"?([^\")]*)\"?\\)"), (TextList{"b.gif"}));
  EXPECT_EQ(boxes_->Shown().size(), 2u) << "asked before each change";
  // The host and the document are locals of the test, so the cache must stop pointing at them
  // before they are destroyed.
  SetSiteCacheHost(former);
}

TEST_F(SiteFileLinks, ATitleSetInTheUsersOpenPageIsAnEditThereThatMovesACaretOutOfTheHead) {
  WriteSite("open.htm", "<html><head><title>Old</title></head><body><p>x</p></body></html>");
  SiteFile* page = Parsed("open.htm");
  TempCorvelDoc open;
  int error = 0;
  ASSERT_TRUE(open.OpenWithErrorCode(Local("open.htm"), &error)) << error;
  ASSERT_NE(open.GetTitleRun(), nullptr);
  RunRange caret;
  // Start and end are the same position, which makes this a caret. It stands inside the title,
  // whose contents SetTitle is about to replace.
  caret.Set(open.GetTitleRun(), kOffsetInsideStart, open.GetTitleRun(), kOffsetInsideStart, 2);
  open.SetKeptSelection(caret);
  OpenFileHost host;
  host.openPath = Local("open.htm");
  host.document = &open;
  SiteCacheHost* former = SetSiteCacheHost(&host);
  EXPECT_TRUE(page->SetTitle(u"New"));
  SetSiteCacheHost(former);
  EXPECT_EQ(Values("open.htm", "<title>([^<]*)</title>"), (TextList{"Old"})) << "the user's page is not saved";
  // The new title has to be an edit the user can take back, not a silent change of the document.
  EXPECT_TRUE(open.CanUndo(0));
  RunRange after;
  open.GetSelection(&after);
  bool inBody = false;
  // The walk goes up from the run that holds the caret and succeeds when it meets the body,
  // whatever the depth; from a run in the head it would end at the root without meeting it.
  for (const ::Run* run = after.start.run; run && !inBody; run = run->parent) inBody = run == open.GetBodyRun();
  EXPECT_TRUE(inBody);
}

TEST_F(SiteFileLinks, ANewTitleAndAnAppendedLinkAreTextOfThePagesOwnEncoding) {
  WriteSite("cyrillic.htm",
            "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
            "<title>Old</title></head><body><p>x</p></body></html>");
  SiteFile* page = Parsed("cyrillic.htm");
  TempCorvelDoc open;
  int error = 0;
  ASSERT_TRUE(open.OpenWithErrorCode(Local("cyrillic.htm"), &error)) << error;
  const int charSet = EncodingCharSet(open.GetEncoding());
  // The charset named in the page has to yield a nonzero value, or the comparisons further down
  // would prove little.
  ASSERT_NE(charSet, 0);
  OpenFileHost host;
  host.openPath = Local("cyrillic.htm");
  host.document = &open;
  SiteCacheHost* former = SetSiteCacheHost(&host);
  // Both new texts are Cyrillic letters, which windows-1251 can hold, so their runs are expected
  // to carry the page's own character set.
  EXPECT_TRUE(page->SetTitle(u"\u041c\u0438\u0440"));
  EXPECT_TRUE(page->AppendLink(u"new.htm", u"\u0414\u0430"));
  SetSiteCacheHost(former);
  ASSERT_NE(open.GetTitleRun(), nullptr);
  const ::Run* title = open.GetTitleRun()->GetFirstChild();
  ASSERT_TRUE(title && title->IsText());
  EXPECT_EQ(title->AsText()->charSet, charSet);
  // The appended link is the last child of the body itself, after the paragraph and not inside it.
  const ::Run* link = open.GetBodyRun()->GetLastChild();
  ASSERT_TRUE(link && link->GetFirstChild() && link->GetFirstChild()->IsText());
  EXPECT_EQ(link->GetFirstChild()->AsText()->charSet, charSet);
}

TEST_F(SiteFileLinks, ASelectionInARemovedLinkEndsUpPastTheBlankTextBesideIt) {
  WriteSite("spaced.htm", "<html><head></head><body><p>one  <a href=\"a.htm\">link</a>  two</p></body></html>");
  SiteFile* page = Parsed("spaced.htm");
  TempCorvelDoc open;
  int error = 0;
  ASSERT_TRUE(open.OpenWithErrorCode(Local("spaced.htm"), &error)) << error;
  ::Run* paragraph = open.GetBodyRun()->GetFirstChild();
  ASSERT_NE(paragraph, nullptr);
  ::Run* before = paragraph->GetFirstChild();
  ::Run* anchor = before ? ::Run::FromLink(before->next) : nullptr;
  ::Run* after = anchor ? ::Run::FromLink(anchor->next) : nullptr;
  // The test depends on this shape: the text "one  ", the anchor and the text "  two" as
  // neighbours. If the parser split them otherwise, the offsets below would mean nothing.
  ASSERT_TRUE(before && before->IsText() && anchor && after && after->IsText());
  ::Run* words = anchor->GetFirstChild();
  ASSERT_TRUE(words && words->IsText());
  RunRange inside;
  // The selection covers "in" of "link", offsets 1 to 3, and so lies wholly in text that is about
  // to disappear.
  inside.Set(words, 1, words, 3, 2);
  open.SetKeptSelection(inside);
  OpenFileHost host;
  host.openPath = Local("spaced.htm");
  host.document = &open;
  SiteCacheHost* former = SetSiteCacheHost(&host);
  const SiteLink* link = LinkTo(*page, "a.htm");
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(page->RemoveLink(*link, true));
  SetSiteCacheHost(former);
  RunRange kept;
  open.GetSelection(&kept);
  EXPECT_EQ(kept.start.run, before);
  // Offset 3 in "one  " is just behind the word, and offset 2 in "  two" is just before the next,
  // so the selection grows over the two blanks on either side. The runs are compared by pointer,
  // which means that both neighbours must survive the removal.
  EXPECT_EQ(kept.start.offset, 3);
  EXPECT_EQ(kept.end.run, after);
  EXPECT_EQ(kept.end.offset, 2);
}

TEST_F(SiteFileLinks, AMoviesLinksComeFromItsReaderAndItsReplacementsAreNoted) {
  WriteSite("clip.swf", "FWS");
  const CString path = Local("clip.swf");
  Movies()[std::u16string(path.View())] = {u"a.htm", u"b.gif", u"b.gif"};
  // Four earlier replacements are pretended, so the next one has to take number 5 instead of
  // starting over and writing on top of older notes.
  ASSERT_TRUE(NotesCacheSetNote(path, u"fl_replacelink_count", u"4"));
  SiteFile* movie = Parsed("clip.swf");
  EXPECT_EQ(Targets(*movie), (TextList{"a.htm", "b.gif", "b.gif"}));
  EXPECT_TRUE(movie->ChangeLink(*LinkTo(*movie, "b.gif", 1), u"c.gif", false));
  // Only the third entry changes; the equal address before it is occurrence 0 and stays.
  EXPECT_EQ(Movies()[std::u16string(path.View())], (std::vector<CString>{u"a.htm", u"b.gif", u"c.gif"}));
  CString note;
  EXPECT_TRUE(NotesCacheGetNote(path, u"fl_replacelink_count", note));
  EXPECT_EQ(note, u"5");
  EXPECT_TRUE(NotesCacheGetNote(path, u"fl_replacelink_old_5", note));
  EXPECT_EQ(note, u"b.gif");
  EXPECT_TRUE(NotesCacheGetNote(path, u"fl_replacelink_new_5", note));
  EXPECT_EQ(note, u"c.gif");
  // Without a reader a movie cannot be read.
  GetMovieLinkServices().load = nullptr;
  EXPECT_EQ(movie->ParseLinks(true), 0);
}

TEST_F(SiteFileLinks, AMovieThatThrowsWhileWrittenAnswersFalseAndKeepsItsLinks) {
  WriteSite("clip.swf", "FWS");
  const CString path = Local("clip.swf");
  Movies()[std::u16string(path.View())] = {u"a.htm", u"b.gif"};
  ThrowingMovies().insert(std::u16string(path.View()));
  SiteFile* movie = Parsed("clip.swf");
  // The exception from Save must not reach the caller but turn into a plain false.
  EXPECT_FALSE(movie->ChangeLink(*LinkTo(*movie, "b.gif"), u"c.gif", false));
  EXPECT_EQ(Movies()[std::u16string(path.View())], (std::vector<CString>{u"a.htm", u"b.gif"}));
  // The notes written before the failure stay.
  CString note;
  EXPECT_TRUE(NotesCacheGetNote(path, u"fl_replacelink_count", note));
  // No count was noted beforehand, so the numbering starts at 1.
  EXPECT_EQ(note, u"1");
  // The processor is idle again: a later change works.
  ThrowingMovies().clear();
  // The failed change left the node's links alone too, which is why b.gif can be looked up again.
  EXPECT_TRUE(movie->ChangeLink(*LinkTo(*movie, "b.gif"), u"c.gif", false));
  EXPECT_EQ(Movies()[std::u16string(path.View())], (std::vector<CString>{u"a.htm", u"c.gif"}));
}

TEST_F(SiteFileLinks, AnOccurrenceThatIsNotThereAnswersFalseAndThePageIsNotSaved) {
  WriteSite("page.htm", "<html><body><a href=\"a.htm\">1</a></body></html>");
  SiteFile* page = Parsed("page.htm");
  const SiteLink* link = LinkTo(*page, "a.htm");
  ASSERT_NE(link, nullptr);
  // The file changed behind the cache's back, its time kept.
  const auto file = scratch_ / "site/page.htm";
  const auto written = std::filesystem::last_write_time(file);
  WriteSite("page.htm", "<html><body><a href=\"z.htm\">1</a></body></html>");
  // With the old time put back the file does not look changed, so the node keeps its link to a.htm
  // while the page now holds z.htm.
  std::filesystem::last_write_time(file, written);
  // The link is still in the node, but no address in the page equals it. A single change that
  // finds no place answers false, and the file must not be written.
  EXPECT_FALSE(page->ChangeLink(*link, u"b.htm", false));
  EXPECT_EQ(Values("page.htm", "href=\"([^\"]*)\""), (TextList{"z.htm"}));
  EXPECT_EQ(std::filesystem::last_write_time(file), written) << "nothing found, nothing saved";
}

TEST_F(SiteFileLinks, ARetargetTheUserDeclinesAtTheSheetQuestionAnswersFalse) {
  WriteSite("style.css", ".a { background: url(a.gif) }\n");
  WriteSite("a.gif", "GIF89a");
  SiteFile* sheet = Parsed("style.css");
  const SiteLink* link = LinkTo(*sheet, "a.gif");
  ASSERT_NE(link, nullptr);
  TempCorvelDoc open;
  OpenFileHost host;
  SiteCacheHost* former = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenChangedSheet(Local("style.css"), open, host, former));
  boxes_->Answer(IDNO);
  // No answered false must come back as a failure of the whole retarget, so that the caller does
  // not take the links as updated when the sheet still names the old file.
  EXPECT_FALSE(sheet->RetargetLinks(*link, u"/img/a.gif", true, false)) << "not changed, so not done";
  SetSiteCacheHost(former);
  EXPECT_EQ(Values("style.css", "url\\(\"?([^\")]*)\"?\\)"), (TextList{"a.gif"}));
}

TEST_F(SiteFileLinks, ATitleCannotBeSetInAPageWithoutAHead) {
  WriteSite("frag.htm", "<p>x</p>");
  SiteFile* page = Parsed("frag.htm");
  const auto file = scratch_ / "site/frag.htm";
  const auto written = std::filesystem::last_write_time(file);
  // No HEAD is made up for the fragment. The call fails, and both the bytes and the write time
  // stay as they were.
  EXPECT_FALSE(page->SetTitle(u"T"));
  EXPECT_EQ(Read(file), "<p>x</p>");
  EXPECT_EQ(std::filesystem::last_write_time(file), written);
}

// A sheet is read whole whatever its length, and written back as it was
// but for its changed addresses: in its own encoding, with its comments and
// spelling, even where the parser could not read all of it.
TEST_F(SiteFileLinks, AStyleSheetIsReadWholeAndRewrittenOnlyWhereItsAddressesStand) {
  for (const size_t length : {size_t{1023}, size_t{1024}}) {
    SCOPED_TRACE(length);
    const std::string tail = " p { background: url(z.gif) }";
    // The filler is the length less the 29 characters of the tail and the 4 of the comment marks,
    // 990 for 1023, so the sheet comes out at exactly the wanted size. Its only address lies in
    // the last 29 bytes, where a read that stopped early would miss it.
    const std::string sheet = "/*" + std::string(length - tail.size() - 4, 'x') + "*/" + tail;
    ASSERT_EQ(sheet.size() + 2, length + 2);
    const std::string name = "long" + std::to_string(length) + ".css";
    WriteSite(name, sheet);
    EXPECT_EQ(Targets(*Parsed(name)), (TextList{"z.gif"}));
  }

  // The byte e9 is a letter in iso-8859-1 but not valid UTF-8 on its own, so it survives only if
  // the sheet is written back in its own encoding.
  const std::string latin = "@charset \"iso-8859-1\";\n/* caf\xe9 */\np {  background : url( a.gif ) }\n";
  WriteSite("latin.css", latin);
  SiteFile* latinSheet = Parsed("latin.css");
  // The new address contains a blank, so it is put in quotes although the old one had none. The
  // blanks inside the parentheses stay.
  EXPECT_TRUE(latinSheet->ReplaceLinks(u"a.gif", u"my b.gif"));
  EXPECT_EQ(Read(scratch_ / "site/latin.css"),
            "@charset \"iso-8859-1\";\n/* caf\xe9 */\np {  background : url( \"my b.gif\" ) }\n");
  // Only the address changes: the names' case, the blanks and the missing
  // quotes stay as written.
  WriteSite("odd.css", "P{BACKGROUND:URL( a.gif )}/*x*/Q{COLOR:RED}\n");
  EXPECT_TRUE(Parsed("odd.css")->ReplaceLinks(u"a.gif", u"b.gif"));
  EXPECT_EQ(Read(scratch_ / "site/odd.css"), "P{BACKGROUND:URL( b.gif )}/*x*/Q{COLOR:RED}\n");
  // Markup comment marks around the rules stay; a one-occurrence change
  // leaves the later ones.
  WriteSite("hidden.css", "<!--\np { background: url(a.gif) }\n-->\n");
  EXPECT_TRUE(Parsed("hidden.css")->ReplaceLinks(u"a.gif", u"b c.gif"));
  EXPECT_EQ(Read(scratch_ / "site/hidden.css"), "<!--\np { background: url(\"b c.gif\") }\n-->\n");
  WriteSite("hidden2.css", "<!--\np { background: url(a.gif) }\nq { background: url(a.gif) }\n-->\n");
  SiteFile* twice = Parsed("hidden2.css");
  // Occurrence 0 is the first rule, and the pass ends with it, so the second rule and the closing
  // mark must come out as they were read.
  EXPECT_TRUE(twice->ChangeLink(*LinkTo(*twice, "a.gif", 0), u"b.gif", false));
  EXPECT_EQ(Read(scratch_ / "site/hidden2.css"),
            "<!--\np { background: url(b.gif) }\nq { background: url(a.gif) }\n-->\n");

  // The last brace closes the rule q and leaves @media open. The address before it still has to
  // change, and the unfinished part is kept as it stands without a brace being added.
  const std::string broken = "p { background: url(a.gif) }\n@media screen { q { color: red }\n";
  WriteSite("broken.css", broken);
  SiteFile* brokenSheet = Parsed("broken.css");
  EXPECT_TRUE(brokenSheet->ReplaceLinks(u"a.gif", u"b.gif"));
  EXPECT_EQ(Read(scratch_ / "site/broken.css"), "p { background: url(b.gif) }\n@media screen { q { color: red }\n");
}

TEST_F(SiteFileLinks, ALinkIsRemovedWithOrWithoutItsContentsAndOneIsAppended) {
  // Both links have the same address, so the occurrence alone decides which element goes. The
  // first also holds a B element, to show that nested contents stay in place when the link around
  // them is removed.
  const std::string page =
      "<html><head></head><body><p><a href=\"a.htm\">keep <b>me</b></a> and "
      "<a href=\"a.htm\">drop</a></p></body></html>";
  const struct {
    const char* name;
    LONG occurrence;
    bool removeContents;
    const char* body;
  } cases[] = {
      {"unwrapped", 0, false, "<p>keep <b>me</b> and <a href=\"a.htm\">drop</a></p>"},
      {"with contents", 1, true, "<p><a href=\"a.htm\">keep <b>me</b></a> and </p>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string relative = std::string(c.name) + ".htm";
    WriteSite(relative, page);
    SiteFile* node = Parsed(relative);
    const SiteLink* link = LinkTo(*node, "a.htm", c.occurrence);
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(node->RemoveLink(*link, c.removeContents));
    const std::string text = Read(scratch_ / ("site/" + relative));
    EXPECT_NE(text.find(c.body), std::string::npos) << text;
  }
  // This goes on with the page the first case left behind, in which one link to a.htm remains.
  SiteFile* other = Parsed("unwrapped.htm");
  EXPECT_TRUE(other->AppendLink(u"new.htm", u"New & more"));
  EXPECT_EQ(Values("unwrapped.htm", "href=\"([^\"]*)\""), (TextList{"a.htm", "new.htm"}));
  // The new link stands directly before the end of the body, with the ampersand of its text
  // escaped.
  EXPECT_NE(Read(scratch_ / "site/unwrapped.htm").find(">New &amp; more</a></body>"), std::string::npos);
}

}  // namespace

namespace {

std::string ReplacedEverywhere(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A page the user has not open keeps every byte but the addresses that
// change: its markup as written, its line breaks and its other links,
// also those spelt in another case, which a file system that tells cases
// apart does not serve as the moved file.
TEST_F(SiteFileLinks, APageKeepsEveryByteButTheAddressesThatFollowAMovedFile) {
  // The address stands in many settings: bare, padded and quoted in a style element, in a refresh,
  // in attributes with and without quotes, in an inline style, and before a query and a fragment.
  // Mixed line breaks and unclosed paragraphs are there because parsing the page and writing it
  // out anew would alter them.
  const std::string page =
      "<html><head><title>t</title>\r\n"
      "<style>.x{background:url(images/a.gif)}\n.y { background: url( images/a.gif ) }\n"
      ".z {\n  background-image:\n    url(\"images/a.gif\");\n}</style>\n"
      "<meta http-equiv=\"refresh\" content=\"5;URL=images/a.gif\">\n"
      "</head><body>\r\n<p>How should we answer?<br />\n<p>line one<br>line two<br>\nline three</p>\n"
      "<img SRC=images/a.gif width=1><img src=\"IMAGES/a.gif\"><img src=\"images/A.GIF\">\n"
      "<div style=\"background-image:url(images/a.gif)\">x</div>\n"
      "<a href=\"images/a.gif?x=1&amp;y=2\">q</a><a href='images/a.gif#top'>\xc3\xa9</a>\n"
      "</body></html>";
  WriteSite("images/a.gif", "GIF89a");
  // The two names differ only in case and share one node in the cache, so matching the node is not
  // enough; NamesMovedTarget has to tell that links to A.GIF do not name the moved file.
  WriteSite("images/A.GIF", "GIF89a");
  WriteSite("page.htm", page);
  SiteFile* source = Parsed("page.htm");
  const SiteLink* link = LinkTo(*source, "images/a.gif");
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(source->RetargetLinks(*link, u"/images/b.gif", true, false));
  // The expected page is made by plain text replacement on the original, which skips
  // "IMAGES/a.gif" and "images/A.GIF" and keeps the query and the fragment. Comparing the whole
  // file catches a change to any other byte.
  EXPECT_EQ(Read(scratch_ / "site/page.htm"), ReplacedEverywhere(page, "images/a.gif", "images/b.gif"));
}

}  // namespace
