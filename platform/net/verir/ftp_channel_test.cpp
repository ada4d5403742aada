/*
 * Runs the FTP channel against a live test server and checks result codes, the command transcript
 * and the files on the server's disk. A typical test starts a server, makes a channel with
 * options, connects through a RecordingCallback, then starts operations one by one; the callback's
 * run returns the final code, 0 for success. Files are written or read directly under the server's
 * root, so an upload is not judged by the channel's own download alone. Servers are declared
 * before the channels that use them, so the channels are destroyed first. A few tests pass a null
 * callback instead and expect failures as exceptions.
 */
#include "platform/net/verir/ftp_channel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/net/verir/net_channel_factory.h"
#include "platform/net/verir/recording_callback.h"

namespace QVVerIR {
namespace {

namespace fs = std::filesystem;
using testing::ChannelPtr;
using testing::FtpServerOptions;
using testing::FtpTestServer;
using testing::RecordingCallback;
using Clock = std::chrono::steady_clock;

// The root argument lets a second server publish the folder of the first, which the listing
// comparison relies on.
FtpServerOptions ServerWith(const std::string& listing, const std::string& charset, const std::string& stall,
                            const std::string& root = {}) {
  FtpServerOptions options;
  options.listing = listing;
  options.charset = charset;
  options.stall = stall;
  options.root = root;
  return options;
}

// Options go in before any connection is made, so they already govern the connect and the login.
ChannelPtr MakeFtp(const NetOptions& options = {}) {
  ChannelPtr channel(NetChannelFactory::createNetChannel("NetIOFTP"));
  channel->setOptions(options);
  return channel;
}

// Within a 4,096-byte block the bytes run through all 256 values, and each block is shifted by one
// against the block before: data[0] is 0 and data[4096] is 1. A lost, repeated or swapped block
// therefore shows up in a comparison, and so does any line-end conversion.
std::string Pattern(size_t size) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + i / 4096) & 0xFF);
  return data;
}

using testing::ReadLocal;
using testing::WriteLocal;

// Returns the code the operation ended with, so a caller can assert on 0 or on the expected
// failure.
int Connect(NetChannel& channel, RecordingCallback& callback, const std::string& address) {
  return callback.run(channel, [&](NetCallback* cb) { channel.connect(URI(address), cb); });
}

// Collects the transcript after every operation on one channel, then counts the login commands in
// the whole of it.
TEST(FtpChannel, ConnectsAtTheEntryPathAndOneLoginServesEveryOperation) {
  FtpTestServer server;
  fs::create_directory(fs::path(server.root()) / "docs");
  ChannelPtr channel = MakeFtp();
  RecordingCallback cb;
  // With no path in the address, the working folder is the one the server starts the login in.
  ASSERT_EQ(Connect(*channel, cb, server.address("")), 0) << cb.transcript();
  EXPECT_EQ(channel->getWorkingFolder().GetPath(), "/");
  EXPECT_EQ(channel->getRootAddress(), "ftp://user@127.0.0.1:" + std::to_string(server.port()) + "/");
  std::string transcript = cb.transcript();

  std::istringstream page("<p>hello</p>");
  // A relative name resolves against the working folder "/", so this is the same file the download
  // below names as "/docs/index.htm".
  EXPECT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->putFile(page, URI("docs/index.htm"), 0, c); }), 0);
  transcript += cb.transcript();
  bool found = false;
  EXPECT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->exists(URI("docs/index.htm"), found, c); }), 0);
  EXPECT_TRUE(found);
  transcript += cb.transcript();
  std::vector<NetDirEntry> entries;
  EXPECT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->listFolder(URI("docs/"), entries, 1, c); }), 0);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "index.htm");
  transcript += cb.transcript();
  std::ostringstream out;
  EXPECT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->getFile(URI("/docs/index.htm"), out, c); }), 0);
  EXPECT_EQ(out.str(), "<p>hello</p>");
  transcript += cb.transcript();

  // The search resumes one character after each hit, so every occurrence is counted.
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = transcript.find(what); at != std::string::npos; at = transcript.find(what, at + 1)) ++n;
    return n;
  };
  // One USER across connect, put, exists, list and get shows that the later operations reuse the
  // session. PASS must be followed at once by the line end, meaning the password is left out of
  // the transcript.
  EXPECT_EQ(count(" > USER user"), 1u) << transcript;
  EXPECT_EQ(count(" > PASS\n"), 1u) << transcript;
  EXPECT_EQ(count(FtpTestServer::kPassword), 0u) << transcript;

  // An address given at connect becomes the working folder.
  EXPECT_EQ(Connect(*channel, cb, server.address("/docs")), 0);
  // The address had no final slash; the channel supplies it, so relative names resolve inside docs
  // and not beside it.
  EXPECT_EQ(channel->getWorkingFolder().GetPath(), "/docs/");
  EXPECT_EQ(Connect(*channel, cb, server.address("/missing/")), kNetResourceDoesntExist);
}

// Four spellings of the switch times three sizes make twelve round trips, each compared byte for
// byte in both directions.
TEST(FtpChannel, TransfersEverySizeInPassiveAndActiveMode) {
  FtpTestServer server;
  // Made once: unoptimised, twenty megabytes take a while to fill.
  const std::vector<std::string> payloads = {Pattern(0), Pattern(1), Pattern(size_t{20} << 20)};
  // Both spellings of the switch: sites write "true"/"false".
  for (const char* passive : {"1", "0", "true", "false"}) {
    // The first character decides: '1' and 't' mean passive, '0' and 'f' active. The transfer type
    // is varied along with it, so both names for binary are covered without another loop.
    const bool isPassive = *passive == '1' || *passive == 't';
    ChannelPtr channel = MakeFtp({{"IsPASV", passive}, {"XfrTyp", isPassive ? "I" : "BINARY"}});
    RecordingCallback cb;
    ASSERT_EQ(Connect(*channel, cb, server.address()), 0);
    for (const std::string& data : payloads) {
      const size_t size = data.size();
      SCOPED_TRACE(std::string("IsPASV ") + passive + ", " + std::to_string(size) + " bytes");
      // The switch's spelling is part of the name, as in "ftrue-1.bin", so a file left by an
      // earlier pass cannot satisfy the comparison.
      const std::string name = std::string("f") + passive + "-" + std::to_string(size) + ".bin";
      std::istringstream in(data);
      ASSERT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->putFile(in, URI(name), 0, c); }), 0) << cb.transcript();
      // Compared inside EXPECT_TRUE, since EXPECT_EQ would print up to twenty megabytes on a
      // mismatch.
      EXPECT_TRUE(ReadLocal(fs::path(server.root()) / name) == data);
      // back() on an empty vector is undefined, so the test must stop here if no progress came.
      // Even the empty file has to report a final (0, 0).
      ASSERT_FALSE(cb.progress.empty());
      EXPECT_EQ(cb.progress.back(), std::make_pair(int64_t(size), int64_t(size)));
      const std::string transcript = cb.transcript();
      // The transcript proves which mode was really used; the data alone would arrive either way.
      EXPECT_NE(transcript.find(isPassive ? " > EPSV" : " > PORT "), std::string::npos) << transcript;

      std::ostringstream out;
      ASSERT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->getFile(URI(name), out, c); }), 0);
      EXPECT_TRUE(out.str() == data);
      ASSERT_FALSE(cb.progress.empty());
      EXPECT_EQ(cb.progress.back(), std::make_pair(int64_t(size), int64_t(size)));
      // Only the 20 MB payload passes this test; the empty and one-byte files are too small to
      // demand intermediate reports. Pairs sort by their first number, so the count may repeat but
      // must not fall.
      if (size > (1 << 20)) {
        EXPECT_GT(cb.progress.size(), 2u);
        EXPECT_TRUE(std::is_sorted(cb.progress.begin(), cb.progress.end()));
      }
      for (int event : {kNetEventStarted, kNetEventProgress, kNetEventLineReady, kNetEventEnded})
        EXPECT_NE(std::find(cb.events.begin(), cb.events.end(), event), cb.events.end()) << event;
    }
  }
}

// Covers the short and long names of text mode and a lower-case one, each on a channel of its own.
TEST(FtpChannel, TextTransfersFollowEitherSpellingOfTheType) {
  FtpTestServer server;
  for (const char* type : {"A", "ASCII", "ascii"}) {
    SCOPED_TRACE(type);
    ChannelPtr channel = MakeFtp({{"XfrTyp", type}});
    RecordingCallback cb;
    ASSERT_EQ(Connect(*channel, cb, server.address()), 0);
    std::istringstream in("line\n");
    ASSERT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->putFile(in, URI("t.txt"), 0, c); }), 0);
    EXPECT_NE(cb.transcript().find(" > TYPE A"), std::string::npos) << cb.transcript();
    // The server refuses SIZE in text mode: the file is there all the same,
    // and a rename will not take its name.
    bool found = false;
    ASSERT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->exists(URI("t.txt"), found, c); }), 0);
    EXPECT_TRUE(found);
    std::istringstream other("other\n");
    ASSERT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->putFile(other, URI("u.txt"), 0, c); }), 0);
    // Both files exist at this point, so the rename must be refused although the server gives no
    // size for the target.
    EXPECT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->rename(URI("u.txt"), URI("t.txt"), c); }),
              kNetResourceExists);
    // Looks for a word and not the exact content, so the line ends that text mode leaves do not
    // matter.
    EXPECT_EQ(ReadLocal(fs::path(server.root()) / "t.txt").find("other"), std::string::npos);
  }
}

// Two servers publish one folder in different listing formats; the parsed entries must agree with
// each other and with the disk.
TEST(FtpChannel, UnixAndDosListingsGiveTheSameEntries) {
  FtpTestServer unixServer;
  const fs::path root = unixServer.root();
  fs::create_directory(root / "sub folder");
  WriteLocal(root / "index.htm", "0123456789");
  // The space and the '#' check that a name is neither cut at a blank nor read as a URI fragment.
  WriteLocal(root / "my page #2.htm", "abc");
  WriteLocal(root / "empty.txt", "");
  FtpTestServer dosServer(ServerWith("dos", "utf8", "", root.string()));

  using Row = std::tuple<std::string, int, int64_t, int64_t>;
  // The set orders rows by name, so the order in which a server lists its entries has no
  // influence. A folder's size is replaced by 0, because it says nothing about content and need
  // not match between formats.
  auto listing = [](FtpTestServer& server) {
    ChannelPtr channel = MakeFtp({{"DirListUTC", "1"}});
    RecordingCallback cb;
    EXPECT_EQ(Connect(*channel, cb, server.address()), 0);
    std::vector<NetDirEntry> entries;
    EXPECT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->listFolder(URI("/"), entries, 1, c); }), 0);
    std::set<Row> rows;
    for (const NetDirEntry& e : entries)
      rows.emplace(e.name, e.kind, e.kind == kNetItemFolder ? 0 : e.size, e.modified);
    return rows;
  };
  const std::set<Row> unixRows = listing(unixServer);
  EXPECT_EQ(unixRows, listing(dosServer));
  // Times are counted in units of 100 nanoseconds, so a minute is 600,000,000.
  const int64_t minute = 60 * 10000000LL;
  // Moves the file clock's time onto the system clock by subtracting the difference between the
  // two clocks' present readings. The readings are taken moments apart, so the result can be
  // slightly off.
  auto expectedTime = [&](const char* name) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(
            fs::last_write_time(root / name).time_since_epoch() -
            (fs::file_time_type::clock::now().time_since_epoch() - std::chrono::system_clock::now().time_since_epoch()))
            .count();
    // The division drops the seconds, as the listings are compared by the minute: 125 becomes 120.
    // Adding 11,644,473,600 seconds moves the start from 1970 to 1601.
    return (seconds / 60 * 60 + 11644473600LL) * 10000000LL;
  };
  std::set<Row> expected = {
      {"index.htm", kNetItemFile, 10, expectedTime("index.htm")},
      {"my page #2.htm", kNetItemFile, 3, expectedTime("my page #2.htm")},
      {"empty.txt", kNetItemFile, 0, expectedTime("empty.txt")},
      {"sub folder", kNetItemFolder, 0, expectedTime("sub folder")},
  };
  // The loop below stops only at the end of expected, so unequal sizes would run the other
  // iterator past its end.
  ASSERT_EQ(unixRows.size(), expected.size());
  auto a = unixRows.begin();
  for (auto b = expected.begin(); b != expected.end(); ++a, ++b) {
    EXPECT_EQ(std::get<0>(*a), std::get<0>(*b));
    EXPECT_EQ(std::get<1>(*a), std::get<1>(*b));
    EXPECT_EQ(std::get<2>(*a), std::get<2>(*b));
    // A tiny clock error near a full minute can move the expected time into the neighbouring one,
    // hence the tolerance.
    EXPECT_LE(std::abs(std::get<3>(*a) - std::get<3>(*b)), minute) << std::get<0>(*a);
  }
}

// The server advertises a foreign address in its passive reply, so the upload can succeed only if
// the channel connects the data channel to the host it is already talking to.
TEST(FtpChannel, APassiveReplyCannotSendTheDataElsewhere) {
  FtpServerOptions options;
  options.masquerade = "192.0.2.1";  // a documentation address nobody answers on
  FtpTestServer server(options);
  // Keeps a failing run short, since a connection to the advertised address would otherwise hang.
  ChannelPtr channel = MakeFtp({{"TimeOut", "5"}});
  RecordingCallback cb;
  ASSERT_EQ(Connect(*channel, cb, server.address()), 0);
  std::istringstream in("data");
  ASSERT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->putFile(in, URI("f.htm"), 0, c); }), 0) << cb.transcript();
  // Proves that the foreign address really was sent. An EPSV reply carries only a port, and with
  // that the test would pass without testing anything.
  EXPECT_NE(cb.transcript().find("(192,0,2,1,"), std::string::npos) << cb.transcript();
  EXPECT_EQ(ReadLocal(fs::path(server.root()) / "f.htm"), "data");
}

// The channel is not told the server's time zone; it has to work out the offset itself and take it
// off the listed times.
TEST(FtpChannel, MeasuresTheServersListingTimeOffset) {
  FtpServerOptions options;
  // The sign in these zone names is reversed, so "-2" lies east of UTC.
  options.timezone = "Etc/GMT-2";  // two hours ahead of UTC
  FtpTestServer server(options);
  WriteLocal(fs::path(server.root()) / "page.htm", "page");
  ChannelPtr channel = MakeFtp();
  RecordingCallback cb;
  ASSERT_EQ(Connect(*channel, cb, server.address()), 0);
  std::vector<NetDirEntry> entries;
  ASSERT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->listFolder(URI("/"), entries, 1, c); }), 0);
  ASSERT_EQ(entries.size(), 1u);
  // Read after the listing, so the options include the offset that was measured: 2 * 3600 = 7200
  // seconds.
  NetOptions read = channel->getOptions();
  auto diff = std::find_if(read.begin(), read.end(), [](const auto& o) { return o.first == "SrvTimeDiff"; });
  // Must stop here when the option is absent, because the next line dereferences the iterator.
  ASSERT_NE(diff, read.end());
  EXPECT_EQ(diff->second, "7200");
  struct stat st {};
  ASSERT_EQ(::stat((fs::path(server.root()) / "page.htm").c_str(), &st), 0);
  // A file changed at 12:34:56 UTC is listed as 14:34; taking off 7,200 seconds gives 12:34:00.
  // The expected value drops the seconds in the same way.
  EXPECT_EQ(entries[0].modified, (st.st_mtime / 60 * 60 + 11644473600LL) * 10000000LL);
}

// Names are UTF-8 on the caller's side and ISO-8859-1 on the wire: the two bytes C3 A9 become the
// single byte E9, and come back as two in a listing.
TEST(FtpChannel, KeepsNonAsciiNamesInTheServersCharacterSet) {
  FtpTestServer server(ServerWith("unix", "latin-1", ""));
  ChannelPtr channel = MakeFtp({{"PathnameCharacterSet", "ISO-8859-1"}});
  RecordingCallback cb;
  ASSERT_EQ(Connect(*channel, cb, server.address()), 0);
  EXPECT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->makeFolder(URI("caf\xC3\xA9"), c); }), 0)
      << cb.transcript();
  std::istringstream in("\xC3\xA9t\xC3\xA9");
  // The same folder was created from raw bytes and is addressed here with percent escapes; both
  // spellings must reach one name.
  EXPECT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->putFile(in, URI("caf%C3%A9/%C3%A9.txt"), 0, c); }), 0);
  // The content keeps its UTF-8 bytes: the character set applies to path names and not to file
  // data.
  EXPECT_EQ(ReadLocal(fs::path(server.root()) / "caf\xC3\xA9" / "\xC3\xA9.txt"), "\xC3\xA9t\xC3\xA9");
  std::vector<NetDirEntry> entries;
  EXPECT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->listFolder(URI("caf%C3%A9/"), entries, 1, c); }), 0);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "\xC3\xA9.txt");
  std::ostringstream out;
  EXPECT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->getFile(URI("caf%C3%A9/%C3%A9.txt"), out, c); }), 0);
  EXPECT_EQ(out.str(), "\xC3\xA9t\xC3\xA9");
  // A letter ISO-8859-1 lacks is refused rather than sent mangled.
  EXPECT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->makeFolder(URI("%E2%82%AC"), c); }), kNetBadPathname);
}

// Runs every failing request over one channel in turn, so each case also shows that the failure
// before it left the channel usable.
TEST(FtpChannel, AnswersEachFailureWithItsCode) {
  FtpTestServer server;
  const fs::path root = server.root();
  fs::create_directories(root / "full" / "inner");
  WriteLocal(root / "page.htm", "page");
  WriteLocal(root / "other.htm", "other");
  ChannelPtr channel = MakeFtp();
  RecordingCallback cb;
  ASSERT_EQ(Connect(*channel, cb, server.address()), 0);
  auto run = [&](const std::function<void(NetCallback*)>& start) { return cb.run(*channel, start); };

  std::ostringstream sink;
  std::istringstream source("new");
  bool flag = false;
  int64_t size = 0, created = 0, modified = 0, accessed = 0;
  std::vector<NetDirEntry> entries;
  // Pairs an operation with the code it must end in; the text only labels a failed expectation.
  struct Case {
    const char* what;
    std::function<void(NetCallback*)> start;
    int code;
  };
  // The lambdas capture the locals above by reference, so those must outlive the loop. The last
  // row decodes to a name with CR and LF followed by a DELE command; sent as it stands, it would
  // become a second command that deletes page.htm.
  const Case cases[] = {
      {"get missing", [&](NetCallback* c) { channel->getFile(URI("nope.htm"), sink, c); }, kNetResourceDoesntExist},
      {"exclusive put", [&](NetCallback* c) { channel->putFile(source, URI("page.htm"), kNetPutExclusive, c); },
       kNetResourceExists},
      {"put into missing folder", [&](NetCallback* c) { channel->putFile(source, URI("no/x.htm"), 0, c); },
       kNetResourceDoesntExist},
      {"size of missing", [&](NetCallback* c) { channel->getFileSize(URI("nope"), size, c); }, kNetResourceDoesntExist},
      {"size of folder", [&](NetCallback* c) { channel->getFileSize(URI("full"), size, c); }, kNetNotFile},
      {"is folder of missing", [&](NetCallback* c) { channel->isFolder(URI("nope"), flag, c); },
       kNetResourceDoesntExist},
      {"rename onto existing", [&](NetCallback* c) { channel->rename(URI("page.htm"), URI("other.htm"), c); },
       kNetResourceExists},
      {"rename missing", [&](NetCallback* c) { channel->rename(URI("nope"), URI("nope2"), c); },
       kNetResourceDoesntExist},
      {"delete missing", [&](NetCallback* c) { channel->deleteFile(URI("nope"), c); }, kNetResourceDoesntExist},
      {"delete folder", [&](NetCallback* c) { channel->deleteFile(URI("full"), c); }, kNetNotFile},
      {"make existing folder", [&](NetCallback* c) { channel->makeFolder(URI("full"), c); }, kNetResourceExists},
      {"make folder in missing", [&](NetCallback* c) { channel->makeFolder(URI("no/sub"), c); },
       kNetResourceDoesntExist},
      {"remove full folder", [&](NetCallback* c) { channel->removeFolder(URI("full"), c); }, kNetNotEmpty},
      {"remove file as folder", [&](NetCallback* c) { channel->removeFolder(URI("page.htm"), c); }, kNetNotDirectory},
      {"change to file", [&](NetCallback* c) { channel->changeFolder(URI("page.htm"), c); }, kNetNotDirectory},
      {"list missing", [&](NetCallback* c) { channel->listFolder(URI("nope/"), entries, 1, c); },
       kNetResourceDoesntExist},
      {"times of missing", [&](NetCallback* c) { channel->getFileTimes(URI("nope"), created, modified, accessed, c); },
       kNetResourceDoesntExist},
      {"another server", [&](NetCallback* c) { channel->deleteFile(URI("ftp://elsewhere.example/page.htm"), c); },
       kNetBadParameters},
      {"climb above root", [&](NetCallback* c) { channel->deleteFile(URI("../../x"), c); }, kNetBadPathname},
      {"line break in a name", [&](NetCallback* c) { channel->deleteFile(URI("a%0D%0ADELE%20page.htm"), c); },
       kNetBadPathname},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.start), c.code) << c.what << "\n" << cb.transcript();
  // The refused put, rename and line-break name were all aimed at this file or could have removed
  // it. The missing folder must not have been created on the way either.
  EXPECT_EQ(ReadLocal(root / "page.htm"), "page");
  EXPECT_FALSE(fs::exists(root / "no"));
}

// The steps build on each other: each one uses the names and the working folder that the steps
// before it left, so they cannot be reordered freely.
TEST(FtpChannel, ManagesItemsAndFolders) {
  FtpTestServer server;
  const fs::path root = server.root();
  WriteLocal(root / "page.htm", "page");
  ChannelPtr channel = MakeFtp();
  RecordingCallback cb;
  ASSERT_EQ(Connect(*channel, cb, server.address()), 0);
  auto ok = [&](const std::function<void(NetCallback*)>& start) {
    EXPECT_EQ(cb.run(*channel, start), 0) << cb.transcript();
  };
  ok([&](NetCallback* c) { channel->makeFolder(URI("site"), c); });
  ok([&](NetCallback* c) { channel->changeFolder(URI("site"), c); });
  EXPECT_EQ(channel->getWorkingFolder().GetPath(), "/site/");
  // The source is absolute and the target relative, so the copy lands in the new working folder
  // /site/.
  ok([&](NetCallback* c) { channel->copy(URI("/page.htm"), URI("copy.htm"), c); });
  EXPECT_EQ(ReadLocal(root / "site" / "copy.htm"), "page");
  ok([&](NetCallback* c) { channel->rename(URI("copy.htm"), URI("/moved.htm"), c); });
  EXPECT_TRUE(fs::exists(root / "moved.htm"));
  EXPECT_FALSE(fs::exists(root / "site" / "copy.htm"));
  // Options can change on a connected channel. With this style the rename command carries the name
  // without its leading slash, as the transcript check shows.
  channel->setOptions({{"RenameStyle", "1"}});
  ok([&](NetCallback* c) { channel->rename(URI("/moved.htm"), URI("/renamed.htm"), c); });
  EXPECT_NE(cb.transcript().find(" > RNFR moved.htm"), std::string::npos) << cb.transcript();
  // Puts the old name back, since the steps below address /moved.htm.
  ok([&](NetCallback* c) { channel->rename(URI("/renamed.htm"), URI("/moved.htm"), c); });
  // 420 is octal 644: 6 * 64 + 4 * 8 + 4, which is read and write for the owner and read for the
  // others.
  ok([&](NetCallback* c) { channel->setPermissions(URI("/moved.htm"), 420, c); });
  EXPECT_EQ(fs::status(root / "moved.htm").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  // Each flag starts at the opposite of the expected answer, so an operation that never sets it
  // fails the test.
  bool folder = false, found = true;
  ok([&](NetCallback* c) { channel->isFolder(URI("/site"), folder, c); });
  EXPECT_TRUE(folder);
  int64_t size = 0, created = 1, modified = 0, accessed = 1;
  ok([&](NetCallback* c) { channel->getFileSize(URI("/moved.htm"), size, c); });
  EXPECT_EQ(size, 4);
  ok([&](NetCallback* c) { channel->getFileTimes(URI("/moved.htm"), created, modified, accessed, c); });
  struct stat st {};
  ASSERT_EQ(::stat((root / "moved.htm").c_str(), &st), 0);
  // Exact to the second, unlike the times taken from a listing, which are compared without their
  // seconds.
  EXPECT_EQ(modified, (st.st_mtime + 11644473600LL) * 10000000LL);
  ok([&](NetCallback* c) { channel->deleteFile(URI("/moved.htm"), c); });
  ok([&](NetCallback* c) { channel->exists(URI("/moved.htm"), found, c); });
  EXPECT_FALSE(found);
  // Leaves the folder before removing it, so that "site" resolves from the root. It is empty by
  // now, because the copy was renamed out of it.
  ok([&](NetCallback* c) { channel->changeFolder(URI(".."), c); });
  ok([&](NetCallback* c) { channel->removeFolder(URI("site"), c); });
  EXPECT_FALSE(fs::exists(root / "site"));
  ok([&](NetCallback* c) { channel->disconnect(c); });
  // After an explicit disconnect the channel stays closed and does not log in again by itself.
  EXPECT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->exists(URI("/page.htm"), found, c); }), kNetChannelClosed);
}

// The server never answers RETR, so the download hangs until a second thread aborts it.
TEST(FtpChannel, AnAbortEndsTheOperationWithinASecond) {
  FtpTestServer server(ServerWith("unix", "utf8", "RETR"));
  WriteLocal(fs::path(server.root()) / "page.htm", "page");
  ChannelPtr channel = MakeFtp();
  RecordingCallback cb;
  ASSERT_EQ(Connect(*channel, cb, server.address()), 0);
  std::ostringstream out;
  int code = -1;
  Clock::duration afterAbort{};
  // The half second gives the main thread time to start the download; aborting earlier would find
  // nothing to abort.
  std::thread aborter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // One operation at a time: a second one is refused while the first runs.
    bool found = false;
    try {
      channel->exists(URI("page.htm"), found, nullptr);
      // ADD_FAILURE carries on, whereas FAIL would leave the lambda before the abort and keep the
      // main thread waiting.
      ADD_FAILURE() << "a second operation started";
    } catch (const VerIRException& e) {
      EXPECT_EQ(e.code(), kNetOperationPending);
    }
    // Measured from just before the abort until the callback has seen the end of the operation.
    const auto start = Clock::now();
    channel->abortOperation();
    cb.waitForEnd();
    afterAbort = Clock::now() - start;
  });
  code = cb.run(*channel, [&](NetCallback* c) { channel->getFile(URI("page.htm"), out, c); });
  // The join comes before afterAbort is read, so the two threads do not race on it.
  aborter.join();
  EXPECT_EQ(code, kNetCancelled);
  EXPECT_LT(afterAbort, std::chrono::seconds(1));
  // The next operation logs in afresh.
  bool found = false;
  // Looking for a file does not download it, so the stalled RETR does not get in the way here.
  EXPECT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->exists(URI("page.htm"), found, c); }), 0);
  EXPECT_TRUE(found);
}

// In each case one limit is 1 second and the other limits given are 30, so ending within 4 seconds
// shows that the short one took effect.
TEST(FtpChannel, AStallingServerTimesOutByTheOptions) {
  struct Case {
    const char* stall;
    NetOptions options;
  };
  const Case cases[] = {
      {"greeting", {{"CnTOut", "1"}, {"TimeOut", "30"}}},
      {"SIZE", {{"CnTOut", "30"}, {"TimeOut", "1"}}},
      {"SIZE", {{"CnTOut", "30"}, {"TimeOut", "30"}, {"OpTOut", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stall);
    FtpTestServer server(ServerWith("unix", "utf8", c.stall));
    WriteLocal(fs::path(server.root()) / "page.htm", "page");
    ChannelPtr channel = MakeFtp(c.options);
    RecordingCallback cb;
    const auto start = Clock::now();
    int code = Connect(*channel, cb, server.address());
    // A stalled greeting already fails the connect and its code is kept; a stalled SIZE lets the
    // connect pass and fails in this second step.
    if (code == 0) {
      int64_t size = 0;
      code = cb.run(*channel, [&](NetCallback* cbk) { channel->getFileSize(URI("page.htm"), size, cbk); });
    }
    EXPECT_EQ(code, kNetTimedOut);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
  }
}

// At 100 KB a second, 600 KB take several seconds, longer than any of the three limits. The limits
// must therefore measure silence and not the length of the whole operation.
TEST(FtpChannel, ASlowButSteadyTransferOutlastsEveryTimeOut) {
  FtpServerOptions options;
  options.throttle = 100 * 1024;
  FtpTestServer server(options);
  const std::string data = Pattern(600 * 1024);
  WriteLocal(fs::path(server.root()) / "big.bin", data);
  // The server sends a second's worth at once, then pauses up to 2 s.
  ChannelPtr channel = MakeFtp({{"CnTOut", "3"}, {"TimeOut", "3"}, {"OpTOut", "3"}});
  RecordingCallback cb;
  ASSERT_EQ(Connect(*channel, cb, server.address()), 0) << cb.transcript();
  const auto start = Clock::now();
  std::ostringstream out;
  EXPECT_EQ(cb.run(*channel, [&](NetCallback* c) { channel->getFile(URI("big.bin"), out, c); }), 0) << cb.transcript();
  // Without this check a server that failed to slow down would let the test pass without
  // outlasting anything.
  EXPECT_GT(Clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(out.str(), data);
}

// The refused password must not appear in the transcript either, so a failed login can be logged.
TEST(FtpChannel, ABadLoginFailsWithTheLoginCode) {
  FtpTestServer server;
  ChannelPtr channel = MakeFtp();
  RecordingCallback cb;
  EXPECT_EQ(Connect(*channel, cb, server.address("/", "wrong-pw")), kNetLoginFailed);
  EXPECT_EQ(cb.transcript().find("wrong-pw"), std::string::npos);
}

// With no callback to report to, the failure must leave the call as an exception that carries the
// same code.
TEST(FtpChannel, WithoutACallbackAnOperationRaisesDirectly) {
  FtpTestServer server;
  ChannelPtr channel = MakeFtp();
  channel->connect(URI(server.address()), nullptr);
  std::ostringstream out;
  try {
    channel->getFile(URI("missing"), out, nullptr);
    // Reached only if getFile returns normally.
    FAIL() << "no failure raised";
  } catch (const VerIRException& e) {
    EXPECT_EQ(e.code(), kNetResourceDoesntExist);
  }
}

// Two channels, each with its own login, race through the same names, so checking for a file and
// creating it must act as one step across connections.
TEST(FtpChannel, OfTwoWritersCreatingOneFileExactlyOneSucceeds) {
  FtpTestServer server;
  ChannelPtr mine = MakeFtp();
  ChannelPtr theirs = MakeFtp();
  mine->connect(URI(server.address()), nullptr);
  theirs->connect(URI(server.address()), nullptr);
  constexpr int kFiles = 25;
  // Each thread counts into its own variable, which is read only after the join. The loser of a
  // name must get kNetResourceExists; another code counts as a failure.
  const auto create = [](NetChannel* channel, const char* text, int& won) {
    for (int i = 0; i < kFiles; ++i) {
      std::istringstream in(text);
      try {
        channel->putFile(in, URI("race" + std::to_string(i) + ".LCK"), kNetPutExclusive, nullptr);
        ++won;
      } catch (const VerIRException& e) {
        EXPECT_EQ(e.code(), kNetResourceExists);
      }
    }
  };
  int mineWon = 0, theirsWon = 0;
  std::thread other([&] { create(theirs.get(), "Bob", theirsWon); });
  create(mine.get(), "Ann", mineWon);
  other.join();
  // Each writer tries each name once. If both won one name and the other 24 had a single winner,
  // the sum would be 26.
  EXPECT_EQ(mineWon + theirsWon, kFiles);
  for (int i = 0; i < kFiles; ++i) {
    std::ifstream in(server.root() + "/race" + std::to_string(i) + ".LCK");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // A file that was never written reads as empty text and fails here, as does one that mixes the
    // two writers' bytes.
    EXPECT_TRUE(text == "Ann" || text == "Bob") << text;
  }
  // The exclusive put must clean up after winners and losers alike, so nothing but the .LCK files
  // may remain in the root.
  for (const auto& entry : fs::directory_iterator(server.root()))
    EXPECT_EQ(entry.path().extension(), ".LCK") << "a guard folder was left: " << entry.path();
}

}  // namespace
}  // namespace QVVerIR
