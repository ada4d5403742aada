// The headless job as a user meets it: the command line, and the program
// itself run over sites holding what real folders hold (links gone stale,
// links that loop, folders it may not read, pages named in capitals).
#include <dirent.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "shell/app/command_line_options.h"
#include "shell/app/site_listing.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Action = CommandLineOptions::Action;

TEST(CommandLine, PagesOptionsAndTheSiteCheck) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::vector<std::string> pages;
    const char* site;  // null: none given
    const char* error;
  };
  const Case cases[] = {
      {{}, Action::kRun, {}, nullptr, ""},
      {{"a.html"}, Action::kRun, {"a.html"}, nullptr, ""},
      {{"one.html", "two.html"}, Action::kRun, {"one.html", "two.html"}, nullptr, ""},
      {{"--site-check"}, Action::kSiteCheck, {}, nullptr, ""},
      {{"--site-check", "/srv/site"}, Action::kSiteCheck, {}, "/srv/site", ""},
      {{"/srv/site", "--site-check"}, Action::kSiteCheck, {}, "/srv/site", ""},
      {{"--help"}, Action::kHelp, {}, nullptr, ""},
      {{"-h"}, Action::kHelp, {}, nullptr, ""},
      {{"--version"}, Action::kVersion, {}, nullptr, ""},
      {{"--version", "--help"}, Action::kVersion, {}, nullptr, ""},
      {{"--site-check", "site", "--help"}, Action::kHelp, {}, "site", ""},
      {{"--", "--help"}, Action::kRun, {"--help"}, nullptr, ""},
      {{"--site-check", "--", "--help"}, Action::kSiteCheck, {}, "--help", ""},
      {{"-"}, Action::kRun, {"-"}, nullptr, ""},
      {{"-at", "a.html", "-qvjs=file:///c.htm"}, Action::kRun, {"-at", "a.html", "-qvjs=file:///c.htm"}, nullptr, ""},
      {{"-qvlaunchandadmin", "-qvconnectionkey=k.stc", "-qvconnectionpw="},
       Action::kRun,
       {"-qvlaunchandadmin", "-qvconnectionkey=k.stc", "-qvconnectionpw="},
       nullptr,
       ""},
      {{"-atx"}, Action::kRefuse, {}, nullptr, "unknown option -atx"},
      {{"--frobnicate"}, Action::kRefuse, {}, nullptr, "unknown option --frobnicate"},
      {{"--help", "-x"}, Action::kRefuse, {}, nullptr, "unknown option -x"},
      {{"--site-check", "one", "two"}, Action::kRefuse, {}, nullptr, "more than one site folder"},
  };
  for (const Case& c : cases) {
    const CommandLineOptions options = ParseCommandLine(c.args);
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(options.action, c.action) << shown;
    EXPECT_EQ(options.pages, c.pages) << shown;
    EXPECT_EQ(options.site.has_value(), c.site != nullptr) << shown;
    if (c.site && options.site) {
      EXPECT_EQ(*options.site, c.site) << shown;
    }
    EXPECT_EQ(options.error, c.error) << shown;
  }
}

TEST(SiteListing, PageExtensionsIgnoreCase) {
  struct Case {
    const char* name;
    bool page;
  };
  // A name that is only an extension, .html, counts as a hidden file without one, and x.html.bak
  // is judged by .bak, its last part. The match is exact, so .xhtml does not pass for .html.
  const Case cases[] = {
      {"index.html", true}, {"INDEX.HTML", true}, {"a.Htm", true},  {"b.PHP", true}, {"c.asp", true},
      {"t.DWT", true},      {"l.lbi", true},      {"s.css", false}, {"html", false}, {"x.html.bak", false},
      {".html", false},     {"p.xhtml", false},   {"i.png", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPageFile(c.name), c.page) << c.name;
}

// Tries the open itself instead of looking at the mode bits, since root can open a folder whose
// mode grants nothing.
bool FolderReadable(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir) ::closedir(dir);
  return dir != nullptr;
}

// A site with one of everything the walk must step over; the unreadable
// folder stays readable when the tests run with the power to read anything.
class OddSite {
 public:
  OddSite() {
    site_.Write("index.html", "<html><body><p>Home</p></body></html>\n");
    // The byte E9 is é in windows-1252 and not valid UTF-8 on its own, so this page has to be read
    // by its declared charset. Its upper-case name also exercises the extension match.
    site_.Write("OLD/PAGE.HTML",
                "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
                "</head><body><p>Caf\xe9</p></body></html>\n");
    site_.Write("style.css", "p { color: red }\n");
    site_.Write("locked/secret.html", "<html><body>secret</body></html>\n");
    std::filesystem::create_symlink(site_ / "missing.html", site_ / "stale.html");
    // Each link points at the other, so resolving either runs into the system's limit on links.
    // The first can be made before its target exists, as creating a symlink does not check the
    // target.
    std::filesystem::create_symlink(site_ / "loop-b", site_ / "loop-a");
    std::filesystem::create_symlink(site_ / "loop-a", site_ / "loop-b");
    // Leads from inside OLD back to the site's root: followed blindly it would give OLD/up/OLD/up
    // and so on without end.
    std::filesystem::create_directory_symlink(site_.path(), site_ / "OLD/up");
    // Open to everyone but for the locked folder, so that an unprivileged
    // run of the program reads the rest.
    std::filesystem::permissions(site_.path(),
                                 std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    // Has to come after the page inside is written; an ordinary user could not create it
    // afterwards.
    std::filesystem::permissions(site_ / "locked", std::filesystem::perms::none);
    lockedReadable_ = FolderReadable(site_ / "locked");
  }
  // The body runs before site_ is destroyed, so the folder can be entered again by the time the
  // scratch folder's own destructor runs.
  ~OddSite() { std::filesystem::permissions(site_ / "locked", std::filesystem::perms::owner_all); }
  OddSite(const OddSite&) = delete;
  OddSite& operator=(const OddSite&) = delete;

  const std::string& path() const { return site_.path(); }
  bool LockedReadable() const { return lockedReadable_; }

 private:
  pl::ScratchFolder site_{"odd-site"};
  bool lockedReadable_ = false;
};

TEST(SiteListing, OddEntriesAreSkippedWithTheirReason) {
  OddSite site;
  const SiteListing listing = ListSite(site.path());
  std::vector<std::string> skipped;
  for (const SkippedSiteEntry& entry : listing.skipped) skipped.push_back(entry.path.string() + ": " + entry.reason);
  // Entries come sorted by path, and upper case sorts before lower, hence OLD first. The loops are
  // found in two ways: OLD/up by meeting an ancestor folder again, loop-a and loop-b by the
  // system's own error.
  std::vector<std::string> expected = {"OLD/up: link loop", "loop-a: link loop", "loop-b: link loop",
                                       "stale.html: broken link"};
  std::vector<std::filesystem::path> pages = {"OLD/PAGE.HTML", "index.html"};
  if (site.LockedReadable()) {
    pages.push_back("locked/secret.html");
  } else {
    // Position 1 keeps the sort order, as locked falls between OLD/up and loop-a: c sorts before o
    // in the third letter.
    expected.insert(expected.begin() + 1, "locked: folder cannot be read (Permission denied)");
  }
  EXPECT_EQ(skipped, expected);
  EXPECT_EQ(listing.pages, pages);
  EXPECT_NE(std::find(listing.files.begin(), listing.files.end(), "style.css"), listing.files.end());
}

// A site with what lies beside a real site folder: links leading out of
// it, a pipe named as a page, and a read-only page as a check-in site
// keeps them.
class SiteWithOutsideLinks {
 public:
  SiteWithOutsideLinks() {
    std::filesystem::create_directories(site_ / "sub");
    std::filesystem::create_directories(std::filesystem::path(root_.path()) / "outside");
    root_.Write("outside/elsewhere.html", "<html><body><p>Not the site's</p></body></html>\n");
    root_.Write("site/index.html", "<html><body><p>Home</p></body></html>\n");
    root_.Write("site/readonly.html", "<html><body><p>Checked in</p></body></html>\n");
    root_.Write("site/sub/page.html", "<html><body><p>Sub</p></body></html>\n");
    std::filesystem::create_directory_symlink("../outside", site_ / "out");
    // From site/sub, two steps up is the scratch root, the parent of the site. The link therefore
    // leaves the site, although the folder it points at contains the site.
    std::filesystem::create_directory_symlink("../..", site_ / "sub/up");
    std::filesystem::create_symlink("../outside/elsewhere.html", site_ / "far.html");
    ::mkfifo((site_ / "fifo.html").c_str(), 0644);
    std::filesystem::permissions(site_ / "readonly.html", std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::group_read |
                                                              std::filesystem::perms::others_read);
  }
  std::string site() const { return site_; }

 private:
  pl::ScratchFolder root_{"outside-links"};
  // Built from root_, which therefore has to be declared first: members are initialized in order
  // of declaration.
  std::filesystem::path site_ = std::filesystem::path(root_.path()) / "site";
};

TEST(SiteListing, LinksOutOfTheSiteAndEntriesThatAreNoFilesAreSkipped) {
  SiteWithOutsideLinks site;
  const SiteListing listing = ListSite(site.site());
  std::vector<std::string> skipped;
  for (const SkippedSiteEntry& entry : listing.skipped) skipped.push_back(entry.path.string() + ": " + entry.reason);
  EXPECT_EQ(skipped,
            (std::vector<std::string>{"far.html: link leads out of the site", "fifo.html: not a file",
                                      "out: link leads out of the site", "sub/up: link leads out of the site"}));
  // The pipe ends in .html yet is no page, because pages are picked from the regular files only.
  // far.html is left out for where its target lies, although that target is a regular file.
  EXPECT_EQ(listing.pages, (std::vector<std::filesystem::path>{"index.html", "readonly.html", "sub/page.html"}));
}

constexpr uid_t kNobody = 65534;

// status stays -1 when the fork failed or the program was ended by a signal. No exit code can
// equal it, as those run from 0 to 255.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program with its temporary folder and settings in the scratch
// folder, so that what it leaves behind can be seen. Unprivileged, a
// program started by root runs as nobody, for whom a folder can be
// unreadable.
ProgramRun RunProgram(const pl::ScratchFolder& scratch, const std::vector<std::string>& args,
                      const std::string& programFolder = {}, bool unprivileged = false) {
  // Existing folders are no error here, so a test may run the program several times over one
  // scratch folder.
  std::filesystem::create_directories(scratch / "tmp");
  std::filesystem::create_directories(scratch / "config");
  const bool dropRoot = unprivileged && ::geteuid() == 0;
  if (dropRoot) {
    // These folders belong to root, so the unprivileged user can write in them only if they are
    // opened to all.
    for (const char* open : {"tmp", "config"})
      std::filesystem::permissions(scratch / open, std::filesystem::perms::all);
    std::filesystem::permissions(scratch.path(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
  }
  // The child opens these before it gives up root, so they need no wider permissions.
  const std::string outFile = scratch / "out.txt", errFile = scratch / "err.txt";
  // Everything the child needs is made before the fork: between fork and
  // exec only async-signal-safe calls are safe in a threaded process.
  std::vector<std::string> environment = {"TMPDIR=" + (scratch / "tmp"), "XDG_CONFIG_HOME=" + (scratch / "config")};
  // An empty programFolder leaves the variable unset, since the loop below also drops an inherited
  // one.
  if (!programFolder.empty()) environment.push_back("QUILLORY_PROGRAM_DIR=" + programFolder);
  // Inherited variables are passed on except the three named here: a name present twice would
  // leave it open which value the program sees. In TMPDIR=/tmp the name is what precedes the first
  // equals sign.
  for (char** variable = environ; *variable; ++variable) {
    const std::string entry = *variable;
    const std::string name = entry.substr(0, entry.find('='));
    if (name != "TMPDIR" && name != "XDG_CONFIG_HOME" && name != "QUILLORY_PROGRAM_DIR") environment.push_back(entry);
  }
  // These pointers refer into the strings of environment, so that list must be complete first:
  // another push_back could move the strings and leave the pointers dangling.
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<char*> argv{const_cast<char*>(pl::BuiltProgramFile())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // The group goes first, because after setuid the process no longer has the right to change it.
    // _exit ends the child without running the exit handlers or flushing the buffers inherited
    // from the test program. Code 126 marks a failed change of user and 127 a failed start,
    // neither of which a test here expects.
    if (dropRoot && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ProgramRun run;
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.out = pl::ScratchFolder::Read(outFile);
  run.err = pl::ScratchFolder::Read(errFile);
  return run;
}

// Throws when the folder does not exist, so a missing folder fails the test instead of passing as
// empty.
bool EmptyFolder(const std::string& folder) { return std::filesystem::is_empty(folder); }

TEST(SiteJob, OddEntriesAreReportedAndTheRestSaved) {
  OddSite site;
  pl::ScratchFolder scratch("site-job");
  // Asks for the unprivileged run, so that locked is unreadable even when the tests run as root;
  // the expectation on it below can therefore be unconditional.
  const ProgramRun run = RunProgram(scratch, {"--site-check", site.path()}, {}, true);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_THAT(run.out, HasSubstr("skip stale.html"));
  EXPECT_THAT(run.out, HasSubstr("broken link"));
  EXPECT_THAT(run.out, HasSubstr("skip loop-a"));
  EXPECT_THAT(run.out, HasSubstr("skip OLD/up"));
  EXPECT_THAT(run.out, HasSubstr("skip locked"));
  EXPECT_THAT(run.out, HasSubstr("folder cannot be read"));
  EXPECT_THAT(run.out, HasSubstr("ok   OLD/PAGE.HTML"));
  EXPECT_THAT(run.out, HasSubstr("windows-1252"));
  EXPECT_THAT(run.out, Not(HasSubstr("code page")));
  EXPECT_THAT(run.out, HasSubstr("ok   index.html"));
  EXPECT_TRUE(EmptyFolder(scratch / "tmp")) << "the scratch copy was left behind";
}

TEST(SiteJob, ReadOnlyPagesPassAndWhatLiesOutsideIsNeverChecked) {
  SiteWithOutsideLinks site;
  pl::ScratchFolder scratch("site-job");
  const ProgramRun run = RunProgram(scratch, {"--site-check", site.site()});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_THAT(run.out, HasSubstr("ok   readonly.html"));
  EXPECT_THAT(run.out, HasSubstr("skip fifo.html"));
  EXPECT_THAT(run.out, HasSubstr("not a file"));
  EXPECT_THAT(run.out, HasSubstr("skip out "));
  EXPECT_THAT(run.out, HasSubstr("skip sub/up"));
  EXPECT_THAT(run.out, HasSubstr("link leads out of the site"));
  // far.html may appear under its own name, but its target's name must not: that would mean the
  // walk had gone into outside.
  EXPECT_THAT(run.out, Not(HasSubstr("elsewhere.html")));
  EXPECT_THAT(run.out, HasSubstr("3 pages of"));
  EXPECT_TRUE(EmptyFolder(scratch / "tmp")) << "the scratch copy was left behind";
}

TEST(SiteJob, AFailedStartStillRemovesTheScratchCopy) {
  pl::ScratchFolder scratch("site-job");
  const ProgramRun run = RunProgram(scratch, {"--site-check", scratch / "no-such-site"});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr("no site folder"));
  EXPECT_TRUE(EmptyFolder(scratch / "tmp"));
}

TEST(SiteJob, HelpVersionAndUnknownOptions) {
  pl::ScratchFolder scratch("site-job");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: quillory [--help] [--version] [PAGE...] | --site-check [SITE-FOLDER]\n", ""},
      {{"--version"}, 0, "Quillory " QUILLORY_VERSION "\n", ""},
      {{"--bogus"},
       64,
       "",
       "quillory: unknown option --bogus\nUsage: quillory [--help] [--version] [PAGE...] | --site-check "
       "[SITE-FOLDER]\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunProgram(scratch, c.args);
    EXPECT_EQ(run.status, c.status) << c.args[0];
    // Only the beginning of the output is compared, so the help may print more after its usage
    // line, whereas the error text has to match in full.
    EXPECT_EQ(run.out.substr(0, std::string(c.out).size()), c.out) << c.args[0];
    EXPECT_EQ(run.err, c.err) << c.args[0];
  }
}

// An installed program's folder with a third-party tag file that does not
// parse: the problem is told in words, with the file's own path.
TEST(SiteJob, ConfigurationProblemsAreToldByTheirText) {
  pl::ScratchFolder scratch("site-job");
  const std::filesystem::path source = std::filesystem::path(pl::SourceDir());
  const std::filesystem::path program = scratch / "program";
  std::filesystem::create_directories(program);
  // A real copy and not a link, because a broken file is added to it below and would otherwise
  // land in the source tree.
  std::filesystem::copy(source / "config", program / "Configuration", std::filesystem::copy_options::recursive);
  std::filesystem::copy(source / "resources", program / "resources", std::filesystem::copy_options::recursive);
  std::filesystem::copy_file(source / "platform/gdi/fonts.conf", program / "fonts.conf");
  // The tag is never closed and is followed by stray brackets, so this is not well-formed XML. The
  // returned path is the one the message must quote.
  const std::string bad = scratch.Write("program/Configuration/ThirdPartyTags/broken.xml", "<tagspec\n<<<\n");
  const ProgramRun run = RunProgram(scratch, {"--site-check", (source / "samples/site").string()}, program.string());
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_THAT(run.err, HasSubstr("The third-party tag file " + bad + " was skipped"));
  // Once unescaped this is a colon and one backslash, as a drive path would have; the path must be
  // shown in the system's own form.
  EXPECT_THAT(run.err, Not(HasSubstr(":\\")));
  EXPECT_TRUE(EmptyFolder(scratch / "tmp"));
}

// The files the program loads or starts beside itself, as the headless check
// lists them: the build has every one; a program folder holding only the
// configuration, resources and fonts names each as missing.
TEST(DeliverablesPrintRoad, TheBuildHasEveryOneAndAProgramFolderWithoutThemSaysSo) {
  const char* const kDeliverables[] = {"Collatrix",
                                       "QV",
                                       "TLfile",
                                       "Inclusor",
                                       "SkellionConnect",
                                       "skellion-ipp-job",
                                       "skellionprinterdrv2",
                                       "skellionprinterui2",
                                       "skprintmon",
                                       "skellionprinterutil"};
  pl::ScratchFolder scratch("site-job");
  const std::filesystem::path source = std::filesystem::path(pl::SourceDir());
  const ProgramRun built = RunProgram(scratch, {"--site-check", (source / "samples/site").string()});
  EXPECT_EQ(built.status, 0) << built.out << built.err;
  const std::filesystem::path bare = scratch / "bare";
  std::filesystem::create_directories(bare);
  // Links suffice here, as this test writes nothing into the linked folders; the listed
  // deliverables are what the folder lacks.
  std::filesystem::create_directory_symlink(source / "config", bare / "Configuration");
  std::filesystem::create_directory_symlink(source / "resources", bare / "resources");
  std::filesystem::create_symlink(source / "platform/gdi/fonts.conf", bare / "fonts.conf");
  const ProgramRun lacking = RunProgram(scratch, {"--site-check", (source / "samples/site").string()}, bare.string());
  EXPECT_EQ(lacking.status, 0) << lacking.out << lacking.err;
  for (const char* deliverable : kDeliverables) {
    SCOPED_TRACE(deliverable);
    // The spaces around the name make it match whole: QV alone would also be found inside a longer
    // name that starts with it.
    EXPECT_THAT(built.out, HasSubstr(std::string("  have ") + deliverable + " "));
    EXPECT_THAT(built.err, Not(HasSubstr(std::string(deliverable) + " is missing")));
    EXPECT_THAT(lacking.out, Not(HasSubstr(std::string("  have ") + deliverable + " ")));
    EXPECT_THAT(lacking.err, HasSubstr(std::string(deliverable) + " is missing"));
  }
}

}  // namespace
