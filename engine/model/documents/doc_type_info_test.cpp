/*
 * Checks how a doctype record follows its directive run: the table test covers classification from
 * text, and the others cover removal of the run and kinds that must survive. The fixture makes
 * real directive runs from a test tree and frees them after each test.
 */
#include "engine/model/documents/doc_type_info.h"

#include <gtest/gtest.h>

#include "engine/model/runs/run.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

class DocTypeInfoTest : public ::testing::Test {
 protected:
  ::Run* Doctype(const char16_t* text) {
    ::Run* run = tree_.Factory().CreateDirective();
    run->AsDirective()->markup = text;
    made_.push_back(run);
    return run;
  }
  // The body runs before the members are destroyed, so the runs are freed while tree_ and its
  // factory still exist. Records keep bare run pointers, and those local to a test are gone by
  // then.
  ~DocTypeInfoTest() override {
    for (::Run* run : made_) tree_.Factory().Free(run);
  }

  TestTree tree_;
  std::vector<::Run*> made_;
};

struct KindCase {
  const char16_t* text;
  int kind, flavour, major, minor;
};

// Covers a missing minor version, extra blanks before the number, a version raised to 4.0, a
// missing flavour and a major number that saturates.
TEST_F(DocTypeInfoTest, KindAndVersionFollowTheDeclaration) {
  const KindCase cases[] = {
      {u"!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
       u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\"",
       DOCTYPE_XHTML, 0, 4, 0},
      {u"!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"", DOCTYPE_HTML4, 0, 4, 0},
      {u"!DOCTYPE html", DOCTYPE_OTHER, 0, 4, 0},
      {u"!DOCTYPE html PUBLIC \"-//Orvanel//TLExtension Layout-Engine 5.0//pi\"", DOCTYPE_LAYOUT_ENGINE, 1, 5, 0},
      {u"!DOCTYPE html PUBLIC \"-//Orvanel//TLExtension Layout-Engine  6.2//floater\"", DOCTYPE_LAYOUT_ENGINE, 2, 6, 2},
      {u"!DOCTYPE html PUBLIC \"-//Orvanel//TLExtension Layout-Engine 3//pi\"", DOCTYPE_LAYOUT_ENGINE, 1, 4, 0},
      {u"!DOCTYPE html PUBLIC \"-//Orvanel//TLExtension Layout-Engine 7.5\"", DOCTYPE_LAYOUT_ENGINE, 0, 7, 5},
      {u"!DOCTYPE html PUBLIC \"-//Orvanel//TLExtension Layout-Engine 99999999999.1\"", DOCTYPE_LAYOUT_ENGINE, 0,
       0x7fffffff, 1},
  };
  for (const KindCase& c : cases) {
    // A fresh record for each case, so no kind carries over from the one before.
    DocTypeInfo info;
    info.SetDoctypeRun(Doctype(c.text), 7);
    SCOPED_TRACE(pl::ToUtf8(c.text));
    EXPECT_EQ(info.kind, c.kind);
    EXPECT_EQ(info.flavour, c.flavour);
    EXPECT_EQ(info.majorVersion, c.major);
    EXPECT_EQ(info.minorVersion, c.minor);
    EXPECT_EQ(info.ownerWord, 7u);
    EXPECT_EQ(info.doctypeText, CString(c.text));
  }
}

// An XHTML or unknown kind falls back to OTHER when the run goes, while HTML 4 stays.
TEST_F(DocTypeInfoTest, RemovingTheRunKeepsHtml4ButNotXhtml) {
  DocTypeInfo xhtml;
  xhtml.SetDoctypeRun(Doctype(u"!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\""), 0);
  xhtml.SetDoctypeRun(nullptr, 0);
  EXPECT_EQ(xhtml.kind, DOCTYPE_OTHER);
  EXPECT_EQ(xhtml.doctypeRun, nullptr);
  EXPECT_TRUE(xhtml.doctypeText.IsEmpty());

  DocTypeInfo html4;
  html4.SetDoctypeRun(Doctype(u"!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\""), 0);
  html4.SetDoctypeRun(nullptr, 0);
  EXPECT_EQ(html4.kind, DOCTYPE_HTML4);

  DocTypeInfo fresh;
  fresh.SetDoctypeRun(nullptr, 0);
  EXPECT_EQ(fresh.kind, DOCTYPE_OTHER);
}

TEST_F(DocTypeInfoTest, OwnerSetKindAndKeepKindSurviveParsing) {
  DocTypeInfo owned;
  owned.kind = DOCTYPE_OWNER_SET;
  owned.SetDoctypeRun(Doctype(u"!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\""), 0);
  EXPECT_EQ(owned.kind, DOCTYPE_OWNER_SET);
  // The same owner-set record gives way to a layout-engine doctype, which is tested before the
  // owner-set kind is honoured.
  owned.SetDoctypeRun(Doctype(u"!DOCTYPE html PUBLIC \"-//Orvanel//TLExtension Layout-Engine 5.0//pi\""), 0);
  EXPECT_EQ(owned.kind, DOCTYPE_LAYOUT_ENGINE);

  DocTypeInfo kept;
  kept.kind = DOCTYPE_HTML4;
  kept.keepKind = 1;
  // With keepKind set, 5.1 reaches the version fields, but neither the kind nor the "//pi" flavour
  // is taken over.
  kept.SetDoctypeRun(Doctype(u"!DOCTYPE html PUBLIC \"-//Orvanel//TLExtension Layout-Engine 5.1//pi\""), 3);
  EXPECT_EQ(kept.kind, DOCTYPE_HTML4);
  EXPECT_EQ(kept.flavour, DOCTYPE_FLAVOUR_NONE);
  EXPECT_EQ(kept.majorVersion, 5);
  EXPECT_EQ(kept.minorVersion, 1);

  // Copying shares the run pointer, since the record does not own the run.
  DocTypeInfo copy(kept);
  EXPECT_EQ(copy.doctypeRun, kept.doctypeRun);
  EXPECT_EQ(copy.doctypeText, kept.doctypeText);
}

}  // namespace
