// Pasting onto an image selected whole: copied hotspots join the image's
// map, or become its map, in one step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/document/commands/clipboard_formats.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/edit/contexts/edit_test_page.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/edit/paste/selection_clipboard.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/selection/image_map_selection.h"
#include "platform/base/strings/utf.h"
#include "platform/win/clipboard/data_object.h"
#include "platform/win/system/message_box.h"

namespace {

// Serves one ImageMapSelection as both the active and the stored state, so a test can preset
// selected hotspots and afterwards read what the paste selected. The const_cast is needed because
// the getters are const but hand out a state that the paste changes.
class ImageStateData : public SelectionRunData {
 public:
  SelectionState* GetActiveState() const override { return const_cast<ImageMapSelection*>(&state); }
  SelectionState* GetStoredState() const override { return const_cast<ImageMapSelection*>(&state); }
  ImageMapSelection state;
};

class ImageMapPaste : public EditTestPage {
 protected:
  // Message boxes are answered with IDOK and their text is kept, so a refusal can be counted in
  // messages_ and no dialog stops the run.
  ImageMapPaste() {
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      messages_.push_back(pl::ToUtf8(request.text));
      return IDOK;
    });
  }
  // The hook captures this fixture, so it is removed before messages_ is destroyed. The fragment
  // is freed here because doc_, which belongs to the base class, still exists at this point.
  ~ImageMapPaste() override {
    pl::SetMessageBoxHook(nullptr);
    if (fragment_) doc_->GetRunFactory().Free(fragment_);
  }

  // The image selected whole, its state hung on it.
  RunRange SelectImage(int nth) {
    ::Run* image = FindTag(TAG_IMG, nth);
    // Each call hangs a fresh state on the image and points data_ at it, so data_ describes the
    // image selected last.
    data_ = new ImageStateData;
    image->SetSelectionData(data_);
    RunRange range;
    range.SetRunSpan(image, image);
    return range;
  }
  ::Run* Fragment(const char* markup) {
    // fragment_ tracks a single container. A test that calls this again must first free the old
    // one, as the loop over cases below does.
    fragment_ = doc_->GetRunFactory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    EXPECT_EQ(ParseMarkupIntoRun(*doc_, fragment_, CString(pl::FromUtf8(markup)), TAG_BODY), S_OK);
    return fragment_;
  }
  CString Attr(::Run* run, int attrId) {
    CString value;
    run->GetAttributeInto(attrId, u"", value, false);
    return value;
  }
  // Tests compare this count before and after a paste: a difference of 1 proves that all changes
  // went into one undo step.
  int Steps() { return doc_->GetHistory().UndoCount(); }

  ImageStateData* data_ = nullptr;
  ::Run* fragment_ = nullptr;
  std::vector<std::string> messages_;
};

TEST_F(ImageMapPaste, CopiedHotspotsJoinTheImagesMapAndAreSelected) {
  Open("<p><img src=\"a.gif\" usemap=\"#Map\"></p><map name=\"Map\"><area shape=\"rect\" coords=\"0,0,5,5\"></map>");
  KeepSourceLayout();
  const std::string before = Tree();
  const int steps = Steps();
  const RunRange image = SelectImage(0);
  ::Run* fragment = Fragment("<map name=\"Map\"><area shape=\"circle\" coords=\"9,9,3\" href=\"b.html\"></map>");

  ASSERT_EQ(SelectionCommand(*doc_).PasteImageMap(image, fragment), 1);
  EXPECT_EQ(FindTag(TAG_MAP, 1), nullptr) << "no second map";
  ::Run* added = FindTag(TAG_AREA, 1);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->parent, FindTag(TAG_MAP, 0));
  EXPECT_EQ(Attr(added, ATTR_COORDS), CString(u"9,9,3"));
  // The selection holds the new hotspot alone; the area that was already in the map is not in it.
  EXPECT_EQ(data_->state.selectedAreas, std::vector<::Run*>{added});
  EXPECT_EQ(fragment->FirstChildRaw(), nullptr) << "the fragment is emptied";
  EXPECT_EQ(Steps(), steps + 1);
  const std::string after = Tree();
  // The selected list points at the added AREA, which the undo takes out of the tree, so the list
  // is emptied first.
  data_->state.Clear();
  Undo();
  EXPECT_EQ(Tree(), before);
  Redo();
  EXPECT_EQ(Tree(), after);
}

TEST_F(ImageMapPaste, AnImageWithoutAMapTakesThePastedMapUnderAFreeName) {
  // The page's Map belongs to the other image: the pasted one is renamed.
  Open("<p><img src=\"a.gif\"><img src=\"b.gif\" usemap=\"#Map\"></p><map name=\"Map\"></map>");
  KeepSourceLayout();
  const std::string before = Tree();
  const int steps = Steps();
  const RunRange image = SelectImage(0);
  ::Run* fragment = Fragment("<map name=\"Map\"><area shape=\"rect\" coords=\"1,2,3,4\"></map>");

  ASSERT_EQ(SelectionCommand(*doc_).PasteImageMap(image, fragment), 1);
  ::Run* img = FindTag(TAG_IMG, 0);
  // "Map" is already used in this page, so the pasted map becomes "MapMap", and usemap refers to
  // it with a leading "#".
  EXPECT_EQ(Attr(img, ATTR_USEMAP), CString(u"#MapMap"));
  // The source gives this image no border, so the 0 comes from the paste. It belongs to the same
  // undo step as the map.
  EXPECT_EQ(Attr(img, ATTR_BORDER), CString(u"0"));
  ::Run* map = FindTag(TAG_MAP, 0);
  // The pasted map precedes the page's own map in page order, so index 0 finds the pasted one and
  // not "Map".
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(Attr(map, ATTR_NAME), CString(u"MapMap"));
  EXPECT_EQ(map->GetPrevSibling(), img) << "right after the image";
  EXPECT_EQ(FindTag(TAG_AREA, 0)->parent, map);
  EXPECT_EQ(Steps(), steps + 1);
  Undo();
  EXPECT_EQ(Tree(), before);
}

TEST_F(ImageMapPaste, OtherContentIsLeftToTheOrdinaryPaste) {
  struct Case {
    const char* fragment;
    bool areaSelected;
    bool imageSelected;
    int answer;
    bool told;
  };
  // An answer of 0 means the paste was not handled here, 1 that it was dealt with, in these rows
  // by a message alone. Text on an image gives 0 without a selected hotspot and 1 with one; a map
  // followed by a paragraph also gives 1 with a message; a lone map gives 0 when no image is
  // selected.
  for (const Case& c : {Case{"<p>text</p>", false, true, 0, false}, Case{"<p>text</p>", true, true, 1, true},
                        Case{"<map name=\"M\"><area coords=\"1,1,2,2\"></map><p>x</p>", true, true, 1, true},
                        Case{"<map name=\"M\"><area coords=\"1,1,2,2\"></map>", false, false, 0, false}}) {
    SCOPED_TRACE(c.fragment);
    Open("<p><img src=\"a.gif\" usemap=\"#M\"></p><map name=\"M\"><area coords=\"0,0,1,1\"></map>");
    KeepSourceLayout();
    messages_.clear();
    const std::string before = Tree();
    RunRange range;
    if (c.imageSelected)
      range = SelectImage(0);
    else
      range.Set(doc_->GetBodyRun(), kOffsetInsideEnd, doc_->GetBodyRun(), kOffsetInsideEnd, 2);
    // data_ is set by SelectImage in the same pass, so a row with areaSelected must also have
    // imageSelected.
    if (c.areaSelected) data_->state.SetSelected(FindTag(TAG_AREA, 0), 1);
    ::Run* fragment = Fragment(c.fragment);
    EXPECT_EQ(SelectionCommand(*doc_).PasteImageMap(range, fragment), c.answer);
    EXPECT_EQ(Tree(), before);
    EXPECT_EQ(messages_.size(), c.told ? 1u : 0u);
    EXPECT_NE(fragment->FirstChildRaw(), nullptr) << "the fragment stays for the ordinary paste";
    // The next pass overwrites fragment_, so it is freed here; the null keeps the destructor from
    // freeing the last one twice.
    doc_->GetRunFactory().Free(fragment_);
    fragment_ = nullptr;
  }
}

TEST_F(ImageMapPaste, ThePasteCommandOffersTheFragmentToTheSelectedImage) {
  Open("<p><img src=\"a.gif\" usemap=\"#Map\"></p><map name=\"Map\"><area coords=\"0,0,5,5\"></map>");
  KeepSourceLayout();
  const RunRange image = SelectImage(0);
  const std::u16string markup = u"<map name=\"Map\"><area coords=\"7,7,8,8\"></map>";
  DataObject data;
  // The size is in bytes: two for each UTF-16 unit, with the closing zero counted in.
  data.SetBytes(GetClipboardFormats().markupUnicode, markup.c_str(), (markup.size() + 1) * 2);
  ASSERT_EQ(SelectionClipboard(*doc_).Paste(image, false, 2, false, &data, nullptr, false), 1);
  EXPECT_EQ(FindTag(TAG_MAP, 1), nullptr);
  ASSERT_NE(FindTag(TAG_AREA, 1), nullptr);
  EXPECT_EQ(Attr(FindTag(TAG_AREA, 1), ATTR_COORDS), CString(u"7,7,8,8"));
  EXPECT_EQ(FindTag(TAG_AREA, 1)->parent, FindTag(TAG_MAP, 0));
}

}  // namespace
