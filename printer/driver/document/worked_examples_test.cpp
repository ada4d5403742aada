// The two worked examples of the file formats, byte for byte against files
// written out by hand. No XML reader compares them: the surrogate references
// that the writer may produce make standard readers reject a file.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "printer/driver/document/font_files.h"
#include "printer/driver/document/object_store.h"
#include "printer/driver/document/page_xml_writer.h"
#include "printer/driver/document/test_support.h"

namespace {

using document_test::AddTestFont;
using document_test::Golden;
using document_test::WidePath;
using GrendakBase::SharedString;

// A red rectangle and the text "Hi" on the default page of a fresh device.
TEST(WorkedExamples, PageDescription) {
  ObjectStore store;
  const std::uint32_t fontId = AddTestFont(store, u"font1");
  const pl::ScratchFolder scratch("page-example");
  PageXmlWriter writer;
  writer.Open(WidePath(scratch / "media.oskl"));
  writer.WriteDocumentHeader(SharedString(), 2550, 3300, 300);
  writer.WritePageStart(2550, 3300);
  writer.WriteShapeStart(SharedString(), true);
  VectorPath filled;
  filled.rect(10, 5, 20, 8);
  filled.solidfill(0xFFFF0000);
  writer.WritePath(filled, false);
  writer.WriteShapeEnd();
  const SharedString fontName = store.Object(fontId)->AsFont()->Name();
  writer.WriteFontDeclaration(fontName, FontFileName(fontId));
  const CharOffset offsets[] = {{0, 0}, {7, 0}};
  writer.WriteTextElement(fontName, {1, 0, 0, 1, 100, 200}, 12, SharedString(u"Hi"), offsets, 2, 0xFF000000);
  writer.WritePageEnd();
  writer.WriteOutputSection(SharedString(), SharedString(), false, false);
  writer.WriteSecuritySection(SharedString(), SharedString(), 0);
  writer.WriteDocumentInfo({});
  writer.WriteRootEnd();
  writer.Close();
  EXPECT_EQ(pl::ScratchFolder::Read(scratch / "media.oskl"), Golden("media.oskl"));
}

// A regular face with the space and the letter I.
TEST(WorkedExamples, FontFile) {
  ObjectStore store;
  const std::uint32_t fontId = AddTestFont(store, u"font1");
  ASSERT_TRUE(store.CheckoutObjectByID(fontId)->AsFontForChange()->EnsureGlyph(u'I', false));
  store.CheckinObjectByID(fontId);
  const pl::ScratchFolder scratch("font-example");
  WriteFontFiles(store, WidePath(scratch.path() + "/"));
  EXPECT_EQ(pl::ScratchFolder::Read(scratch / "f2.oskf"), Golden("sans.oskf"));
}

}  // namespace
