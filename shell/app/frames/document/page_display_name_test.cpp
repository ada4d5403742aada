// The page name a frame shows: a draft file's primary title, a non-page
// file's decoded name, otherwise the address.
#include "shell/app/frames/document/page_display_name.h"

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"
#include "shell/app/frames/status/draft_metadata.h"

namespace {

// A metadata source with one message of one version, whose page file is primary and whose picture
// is not. Looking up either address must therefore end at About us, not at Logo.
class OneDraft : public DraftMetadataSource {
 public:
  OneDraft() {
    DraftVersionView version;
    version.files = {DraftFileView{u"http://site/drafts/about_wip.htm", u"http://site/about.htm", u"About us", true},
                     DraftFileView{u"http://site/drafts/logo_wip.png", u"http://site/logo.png", u"Logo", false}};
    message_.versions.push_back(version);
  }
  // The list points at the member, so it is good only while this object lives.
  std::vector<const DraftMetadataView*> AllMessages() override { return {&message_}; }

 private:
  DraftMetadataView message_;
};

TEST(PageDisplayName, DraftTitleFileNameOrAddress) {
  OneDraft drafts;
  // Only htm counts as editable here, in any letter case, so index.HTM keeps its whole address.
  auto editable = [](const CString& extension) { return extension.CompareNoCase(u"htm") == 0; };
  const struct {
    const char16_t* address;
    const char16_t* shown;
  } cases[] = {
      {u"http://site/drafts/about_wip.htm", u"About us"},
      {u"http://site/drafts/logo_wip.png", u"About us"},  // a draft file of the page: its primary title
      {u"http://site/docs/annual%20report.pdf", u"annual report.pdf"},
      {u"http://site/docs/caf%C3%A9.png?size=2#top", u"caf\u00e9.png"},
      {u"http://site/index.HTM", u"http://site/index.HTM"},
      {u"http://site/folder/", u"http://site/folder/"},
      {u"/home/user/site/page", u"/home/user/site/page"},
      {u"", u""},
  };
  // The first two rows are settled by the metadata before an extension is looked at. The address
  // ending in folder/ has an empty last component and the one ending in page has no dot, so both
  // come back unchanged.
  for (const auto& c : cases)
    EXPECT_EQ(PageDisplayName(c.address, drafts, editable), CString(c.shown))
        << pl::ToUtf8(std::u16string_view(c.address));
}

}  // namespace
