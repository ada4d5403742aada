// Following the selected link on real pages in real frames: anchors of the
// page itself are selected, other schemes and missing files are refused with
// their message, and a local page opens with its anchor selected there.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/commands/object_command_services.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/view_test_window.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/res/resource_library.h"
#include "platform/win/system/message_box.h"

namespace {

// The tests write a small page, open it in a real window, select its link and call
// FollowSelectedLink, then check the returned number, the paths handed to openLinkedFile and the
// message texts. The fixture puts its own functions in place of the file opener, the active view
// lookup and the message box, so a test sees what following a link asked for. The two service
// lambdas capture nothing and reach the fixture's record through the file-level pointer, which is
// set only while a fixture exists.
struct FollowRecord {
  std::vector<std::string> opened;
  CorvelView* active = nullptr;
};
FollowRecord* followRecord = nullptr;

::Run* FirstLinkNamed(::Run* run, int attribute, std::u16string_view value) {
  // A null run gives an empty loop and so null. The walk goes depth first in document order and
  // tests only descendants, not the run it was given.
  for (::Run* child = run ? run->FirstChildRaw() : nullptr; child; child = child->NextRaw()) {
    if (child->IsTagged() && child->tag == TAG_A) {
      const char16_t* text = child->GetAttribute(attribute, nullptr, false);
      // An anchor without the attribute is passed over by the null check, so searching for an
      // empty HREF does not stop at the page's first anchor, which has only a NAME.
      if (text && std::u16string_view(text) == value) return child;
    }
    if (::Run* found = FirstLinkNamed(child, attribute, value)) return found;
  }
  return nullptr;
}

// The expected text comes from the string table, so the tests pin down the message number and its
// subject, not the wording.
std::string FormattedText(int id, const std::string& subject) {
  CString text(LookupNumberedString(id));
  text.Replace(u"%1", CString(pl::FromUtf8(subject)));
  return pl::ToUtf8(text.View());
}

class FollowLinkTest : public ViewWindowTest {
 protected:
  FollowLinkTest() {
    before_ = AfxGetResourceHandle();
    const std::string resources = std::string(pl::SourceDir()) + "/resources";
    AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromUtf8(resources).c_str()));
    followRecord = &record_;
    GetObjectCommandServices().openLinkedFile = [](const CString& path) {
      followRecord->opened.push_back(pl::ToUtf8(path.View()));
      return 1;
    };
    GetFoundationNeighbourServices().getActiveCorvelView = [] { return followRecord->active; };
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      boxes_.push_back(pl::ToUtf8(request.text));
      return IDOK;
    });
  }
  ~FollowLinkTest() override {
    // Pages close while the hooks and the record still stand, so a call made during closing still
    // finds them.
    CloseAll();
    pl::SetMessageBoxHook(nullptr);
    GetObjectCommandServices().openLinkedFile = nullptr;
    GetFoundationNeighbourServices().getActiveCorvelView = nullptr;
    // Cleared after the services, because their lambdas use this pointer without a null check.
    followRecord = nullptr;
    AfxSetResourceHandle(before_);
  }

  // The link page opened with the link of that HREF selected.
  CorvelView* OpenWithLinkSelected(const std::string& href) {
    // The HREF goes into the markup unescaped, so it must not contain a double quote.
    WritePage("links.html", "<html><head><title>l</title></head><body><p><a name=\"top\">Top</a> <a href=\"" + href +
                                "\">the link</a></p><p>text</p><p><a name=\"end\">End</a></p></body></html>");
    CorvelView* view = Open("links.html");
    ::Run* link = view ? FirstLinkNamed(doc_->GetBodyRun(), ATTR_HREF, pl::FromUtf8(href)) : nullptr;
    // Null stands for a page that did not open, a link not found or a refused selection, which is
    // why each test asserts on the view first.
    if (!link) return nullptr;
    RunRange range;
    range.SetRunSpan(link, link);
    return view->SelectRunRange(range) ? view : nullptr;
  }

  // A file of the site as the program writes paths.
  std::string ProgramPath(const std::string& name) const {
    std::string path = SitePath(name);
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }

  FollowRecord record_;
  std::vector<std::string> boxes_;
  HINSTANCE before_ = nullptr;
};

TEST_F(FollowLinkTest, ALinkToAnAnchorOfThePageSelectsItAndOpensNothing) {
  for (const std::string href : {"#end", "##end"}) {
    SCOPED_TRACE(href);
    CorvelView* view = OpenWithLinkSelected(href);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetViewSelection()->FollowSelectedLink(view), 1);
    ::Run* anchor = FirstLinkNamed(doc_->GetBodyRun(), ATTR_NAME, u"end");
    ASSERT_NE(anchor, nullptr);
    EXPECT_TRUE(view->GetSelectionRange()->ContainsRun(anchor));
    EXPECT_TRUE(record_.opened.empty());
    EXPECT_TRUE(boxes_.empty());
    // The next pass writes and opens links.html again, so this one is closed first.
    CloseAll();
  }
}

TEST_F(FollowLinkTest, UnusableLinksAreRefusedWithTheirMessage) {
  struct RefusedCase {
    std::string href;
    int text;
    std::string subject;  // relative to the site for local files
    bool local;
  };
  const RefusedCase cases[] = {
      {"http://www.example.com/bread.html", 9224, "http://www.example.com/bread.html", false},
      {"mailto:baker@example.com", 9224, "mailto:baker@example.com", false},
      {"miss%20ing.html", 9223, "miss ing.html", true},
      {"images", 9223, "images", true},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.href);
    // One fixture serves all the cases, so boxes from the case before would spoil the count of
    // one.
    boxes_.clear();
    CorvelView* view = OpenWithLinkSelected(c.href);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetViewSelection()->FollowSelectedLink(view), 0);
    ASSERT_EQ(boxes_.size(), 1U);
    // For "miss%20ing.html" the message must name the site path of "miss ing.html" with
    // backslashes: the escape is decoded and the path made absolute. Other schemes are quoted as
    // written in the link.
    EXPECT_EQ(boxes_[0], FormattedText(c.text, c.local ? ProgramPath(c.subject) : c.subject));
    EXPECT_TRUE(record_.opened.empty());
    CloseAll();
  }
}

TEST_F(FollowLinkTest, ALocalPageOpensAndItsAnchorIsSelectedInTheNewView) {
  CorvelView* view = OpenWithLinkSelected("about.html#team");
  ASSERT_NE(view, nullptr);
  CorvelDoc* links = doc_;
  // The replaced opener only records its path, so the target page is opened beforehand and handed
  // out as the active view, as if following the link had opened it.
  record_.active = Open("about.html");
  ASSERT_NE(record_.active, nullptr);
  EXPECT_EQ(view->GetViewSelection()->FollowSelectedLink(view), 1);
  // The recorded path ends at the file name; "#team" is not part of it.
  EXPECT_EQ(record_.opened, std::vector<std::string>{ProgramPath("about.html")});
  ::Run* team = FirstLinkNamed(doc_->GetBodyRun(), ATTR_NAME, u"team");
  ASSERT_NE(team, nullptr);
  EXPECT_TRUE(record_.active->GetSelectionRange()->ContainsRun(team));
  EXPECT_NE(doc_, links);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(FollowLinkTest, AnEmptyLinkDoesNothing) {
  CorvelView* view = OpenWithLinkSelected("");
  ASSERT_NE(view, nullptr);
  // Same answer as a refused link, but with no message.
  EXPECT_EQ(view->GetViewSelection()->FollowSelectedLink(view), 0);
  EXPECT_TRUE(record_.opened.empty());
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
