// The program's drag source and its two drop routines on real data
// objects and the program's own texts.
#include "shell/app/drag/corvel_drag_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/document/commands/clipboard_formats.h"
#include "platform/win/system/message_box.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

TEST(CorvelDragSourceTest, IsCurrentOnlyWhileItExists) {
  EXPECT_EQ(GetCurrentDragSource(), nullptr);
  {
    // This scope ends the source's life before the last check: its destructor clears the shared
    // pointer, and only if that pointer still names this source.
    CorvelDragSource drag;
    drag.sourcePath = u"C:\\site\\a.htm";
    // ASSERT rather than EXPECT, since the next line dereferences the pointer.
    ASSERT_EQ(GetCurrentDragSource(), &drag);
    EXPECT_EQ(GetCurrentDragSource()->sourcePath, u"C:\\site\\a.htm");
  }
  EXPECT_EQ(GetCurrentDragSource(), nullptr);
}

TEST(CorvelDragSourceTest, DraggedTextPrefersTheProgramsMarkup) {
  const auto text = [](bool markup, bool plain, CString& out) {
    DataObject data;
    if (markup) {
      const char bytes[] = "<b>caf\xC3\xA9</b>";
      // The size counts the closing zero byte; the reader stops at the first zero, so it does not
      // reach the text. The two bytes C3 A9 must come out as the one character U+00E9.
      data.SetBytes(GetClipboardFormats().markupPage, bytes, sizeof bytes);
    }
    if (plain) data.SetBytes(1, "plain", 6);
    COleDataObject object;
    object.Attach(&data);
    return ReadDraggedText(object, out);
  };
  CString out;
  ASSERT_TRUE(text(true, true, out));
  EXPECT_EQ(out, u"<b>caf\u00e9</b>");
  ASSERT_TRUE(text(false, true, out));
  EXPECT_EQ(out, u"plain");
  // A failed read must leave the caller's text alone: with no block the reader returns before it
  // assigns.
  out = u"kept";
  EXPECT_FALSE(text(false, false, out));
  EXPECT_EQ(out, u"kept");
}

TEST(CorvelDragSourceTest, ADropFromAnotherPageSaysWhetherItWasSaved) {
  dlgtest::TestResources resources;
  ASSERT_TRUE(resources.Loaded());
  pl::ScriptedMessageBoxes boxes;
  // The empty path stands for a page never saved and picks text 10446; the path below picks 10443.
  ShowCrossDocumentDropMessage(CString());
  ShowCrossDocumentDropMessage(u"C:\\site\\other.htm");
  ASSERT_EQ(boxes.Shown().size(), 2u);
  CString unsaved, saved;
  unsaved.LoadString(10446);
  saved.LoadString(10443);
  EXPECT_FALSE(unsaved.IsEmpty());
  EXPECT_EQ(boxes.Shown()[0].text, std::u16string(unsaved.GetString()));
  EXPECT_EQ(boxes.Shown()[1].text, std::u16string(saved.GetString()));
}

}  // namespace
