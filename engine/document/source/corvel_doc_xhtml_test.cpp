/*
 * Opens small pages from scratch files, converts them to XHTML and compares the text written back,
 * the change counts and the undo history with what is expected. The fixture points the shared tag
 * library registry at a small library of its own, so its folder has to be set before a page is
 * opened and put back afterwards. Most tests go through Open and a conversion, then search or
 * compare the result of SourceOf. The last test uses the same fixture for choosing a document type
 * by name.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/markup/tags/tag_library_list.h"
#include "engine/model/documents/document_types.h"
#include "engine/model/names/attr_ids.h"
#include "platform/fs/scratch_folder.h"

namespace {

// Holds the tags that the pages below use. The flag type on checked and the enumerated type on
// align are the ones that the attribute tests exercise.
constexpr char kXhtmlLibrary[] = R"(<taglibrary name="TLTagLibrary_html">
  <tag name="html" endtag="yes"><attrib name="xmlns"/></tag>
  <tag name="head" endtag="yes"/>
  <tag name="title" endtag="yes"/>
  <tag name="body" endtag="yes"/>
  <tag name="frameset" endtag="yes"/>
  <tag name="frame" endtag="no"><attrib name="src"/><attrib name="name"/></tag>
  <tag name="p" endtag="sometimes"><attrib name="align" type="enumerated" values="left,center,right"/></tag>
  <tag name="form" endtag="yes"/>
  <tag name="input" endtag="no"><attrib name="type" type="enumerated" values="text,checkbox"/>
    <attrib name="checked" type="flag"/></tag>
  <tag name="img" endtag="no"><attrib name="src"/><attrib name="alt"/><attrib name="name"/></tag>
  <tag name="br" endtag="no"/>
  <tag name="a" endtag="yes"><attrib name="href" type="relativepath"/><attrib name="name"/></tag>
  <tag name="script" endtag="yes"><attrib name="language"/><attrib name="type"/></tag>
</taglibrary>)";

class CorvelDocXhtml : public ::testing::Test {
 protected:
  // The old folder is read before it is replaced, because the destructor needs it: the registry is
  // reached through a global function and is not part of the fixture.
  CorvelDocXhtml() {
    scratch_.Write("libs/html.vtm", kXhtmlLibrary);
    savedFolder_ = GetTagLibraryRegistry().GetFolder();
    GetTagLibraryRegistry().SetFolder(CString(pl::FromUtf8(scratch_.path() + "/libs")));
  }
  ~CorvelDocXhtml() override { GetTagLibraryRegistry().SetFolder(savedFolder_); }

  // An ASSERT inside a helper returns from the helper only. When the open fails the test is marked
  // as failed, but its remaining lines still run.
  void Open(const std::string& page) { ASSERT_TRUE(doc_.OnOpenDocument(files_.Write("page.html", page))); }
  // Passing true first converts the whole page, where false converts the selection. The five null
  // pointers decline the counts, so a test that wants them calls ConvertToXHTML itself.
  int ConvertPage() { return doc_.ConvertToXHTML(true, false, nullptr, nullptr, nullptr, nullptr, nullptr); }

  // The first element of the tag in document order.
  ::Run* Find(int tag) {
    ::Run* run = doc_.GetRootRun()->FirstChildRaw();
    // The walk uses parent links instead of recursion: down to a first child, else on to the next
    // sibling, else up until an ancestor has one. It gives null when the tag does not occur.
    while (run && run->tag != tag) {
      if (::Run* child = run->FirstChildRaw()) {
        run = child;
        continue;
      }
      while (run != doc_.GetRootRun() && !run->NextRaw()) run = run->parent;
      // Climbing as far as the root means that everything has been visited, and the null ends the
      // loop.
      run = run == doc_.GetRootRun() ? nullptr : run->NextRaw();
    }
    return run;
  }

  // Members are destroyed in reverse order, so the document goes first, while the scratch folders
  // and the services it was opened with still exist.
  DocumentTestServices services_;
  pl::ScratchFolder scratch_;
  ScratchFolder files_{"xhtml"};
  CString savedFolder_;
  CorvelDoc doc_;
};

TEST_F(CorvelDocXhtml, AnUpperCaseBooleanAttributeTakesItsLowerCaseNameAsValue) {
  Open("<form><input type=\"checkbox\" CHECKED><input type=\"checkbox\"></form>");
  ::Run* withFlag = Find(TAG_INPUT);
  ASSERT_NE(withFlag, nullptr);
  ::Run* without = withFlag->NextRaw();
  ASSERT_NE(without, nullptr);
  // Both inputs carry the same type attribute, so the second serves as a baseline and the
  // difference of 2 is what CHECKED alone contributes.
  const int flagged = doc_.ConvertFragmentToXHTML(withFlag);
  const int plain = doc_.ConvertFragmentToXHTML(without);
  EXPECT_EQ(flagged - plain, 2) << "the written form and the value";
  // The written form, with its leading space, equals sign and opening quote, is kept in
  // internalAttrs, apart from the value in attrs.
  EXPECT_EQ(CString(withFlag->internalAttrs.GetValue(ATTR_CHECKED, u"")), CString(u" checked=\""));
  EXPECT_EQ(CString(AttrList::GetStringValue(&withFlag->attrs, ATTR_CHECKED, u"")), CString(u"checked"));
  const std::string source = SourceOf(doc_);
  EXPECT_NE(source.find("<input type=\"checkbox\" checked=\"checked\" />"), std::string::npos) << source;
  EXPECT_FALSE(doc_.GetHistory().CanUndo(false)) << "converting in place records nothing";
}

TEST_F(CorvelDocXhtml, AFragmentGetsNoDoctypeNoHeadAndKeepsItsImpliedTags) {
  Open("<p align=\"LEFT\">x<br></p>");
  // Starting from -1 shows that the conversion sets every count: left untouched, the five would
  // add up to -5 and not 0.
  int maps = -1, scripts = -1, styles = -1, images = -1, areas = -1;
  const int changes = doc_.ConvertToXHTML(true, false, &maps, &scripts, &styles, &images, &areas);
  EXPECT_GT(changes, 0);
  EXPECT_EQ(SourceOf(doc_), "<p align=\"left\">x<br /></p>");
  EXPECT_EQ(doc_.GetDocTypeRun(), nullptr);
  EXPECT_TRUE(doc_.IsXHTML());
  EXPECT_EQ(maps + scripts + styles + images + areas, 0);
  // One undoable step puts the page back.
  EXPECT_EQ(doc_.GetHistory().UndoCount(), 1);
  // Undo takes the selection as an argument, so the current one is fetched first.
  RunRange all;
  doc_.GetSelection(&all);
  ASSERT_EQ(doc_.Undo(all, 1), S_OK);
  EXPECT_EQ(SourceOf(doc_), "<p align=\"LEFT\">x<br></p>");
}

TEST_F(CorvelDocXhtml, APageTakesTheDoctypeOfItsKindAndATitle) {
  // Each case names the page, the DOCTYPE text to look for and whether the conversion has to
  // supply the title itself.
  struct Case {
    const char* name;
    std::string page;
    const char* doctype;  // expected in the output; null: the page's own stays
    bool title;
  } cases[] = {
      {"no DOCTYPE", "<html><head></head><body><p>x</p></body></html>", "XHTML 1.0 Transitional//EN", true},
      {"HTML 4 DOCTYPE",
       "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html><head><title>t</title></head>"
       "<body><p>x</p></body></html>",
       "XHTML 1.0 Transitional//EN", false},
      {"frameset", "<html><head><title>t</title></head><frameset><frame src=\"a.html\"></frameset></html>",
       "XHTML 1.0 Frameset//EN", false},
      {"XHTML already",
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">\n<html><head><title>t</title></head>"
       "<body></body></html>",
       nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.page);
    // The markup is copied before the conversion, since the run may be changed by it. A page
    // without a DOCTYPE gives an empty string.
    const CString before = doc_.GetDocTypeRun() ? doc_.GetDocTypeRun()->AsDirective()->markup : CString();
    ConvertPage();
    const std::string source = SourceOf(doc_);
    if (c.doctype) {
      EXPECT_NE(source.find(c.doctype), std::string::npos) << source;
    } else {
      // A fatal check, because the next line dereferences the run.
      ASSERT_NE(doc_.GetDocTypeRun(), nullptr);
      EXPECT_EQ(doc_.GetDocTypeRun()->AsDirective()->markup, before);
    }
    EXPECT_NE(source.find("<html xmlns=\"http://www.w3.org/1999/xhtml\">"), std::string::npos) << source;
    // Holds for all four cases: three pages bring their own title, and the first one gets the
    // default text checked below.
    EXPECT_EQ(source.find("<title>") != std::string::npos, true);
    if (c.title) {
      EXPECT_NE(source.find("<title>Untitled Document</title>"), std::string::npos) << source;
    }
  }
}

TEST_F(CorvelDocXhtml, ElementsTakeTheAttributesXhtmlAsksFor) {
  // The first script has a language from which a type can be derived, while the second has neither
  // and is the one counted. The image lacks an alt, and the link has a bare ampersand in its
  // address.
  Open(
      "<html><head><title>t</title><script language=\"JavaScript1.2\">a()</script><script>b()</script>"
      "</head><body lang=\"en\"><img name=\"logo\" src=\"a.gif\"><a name=\"top\" href=\"x.cgi?a=1&b=2\">t</a>"
      "</body></html>");
  int maps = -1, scripts = -1, styles = -1, images = -1, areas = -1;
  doc_.ConvertToXHTML(true, false, &maps, &scripts, &styles, &images, &areas);
  const std::string source = SourceOf(doc_);
  EXPECT_NE(source.find("type=\"text/javascript\""), std::string::npos) << source;
  EXPECT_NE(source.find("xml:lang=\"en\""), std::string::npos) << source;
  EXPECT_NE(source.find("id=\"logo\""), std::string::npos) << source;
  EXPECT_NE(source.find("id=\"top\""), std::string::npos) << source;
  EXPECT_NE(source.find("x.cgi?a=1&amp;b=2"), std::string::npos) << source;
  EXPECT_EQ(scripts, 1) << "the script without language or type";
  EXPECT_EQ(images, 1) << "the image without ALT";
  EXPECT_EQ(maps + styles + areas, 0);
}

TEST_F(CorvelDocXhtml, InATemplateInstanceOnlyEditableRegionsChange) {
  // The same kind of paragraph stands once outside and once inside the editable region. The outer
  // one has to keep both its upper-case value and its unclosed br.
  Open(
      "<html><!-- InstanceBegin template=\"/Templates/t.dwt\" --><head><title>t</title></head><body>"
      "<p align=\"LEFT\">locked<br></p>"
      "<!-- InstanceBeginEditable name=\"main\" --><p align=\"RIGHT\">free<br></p><!-- InstanceEndEditable -->"
      "</body><!-- InstanceEnd --></html>");
  ConvertPage();
  const std::string source = SourceOf(doc_);
  EXPECT_NE(source.find("<p align=\"LEFT\">locked<br></p>"), std::string::npos) << source;
  EXPECT_NE(source.find("<p align=\"right\">free<br /></p>"), std::string::npos) << source;
}

TEST_F(CorvelDocXhtml, ASelectionConvertsOnlyItsElements) {
  Open("<body><p align=\"LEFT\">one<br></p><p align=\"RIGHT\">two<br></p></body>");
  ::Run* first = Find(TAG_P);
  ASSERT_NE(first, nullptr);
  RunRange selection;
  // A span from the run to itself selects just the first paragraph. Its br is converted along with
  // it, so the contents of a selected element count as selected.
  selection.SetRunSpan(first, first);
  // The selection has to be in place before the call, because passing false makes the conversion
  // work from it.
  doc_.SetKeptSelection(selection);
  EXPECT_GT(doc_.ConvertToXHTML(false, false, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(SourceOf(doc_), "<body><p align=\"left\">one<br /></p><p align=\"RIGHT\">two<br></p></body>");
}

TEST_F(CorvelDocXhtml, SettingTheDocumentTypeByNameTakesItsKind) {
  auto* xml = new BlankDocumentProfile;
  xml->id = u"XML";
  xml->internalType = 1;
  GetDocumentTypes().Add(xml);
  Open("<p>x</p>");
  doc_.SetDocumentTypeName(u"XML");
  EXPECT_EQ(doc_.GetDocTypeInfo().kind, 1);
  EXPECT_EQ(doc_.GetDocTypeInfo().documentType, xml);
  // No type has this spelling, so the kind drops back to 0, yet the name is still stored as given.
  doc_.SetDocumentTypeName(u"xml");
  EXPECT_EQ(doc_.GetDocTypeInfo().kind, 0) << "names compare with case";
  EXPECT_EQ(doc_.GetDocumentTypeName(), CString(u"xml"));
  // The type list is global, so it is emptied for the tests that follow.
  ClearDocumentTypes();
}

}  // namespace
