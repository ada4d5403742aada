/*
 * Checks the image property code against a site that exists only in memory and against a small
 * page opened from a scratch folder. The first test runs a table of addresses through
 * MakeImageSrcRelative and compares the answer, the rewritten address and the copy requested from
 * TestSite. The second applies a filled ImagePropertyValues to a parsed IMG, then reads the
 * attributes back and looks at the undo history.
 */
#include "engine/layout/objects/image_properties.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/history/edit_history.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

// The page lies in /site/docs/ and the root is /site, so "../img/a.gif" means /site/img/a.gif.
// CopyItem only notes the request; it does not add the item to local.
class TestSite : public ImageSiteServices {
 public:
  bool GetPageAddress(CString* out) override {
    *out = u"http://www.example.com/site/docs/page.html";
    return true;
  }
  bool GetSiteRoot(const CString& address, CString* root) override {
    *root = u"http://www.example.com/site";
    return address.Find(u"http://www.example.com/site/") == 0;
  }
  // Only location 2 is ever answered with true, so an item counts as present just when a test put
  // it into local.
  bool ItemExists(const CString& address, int location) override { return location == 2 && local.count(address) > 0; }
  bool CopyItem(const CString& address) override {
    copied.push_back(address);
    return true;
  }
  std::set<CString> local;
  std::vector<CString> copied;
};

TEST(ImageProperties, LiveImagesAreCopiedAndStayInsideTheSite) {
  TestSite site;
  site.local.insert(u"http://www.example.com/site/img/here.gif");
  struct Case {
    const char16_t* src;
    bool accepted;
    const char16_t* out;
    const char16_t* copied;
  };
  // "/img/b.gif" starts at the site root, not at the host, and so becomes /site/img/b.gif.
  // "../../other/x.gif" stays on the host but climbs to /other/, above the root, and is refused.
  // here.gif is already local, so it is accepted without a copy.
  const Case cases[] = {
      {u"../img/a.gif", true, u"../img/a.gif", u"http://www.example.com/site/img/a.gif"},
      {u"/img/b.gif", true, u"../img/b.gif", u"http://www.example.com/site/img/b.gif"},  // from the site root
      {u"../img/here.gif", true, u"../img/here.gif", nullptr},
      {u"../../../etc/passwd", false, u"../../../etc/passwd", nullptr},
      {u"../../other/x.gif", false, u"../../other/x.gif", nullptr},
      {u"http://elsewhere.example/x.gif", false, u"http://elsewhere.example/x.gif", nullptr},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that the size check below counts this case's copy alone.
    site.copied.clear();
    CString out;
    const int at = static_cast<int>(&c - cases);
    EXPECT_EQ(MakeImageSrcRelative(&out, c.src, &site), c.accepted) << at;
    EXPECT_EQ(out, CString(c.out)) << at;
    if (c.copied) {
      ASSERT_EQ(site.copied.size(), 1u) << at;
      EXPECT_EQ(site.copied[0], CString(c.copied)) << at;
    } else {
      EXPECT_TRUE(site.copied.empty()) << at;
    }
  }
  CString out;
  EXPECT_TRUE(MakeImageSrcRelative(&out, u"a.gif", nullptr));
  EXPECT_EQ(out, CString(u"a.gif")) << "without a site the address is kept";
}

TEST(ImageProperties, DialogValuesAreOneRecordedEdit) {
  DocumentTestServices services;
  ScratchFolder scratch("image_properties");
  auto doc = std::make_unique<CorvelDoc>();
  ASSERT_TRUE(doc->OnOpenDocument(
      scratch.Write("page.html", "<html><body><img src=a.gif align=left border=2 alt=x></body></html>")));
  ::Run* img = nullptr;
  for (::Run* r = doc->GetBodyRun()->GetFirstChild(); r; r = r->GetNextSibling())
    if (r->IsTagged() && r->tag == TAG_IMG) img = r;
  ASSERT_NE(img, nullptr);
  ImagePropertyValues v;
  // The capital letter shows that case is ignored; "bottom" must remove the align=left of the
  // page.
  v.align = u"Bottom";
  v.width = u"50";
  v.widthKind = kSizePercentOfPicture;
  // 50 percent of 300 gives the 150 expected below.
  v.pictureWidth = 300;
  v.height = u"40";
  v.heightKind = kSizePercentOfWindow;
  v.hspace = u"4";
  v.src = u"b.gif";
  v.border = u"-1";
  const int before = doc->GetHistory().UndoCount();
  EXPECT_EQ(ApplyImageProperties(*doc, img, v, nullptr), S_OK);
  // One more undo step, although several attributes were written, shows that they share a single
  // edit.
  EXPECT_EQ(doc->GetHistory().UndoCount(), before + 1);
  EXPECT_EQ(doc->GetHistory().GetNewestStepDescriptor()->GetOpcode(), 42);
  // The default text tells a missing attribute from one that is present but empty.
  auto attr = [&](int id) { return CString(img->GetAttribute(id, u"<none>", false)); };
  EXPECT_EQ(attr(ATTR_ALIGN), CString(u"<none>"));
  EXPECT_EQ(attr(ATTR_WIDTH), CString(u"150"));
  EXPECT_EQ(attr(ATTR_HEIGHT), CString(u"40%"));
  EXPECT_EQ(attr(ATTR_HSPACE), CString(u"4"));
  EXPECT_EQ(attr(ATTR_VSPACE), CString(u"<none>"));
  // The page had alt=x and the dialog value was left empty, so the attribute must be gone.
  EXPECT_EQ(attr(ATTR_ALT), CString(u"<none>"));
  EXPECT_EQ(attr(ATTR_SRC), CString(u"b.gif"));
  EXPECT_EQ(attr(ATTR_BORDER), CString(u"<none>")) << "a negative border is removed";
  EXPECT_EQ(ApplyImageProperties(*doc, doc->GetBodyRun(), v, nullptr), E_INVALIDARG);
}

}  // namespace
