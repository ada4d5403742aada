// Every picture the shipped configuration, its pages and the resource
// scripts name is shipped, and the pictures the dialogs and the program's
// pages show are drawn rather than the grey placeholder square.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/config/config_test_fixture.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "platform/image/bmp_reader.h"
#include "workflow/workspace/pages/drafts_page.h"
#include "workflow/workspace/pages/template_items.h"
#include "workflow/workspace/pages/welcome_page.h"

namespace {

namespace fs = std::filesystem;

// The first group takes the quoted value of src, background or href, the second the address in a
// style sheet's url(), quoted or not. A match fills just one of them.
const std::regex kNamedFile(R"re((?:src|background|href)\s*=\s*["']([^"']+)["']|url\(\s*["']?([^"')]+)["']?\s*\))re",
                            std::regex::icase);
// An href names pages too; the ending keeps only pictures and style sheets.
const std::regex kPictureOrSheet(R"re(\.(png|gif|jpe?g|bmp|ico|css)$)re", std::regex::icase);
// Group 1 is the picture number and group 3 the file. The kind must be in upper case and directly
// followed by the quoted name.
const std::regex kResourceFile(R"re(^\s*(\w+)\s+(BITMAP|ICON|CURSOR)\s+"([^"]+)")re");

// The files a page or style sheet names that must lie beside it: pictures
// and style sheets given by a plain relative address.
std::vector<std::string> NamedFiles(const std::string& text) {
  std::vector<std::string> named;
  for (std::sregex_iterator at(text.begin(), text.end(), kNamedFile), end; at != end; ++at) {
    std::string address = (*at)[1].matched ? (*at)[1].str() : (*at)[2].str();
    // The query or fragment goes first, since the ending is tested at the very end of the address;
    // with neither present, the whole address stays.
    address = address.substr(0, address.find_first_of("?#"));
    // A template field or an address joined together in script is not a file name yet. Fields are
    // covered by the tests that fill the template first.
    const bool filledIn = address.find("@@(") != std::string::npos || address.find('+') != std::string::npos;
    // A scheme such as "http:" or "data:", or a leading slash, means the address does not start
    // from the page's own folder.
    const bool absolute = std::regex_search(address, std::regex("^[A-Za-z][A-Za-z0-9+.-]*:|^/"));
    if (!filledIn && !absolute && std::regex_search(address, kPictureOrSheet)) named.push_back(address);
  }
  return named;
}

// Names are resolved against the folder of the file that gives them; the last argument serves only
// the message.
std::vector<std::string> MissingBeside(const fs::path& folder, const std::string& text, const std::string& where) {
  std::vector<std::string> missing;
  for (const std::string& name : NamedFiles(text)) {
    if (!fs::is_regular_file(folder / name)) missing.push_back(where + " names " + name);
  }
  return missing;
}

TEST(LookRoadPictures, EveryPictureThePagesOfTheConfigurationNameIsShipped) {
  const fs::path config = pl::SourceConfigDir();
  const std::set<std::string> pageKinds{".htm", ".html", ".tlt", ".css", ".xml"};
  std::vector<std::string> missing;
  size_t named = 0;
  for (const auto& entry : fs::recursive_directory_iterator(config)) {
    // Style sheets and XML files are read too, as they name pictures of their own. The extension
    // is compared with its letter case.
    if (!entry.is_regular_file() || !pageKinds.count(entry.path().extension().string())) continue;
    const std::string text = pl::ReadFileBytes(entry.path().string());
    named += NamedFiles(text).size();
    const auto found = MissingBeside(entry.path().parent_path(), text, fs::relative(entry.path(), config).string());
    missing.insert(missing.end(), found.begin(), found.end());
  }
  // If the pattern stopped matching, nothing would be missing either and the test would pass
  // without checking a single file.
  EXPECT_GT(named, 0u) << "the walk found no picture at all";
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST(LookRoadPictures, EveryInsertBarObjectHasItsButtonPicture) {
  const fs::path objects = fs::path(pl::SourceConfigDir()) / "Objects";
  const std::string bar = pl::ReadFileBytes((objects / "insertbar.xml").string());
  // The search stays inside one button tag, and the word boundary keeps out an attribute whose
  // name merely ends in these letters, such as "profile".
  const std::regex file(R"re(<button\b[^>]*\bfile="([^"]+)")re");
  std::vector<std::string> missing;
  size_t buttons = 0;
  for (std::sregex_iterator at(bar.begin(), bar.end(), file), end; at != end; ++at, ++buttons) {
    const fs::path object = objects / (*at)[1].str();
    // The bar names the object's file, and its picture has the same path with another ending; one
    // of the two kinds is enough. The path is copied each time because replace_extension changes
    // it in place.
    if (!fs::exists(fs::path(object).replace_extension(".png")) &&
        !fs::exists(fs::path(object).replace_extension(".gif")))
      missing.push_back((*at)[1].str());
  }
  EXPECT_GT(buttons, 0u);
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// Fills the shipped templates with items before looking for names, because a picture given by a
// field is known only then.
class LookRoadProgramPages : public ConfigurationTest {
 protected:
  static std::string Filled(const char* folder, const char* page, const CString& items) {
    const std::string shipped = pl::ReadFileBytes(pl::SourceConfigDir() + "/Content/" + folder + "/" + page);
    return pl::ToUtf8(FillTemplate(CString(pl::FromUtf8(shipped)), items).View());
  }
  static std::vector<std::string> Missing(const char* folder, const std::string& page) {
    return MissingBeside(fs::path(pl::SourceConfigDir()) / "Content" / folder, page, folder);
  }
};

TEST_F(LookRoadProgramPages, ThePicturesAndStyleSheetTheWelcomePageShowsAreShipped) {
  const std::string page = Filled("CZWelcome", "welcome.tlt", WelcomePageItems({}, {}, true, false));
  // The count guards the check after it, since a page that names nothing has nothing missing. It
  // has to change along with the pictures and style sheets the template shows.
  ASSERT_EQ(NamedFiles(page).size(), 2u) << page;
  EXPECT_TRUE(Missing("CZWelcome", page).empty()) << ::testing::PrintToString(Missing("CZWelcome", page));
}

TEST_F(LookRoadProgramPages, TheIconsOfEveryKindOfDraftAreShipped) {
  SentDraft published;
  published.kind = SentDraft::kPublished;
  SentDraft cancelled;
  cancelled.kind = SentDraft::kCancelled;
  SentDraft inTransit;
  inTransit.tracked = true;
  inTransit.recipients = {u"Dee"};
  // Copied once the tracking and the recipient are set, so the two drafts differ only in their
  // state.
  SentDraft beingEdited = inTransit;
  beingEdited.state = 1;
  // Two own drafts that differ in their flag, one entry in the second list and four sent drafts
  // are there to bring out the different icons; the count below tells whether they do.
  const CString items = DraftsPageItems(
      {{u"http://shop.test/e.htm", u"E", false}, {u"http://shop.test/f.htm", u"F", true}},
      {{-1, u"http://shop.test/g.htm", u"G", u"Gus", 0}}, {published, cancelled, inTransit, beingEdited});
  const std::string page = Filled("DraftConsole", "drafts.tlt", items);
  // A set, because several rows may show the same icon and the count is of different files.
  std::set<std::string> icons;
  for (const std::string& name : NamedFiles(page)) icons.insert(name);
  EXPECT_EQ(icons.size(), 7u) << page;
  EXPECT_TRUE(Missing("DraftConsole", page).empty()) << ::testing::PrintToString(Missing("DraftConsole", page));
}

// The files the resource scripts name by picture number, relative to the
// scripts' folder.
std::map<std::string, std::string> ResourcePictures() {
  std::map<std::string, std::string> pictures;
  for (const auto& entry : fs::directory_iterator(pl::SourceFile("resources"))) {
    if (entry.path().extension() != ".rc") continue;
    std::istringstream script(pl::ReadFileBytes(entry.path().string()));
    std::smatch found;
    for (std::string line; std::getline(script, line);) {
      // The match points into the line, so both parts are copied out before the next line
      // overwrites it. A number that comes up again takes the later file.
      if (std::regex_search(line, found, kResourceFile)) pictures[found[1].str()] = found[3].str();
    }
  }
  return pictures;
}

TEST(LookRoadPictures, EveryFileTheResourceScriptsNameIsShipped) {
  const fs::path resources = pl::SourceFile("resources");
  const auto pictures = ResourcePictures();
  std::vector<std::string> missing;
  for (const auto& [number, file] : pictures) {
    if (!fs::is_regular_file(resources / file)) missing.push_back(number + " names " + file);
  }
  // Far fewer entries would mean that the pattern no longer fits the scripts, and an empty list of
  // missing files would then prove little.
  EXPECT_GT(pictures.size(), 100u);
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// The place serves only the messages; the numbers are text because they are looked up as the
// scripts write them.
struct ShownPicture {
  const char* where;
  std::vector<const char*> numbers;
};

TEST(LookRoadPictures, ThePicturesTheDialogsShowAreDrawnNotTheGreySquare) {
  const ShownPicture shown[] = {
      {"the connection wizard's banners", {"874", "900"}},
      {"the key import dialog's banner", {"945"}},
      {"the remote folder chooser's buttons and folder", {"1087", "1086", "901", "1078"}},
      {"the link dialog's mode buttons", {"891", "892", "893", "894", "895", "125", "126"}},
      {"the image dialog's alignment preview", {"982", "983", "984", "985", "996", "1013"}},
      {"the table and cell dialogs' alignment previews",
       {"1088", "1089", "1090", "998", "986", "987", "988", "989", "990", "991", "992", "993", "994", "995"}},
  };
  const fs::path resources = pl::SourceFile("resources");
  const std::string placeholder = pl::ReadFileBytes((resources / "images/placeholder.bmp").string());
  // An empty placeholder would differ from any real picture, and the comparison below would then
  // always pass.
  ASSERT_FALSE(placeholder.empty());
  const auto pictures = ResourcePictures();
  for (const ShownPicture& place : shown) {
    for (const char* number : place.numbers) {
      const auto picture = pictures.find(number);
      // This has to stop the test, since the following lines read through the iterator.
      ASSERT_NE(picture, pictures.end()) << place.where << ": no picture " << number;
      const std::string bytes = pl::ReadFileBytes((resources / picture->second).string());
      // The checks below do not stop the test, so the size is read and the image released even
      // after a failed load; zeroing gives the descriptor defined values until it is filled.
      ImageDescriptor image{};
      EXPECT_EQ(LoadBMP((resources / picture->second).string(), &image), 0) << place.where << ": " << picture->second;
      EXPECT_GT(ImageWidth(image) * ImageHeight(image), 0) << place.where << ": " << picture->second;
      FreeImage(&image);
      // Compared as a plain condition, because EXPECT_NE would print the bytes of both files when
      // it fails.
      EXPECT_TRUE(bytes != placeholder) << place.where << ": " << number << " is the placeholder square";
    }
  }
}

}  // namespace
