// Dragging onto a real view: toolkit drag events carry an in-process data
// object to the view's drop target, as a drag from another window does.
#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/document/commands/clipboard_formats.h"
#include "engine/layout/items/view_item.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/doc_type_info.h"
#include "engine/view/drop/drop_services_double.h"
#include "engine/view/drop/virtual_file_drop.h"
#include "engine/view/frame/frame_ruler.h"
#include "engine/view/view/view_test_window.h"
#include "foundation/files/file_url_paths.h"
#include "platform/afx/ole_data_object.h"
#include "platform/fs/native_path.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/drop_files.h"
#include "platform/win/clipboard/mime_formats.h"
#include "platform/win/system/message_box.h"

namespace {

// A named anchor's item under the link button.
class AnchorItem : public ViewItem {
 public:
  // Only the type and the source run matter here: the tests hand the item to the drop services
  // directly, so it needs no layout and draws nothing.
  explicit AnchorItem(::Run* anchor) : ViewItem(kItemNamedAnchor, nullptr, POINT{0, 0}, nullptr, 0) { run = anchor; }
  void Layout(BlockLayoutContext*) override {}
  void Draw(CDC32*, ViewBlockList*, ViewStyleResolver*) override {}
};

// An item of a type under the pointer; a tracked one records its gesture.
class RecordingItem : public ViewItem {
 public:
  // The type decides the role: a table stands for the layout grid under the pointer, a layer for
  // the item being tracked.
  explicit RecordingItem(int type) : ViewItem(type, nullptr, POINT{0, 0}, nullptr, 0) {}
  void Layout(BlockLayoutContext*) override {}
  void Draw(CDC32*, ViewBlockList*, ViewStyleResolver*) override {}
  // The point is copied because the view passes the address of a local variable.
  void Track(CDC32*, POINT* pt, ItemEditHost*) override { tracked.push_back(*pt); }
  void EndTrack(CDC32*, POINT* pt, ItemEditHost* host, int) override {
    ended.push_back(*pt);
    // The host has to be asked during the call, since the view creates it for the end of the
    // gesture alone and it is gone afterwards.
    endedWithDocument = host->GetDocument() != nullptr;
  }
  void CancelTrack(CDC32*, ItemEditHost*) override { ++feedbackErased; }
  std::vector<POINT> tracked;
  std::vector<POINT> ended;
  bool endedWithDocument = false;
  int feedbackErased = 0;
};

// A view in layout mode.
class LayoutModeView : public CZCorvelView {
  // Open creates the view from its runtime class, so the class must support dynamic creation.
  DECLARE_DYNCREATE(LayoutModeView)

 public:
  // RefusesLayoutGridDrop lets everything through outside layout mode; this gets the tests past
  // that first condition.
  bool InLayoutMode() const override { return true; }
};
IMPLEMENT_DYNCREATE(LayoutModeView, CZCorvelView)

// A frame with a ruler that counts how often its marks followed the mouse.
class MarkCountingRuler : public FrameRuler {
 public:
  void SetOrigin(int, int, CView*, bool) override {}
  void SetUnits(int, bool) override {}
  POINT GetOrigin(CView*) const override { return POINT{0, 0}; }
  int GetUnits() const override { return 0; }
  // OnDragOver calls this only after its refusal checks, so a refused drag does not count.
  void TrackCursor() override { ++tracked; }
  int tracked = 0;
};

class RulerDropFrame : public CorvelFrame {
  DECLARE_DYNCREATE(RulerDropFrame)

 public:
  // The drag code reaches the ruler by casting the parent frame to CorvelFrame and asking it here.
  FrameRuler* GetRuler() override { return &ruler; }
  // Static because the frame is created through its runtime class and the test holds no pointer to
  // it. The count therefore outlives a frame and must be set to zero before use.
  static inline MarkCountingRuler ruler;
};
IMPLEMENT_DYNCREATE(RulerDropFrame, CorvelFrame)

constexpr const char* kDragPage = "<html><head><title>Drag</title></head><body><p>Start here</p></body></html>";

class ViewDropTargetTest : public ViewWindowTest {
 protected:
  // Leaves the caret after "Start", at offset 5. Tests that drop at another offset can then tell
  // an insertion at the drop place from one at the caret. The result is null when the page does
  // not open, so callers assert on it first.
  CorvelView* OpenDragPage(CRuntimeClass* viewClass = RUNTIME_CLASS(CZCorvelView)) {
    WritePage("drag.html", kDragPage);
    CorvelView* view = Open("drag.html", RUNTIME_CLASS(CorvelFrame), viewClass);
    if (view) {
      EXPECT_TRUE(view->PlaceCaret(RunPos{StartText(), 5}));
    }
    return view;
  }
  ::Run* StartText() { return FindText(doc_->GetRootRun(), u"Start"); }

  static void SetHtml(DataObject& data, const std::string& fragment) {
    // The size passed on counts the terminating zero too.
    const std::string block = MakeHtmlFormat(fragment);
    data.SetBytes(GetClipboardFormats().html, block.c_str(), block.size() + 1);
  }
  // The file group block of the names (a count, then 592-byte records).
  static std::string Descriptors(const std::vector<std::u16string>& names) {
    const UINT count = static_cast<UINT>(names.size());
    // The zero fill also terminates the names. With two names the block is 4 + 2 * 592 = 1188
    // bytes.
    std::string block(sizeof count + names.size() * kFileDescriptorSize, '\0');
    std::memcpy(block.data(), &count, sizeof count);
    // Record i starts at 4 + i * 592, so the second one is at 596. A name is cut at 259
    // characters, two bytes each, which leaves its last place for the terminating zero.
    for (size_t i = 0; i < names.size(); ++i)
      std::memcpy(block.data() + sizeof count + i * kFileDescriptorSize + kFileDescriptorNameOffset, names[i].data(),
                  std::min<size_t>(names[i].size(), 259) * 2);
    return block;
  }
  // Both formats are set because DropData takes the virtual file path only when the descriptor and
  // the contents are both offered.
  static void SetVirtualFile(DataObject& data, const std::string& descriptors, const std::string& contents) {
    data.SetBytes(GetClipboardFormats().fileGroupDescriptor, descriptors.data(), descriptors.size());
    data.SetBytes(GetClipboardFormats().fileContents, contents.data(), contents.size());
  }

  // Enter, move and drop at the client point, as the toolkit delivers a
  // drag: the effect the drop took.
  static DWORD Deliver(CorvelView* view, const DataObject& data, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QMimeData mime;
    // The object's blocks travel as mime data, so the view reads them back through the toolkit's
    // formats and not from the object itself.
    for (UINT format : data.Formats()) {
      const std::string bytes = data.GetBytes(format);
      pl::PutFormatBytes(mime, format, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    QWidget* widget = pl::WidgetOf(view->m_hWnd);
    const QPoint at(20, 10);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, keys);
    // The enter and move events come first because they put the drop selection in place, which
    // OnDrop then reads. Each event is handled before sendEvent returns.
    QApplication::sendEvent(widget, &enter);
    QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, keys);
    QApplication::sendEvent(widget, &move);
    QDropEvent drop(QPointF(at), actions, &mime, Qt::LeftButton, keys);
    QApplication::sendEvent(widget, &drop);
    // Lets work the drop left in the queue finish before the test looks at the page.
    PumpUntilIdle();
    // An event nobody accepted still carries a drop action, so acceptance is checked first.
    if (!drop.isAccepted()) return DROPEFFECT_NONE;
    return drop.dropAction() == Qt::MoveAction ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
  }

  // A fresh fixture is made for each test, so settings made here do not carry over to the next
  // one.
  DropServicesDouble drops_;
};

TEST_F(ViewDropTargetTest, HtmlGoesInAtTheDropCaretWithCtrlForCopy) {
  CorvelView* view = OpenDragPage();
  ASSERT_NE(view, nullptr);
  // Offset 0 differs from the caret's 5: the markup must land before "Start", not after it.
  drops_.dropAt = RunPos{StartText(), 0};
  DataObject html;
  SetHtml(html, "<b>Bold</b>");
  COleDataObject ole;
  ole.Attach(&html);
  // OnDragEnter returns what OnDragOver gives, so the key state counts from the first event. Ctrl
  // makes it a copy, and without Ctrl the same HTML is a move.
  EXPECT_EQ(view->OnDragEnter(&ole, MK_CONTROL, CPoint(20, 10)), DROPEFFECT_COPY);
  EXPECT_EQ(view->OnDragOver(&ole, 0, CPoint(20, 10)), DROPEFFECT_MOVE);
  view->OnDragLeave();
  // A file list is only referred to: never moved, so that its source keeps it.
  DataObject files;
  // The list ends with two zeros, one closing the only name and one closing the list.
  const std::u16string list = std::u16string(u"Z:\\tmp\\a.zip") + u'\0' + u'\0';
  // The names begin right after the header, and the last field marks them as UTF-16.
  DROPFILES header{sizeof(DROPFILES), {0, 0}, FALSE, TRUE};
  std::string block(reinterpret_cast<const char*>(&header), sizeof header);
  block.append(reinterpret_cast<const char*>(list.data()), list.size() * 2);
  files.SetBytes(CF_HDROP, block.data(), block.size());
  // Text offered beside the list must not turn this into a text drag: OffersOnlyFiles looks for
  // the markup and HTML formats alone, so the effect stays a copy even without Ctrl.
  const std::u16string names = u"file:///tmp/a.zip";
  files.SetBytes(CF_UNICODETEXT, names.c_str(), (names.size() + 1) * 2);
  COleDataObject fileList;
  fileList.Attach(&files);
  EXPECT_EQ(view->OnDragEnter(&fileList, 0, CPoint(20, 10)), DROPEFFECT_COPY);
  view->OnDragLeave();
  EXPECT_EQ(Deliver(view, html, Qt::ControlModifier), DROPEFFECT_COPY);
  EXPECT_NE(Body().find("<b>Bold</b>Start"), std::string::npos) << Body();
  EXPECT_FALSE(drops_.dropPoints.empty());
}

TEST_F(ViewDropTargetTest, NothingIsTakenWhileDragAndDropIsOff) {
  CorvelView* view = OpenDragPage();
  ASSERT_NE(view, nullptr);
  const std::string untouched = Body();
  // With the switch off both drag handlers return before a drop caret is placed, which is why no
  // drop point may be recorded below.
  view->SetDragDropEnabled(false);
  DataObject html;
  SetHtml(html, "<i>No</i>");
  COleDataObject ole;
  ole.Attach(&html);
  EXPECT_EQ(view->OnDragEnter(&ole, 0, CPoint(20, 10)), DROPEFFECT_NONE);
  // OnDragOver tests the switch itself, so it is called directly too, here with Ctrl held.
  EXPECT_EQ(view->OnDragOver(&ole, MK_CONTROL, CPoint(20, 10)), DROPEFFECT_NONE);
  EXPECT_EQ(Deliver(view, html), DROPEFFECT_NONE);
  EXPECT_EQ(Body(), untouched);
  EXPECT_TRUE(drops_.dropPoints.empty());
  // A page window that only browses takes no drop either.
  view->SetDragDropEnabled(true);
  // Dragging is on again, so the refusal now comes from OnDrop, which gives up before it takes the
  // focus or reads the data.
  drops_.browsing = true;
  EXPECT_EQ(Deliver(view, html), DROPEFFECT_NONE);
  EXPECT_EQ(Body(), untouched);
}

TEST_F(ViewDropTargetTest, ASelectionDroppedOntoItselfOnlyMovesTheCaret) {
  CorvelView* view = OpenDragPage();
  ASSERT_NE(view, nullptr);
  // "Start here" has ten characters, so 0 to 10 selects the whole text.
  ASSERT_TRUE(view->SelectRunRange(RunRange(RunPos{StartText(), 0}, RunPos{StartText(), 10}, 2)));
  const std::string untouched = Body();
  // This makes the drop services report a drag source; SetOwnDrag below sets the view's own flag,
  // which OnDrop tests. The case needs both.
  drops_.ownDrag = true;
  drops_.source.selectionDrag = true;
  // Offset 3 lies inside the selection. ShowDropCaretAt then shows the whole selection in place of
  // a caret, and OnDrop finds the two equal.
  drops_.dropAt = RunPos{StartText(), 3};
  view->SetOwnDrag(true);
  DataObject own;
  const std::u16string markup = u"Start here";
  own.SetBytes(GetClipboardFormats().markupUnicode, markup.c_str(), (markup.size() + 1) * 2);
  COleDataObject ole;
  ole.Attach(&own);
  view->OnDragEnter(&ole, 0, CPoint(20, 10));
  // A drop onto itself must report that nothing was taken, although the source asked for a move.
  EXPECT_FALSE(view->OnDrop(&ole, DROPEFFECT_MOVE, CPoint(20, 10)));
  view->SetOwnDrag(false);
  EXPECT_EQ(Body(), untouched);
  EXPECT_EQ(view->GetSelectionRange()->start.run, StartText());
}

TEST_F(ViewDropTargetTest, AVirtualFileIsSavedBesideThePageUnderAFreeName) {
  CorvelView* view = OpenDragPage();
  ASSERT_NE(view, nullptr);
  // Takes the plain name, so that the dropped file has to go to note_001.txt.
  std::ofstream(SitePath("note.txt")) << "already here";
  DataObject one;
  SetVirtualFile(one, Descriptors({u"note.txt"}), "attached text");
  EXPECT_NE(Deliver(view, one), DROPEFFECT_NONE);
  std::ifstream saved(SitePath("note_001.txt"));
  std::string contents;
  std::getline(saved, contents);
  EXPECT_EQ(contents, "attached text");
  // Both the link's address and its text use the name the file was saved under, not the one it was
  // dropped with.
  EXPECT_NE(Body().find("href=\"note_001.txt\">note_001.txt</a>"), std::string::npos) << Body();

  DataObject outside;
  // A name that climbs out of the folder is refused as a whole rather than cut down to its last
  // part.
  SetVirtualFile(outside, Descriptors({u"../escape.txt"}), "out");
  EXPECT_EQ(Deliver(view, outside), DROPEFFECT_NONE);
  EXPECT_FALSE(
      std::filesystem::exists(std::filesystem::path(SitePath("drag.html")).parent_path().parent_path() / "escape.txt"));

  const std::string before = Body();
  DataObject two;
  // Two names come with a single block of contents, so neither file is written and the page stays
  // as it was.
  SetVirtualFile(two, Descriptors({u"a.txt", u"b.txt"}), "two");
  Deliver(view, two);
  EXPECT_FALSE(std::filesystem::exists(SitePath("a.txt")));
  EXPECT_EQ(Body(), before);
}

TEST_F(ViewDropTargetTest, AVirtualPictureIsKeptButNotInsertedForARoleLimitedToText) {
  CorvelView* view = OpenDragPage();
  ASSERT_NE(view, nullptr);
  // A real PNG is encoded so that the contents are a valid picture, not just a name with the right
  // extension.
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(QColor(Qt::green));
  QByteArray png;
  QBuffer buffer(&png);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
  const std::string bytes(png.constData(), static_cast<size_t>(png.size()));
  // The restricted pass runs first and each pass has its own file name, so the second picture
  // neither meets an existing file nor matches markup from the first.
  for (const bool limited : {true, false}) {
    drops_.roleRestricts = limited;
    const std::u16string name = limited ? u"kept.png" : u"shown.png";
    DataObject one;
    SetVirtualFile(one, Descriptors({name}), bytes);
    // The drop counts as taken even when the role keeps the picture out of the page, as the file
    // itself was saved.
    EXPECT_NE(Deliver(view, one), DROPEFFECT_NONE);
    EXPECT_TRUE(std::filesystem::exists(SitePath(pl::ToUtf8(name))));
    // The name must be in the page exactly when the role is not limited.
    EXPECT_EQ(Body().find(pl::ToUtf8(name)) != std::string::npos, !limited) << Body();
  }
}

TEST_F(ViewDropTargetTest, TheLayoutGridRefusesDropsAndShowsNoDropCaret) {
  CorvelView* view = OpenDragPage(RUNTIME_CLASS(LayoutModeView));
  ASSERT_NE(view, nullptr);
  const std::string untouched = Body();
  // A table under the pointer is refused in layout mode as long as no item is tracked.
  RecordingItem grid(kItemTable);
  drops_.itemAtPoint = &grid;
  DataObject html;
  SetHtml(html, "<b>No</b>");
  COleDataObject ole;
  ole.Attach(&html);
  EXPECT_EQ(view->OnDragEnter(&ole, 0, CPoint(20, 10)), DROPEFFECT_NONE);
  // The refusal resets the drop selection, so no earlier drop place is left for a later drop to
  // use.
  EXPECT_FALSE(view->GetDropSelection()->IsValid());
  EXPECT_EQ(Deliver(view, html), DROPEFFECT_NONE);
  EXPECT_EQ(Body(), untouched);
  // The grid is tested before any drop caret is worked out.
  EXPECT_TRUE(drops_.dropPoints.empty());
  // Off the grid the drop goes in.
  drops_.itemAtPoint = nullptr;
  EXPECT_EQ(Deliver(view, html), DROPEFFECT_MOVE);
  EXPECT_NE(Body().find("<b>No</b>"), std::string::npos) << Body();
}

TEST_F(ViewDropTargetTest, ATrackedItemFollowsTheDragAndEndsItsGestureAtTheDrop) {
  CorvelView* view = OpenDragPage();
  ASSERT_NE(view, nullptr);
  const std::string untouched = Body();
  RecordingItem layer(kItemLayer);
  // With a tracked item the drag goes to that item, and the offered data no longer decides the
  // effect.
  drops_.trackedItem = &layer;
  // Page coordinates are client coordinates plus the scroll position, so at (0, 0) the expected
  // points equal those passed in.
  view->ScrollToPosition(POINT{0, 0});
  DataObject html;
  SetHtml(html, "<b>x</b>");
  COleDataObject ole;
  ole.Attach(&html);
  EXPECT_EQ(view->OnDragEnter(&ole, 0, CPoint(30, 40)), DROPEFFECT_COPY);
  // Entering tracks once at the last remembered point, and the drag-over that follows tracks again
  // at (30, 40) because it differs from that point. Only the second position is checked.
  ASSERT_GE(layer.tracked.size(), 2u);
  EXPECT_EQ(layer.tracked.back().x, 30);
  EXPECT_EQ(layer.tracked.back().y, 40);
  view->OnDragLeave();
  // Leaving cancels the item's feedback once; the gesture itself goes on until the drop.
  EXPECT_EQ(layer.feedbackErased, 1);
  // OnDrop ends the gesture and returns before it reads the data, so the HTML offered here must
  // not reach the page.
  EXPECT_TRUE(view->OnDrop(&ole, DROPEFFECT_COPY, CPoint(50, 60)));
  ASSERT_EQ(layer.ended.size(), 1u);
  EXPECT_EQ(layer.ended[0].x, 50);
  EXPECT_TRUE(layer.endedWithDocument);
  EXPECT_EQ(drops_.trackedItem, nullptr) << "the gesture ended";
  EXPECT_EQ(Body(), untouched);
}

TEST_F(ViewDropTargetTest, TheRulerMarksFollowTheDragAndADropIntoATableLaysItOutAtOnce) {
  WritePage("table.html",
            "<html><head><title>T</title></head><body><p>Before</p>"
            "<table><tr><td>Cell text</td></tr></table></body></html>");
  CorvelView* view = Open("table.html", RUNTIME_CLASS(RulerDropFrame));
  ASSERT_NE(view, nullptr);
  ::Run* cellText = FindText(doc_->GetRootRun(), u"Cell");
  // After the drop the view looks for a table around the selection's start, so the caret is put
  // into the cell.
  ASSERT_TRUE(view->PlaceCaret(RunPos{cellText, 0}));
  // The ruler is shared by all frames of this class and may hold an earlier count.
  RulerDropFrame::ruler.tracked = 0;
  drops_.dropAt = RunPos{cellText, 4};
  DataObject own;
  const std::u16string markup = u"<b>Own</b>";
  // Only the program's own markup format is offered. HTML or plain text would be pasted by an
  // earlier branch that returns before the table is laid out.
  own.SetBytes(GetClipboardFormats().markupUnicode, markup.c_str(), (markup.size() + 1) * 2);
  COleDataObject ole;
  ole.Attach(&own);
  view->OnDragEnter(&ole, 0, CPoint(20, 10));
  view->OnDragOver(&ole, 0, CPoint(22, 12));
  // OnDragEnter ends in OnDragOver, so entering counts once and the move once more.
  EXPECT_EQ(RulerDropFrame::ruler.tracked, 2) << "once per move over the page";
  // Read after the drag and before the drop, so that only the drop's own layout is measured.
  const int relayouts = view->TableRelayoutCount();
  EXPECT_TRUE(view->OnDrop(&ole, DROPEFFECT_COPY, CPoint(22, 12)));
  EXPECT_NE(Body().find("Own"), std::string::npos) << Body();
  EXPECT_EQ(view->TableRelayoutCount(), relayouts + 1);
  // Nothing may stay queued for idle time once the table has been laid out.
  EXPECT_EQ(view->GetPendingTableRun(), nullptr);
  // Outside a table nothing is laid out ahead of time.
  ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetRootRun(), u"Before"), 0}));
  drops_.dropAt = RunPos{FindText(doc_->GetRootRun(), u"Before"), 2};
  view->OnDragEnter(&ole, 0, CPoint(20, 10));
  EXPECT_TRUE(view->OnDrop(&ole, DROPEFFECT_COPY, CPoint(20, 10)));
  // The total is unchanged since the first drop: this one found no TABLE around the selection.
  EXPECT_EQ(view->TableRelayoutCount(), relayouts + 1);
}

TEST_F(ViewDropTargetTest, TheProgramsOwnDragIsRefusedWhenItsItemIsRestrictedOrItsServerModelIsAnother) {
  CorvelView* view = OpenDragPage();
  ASSERT_NE(view, nullptr);
  // The document keeps only a pointer to this local profile, so the pointer is cleared again at
  // the end of the test.
  BlankDocumentProfile php;
  php.serverModelName = u"PHP";
  DataObject html;
  SetHtml(html, "<b>x</b>");
  COleDataObject ole;
  ole.Attach(&html);
  drops_.ownDrag = true;
  // A restricted item is refused only for an insert bar or layer drag. Server models are compared
  // only when both sides name one, and without regard to case, so "php" fits a "PHP" page while
  // "ASP" does not.
  const struct {
    const char* name;
    bool insertBar, restricted;
    const char16_t* sourceModel;
    bool phpPage;
    DWORD effect;
  } cases[] = {
      {"restricted insert bar item", true, true, u"", false, DROPEFFECT_NONE},
      {"unrestricted insert bar item", true, false, u"", false, DROPEFFECT_MOVE},
      {"restricted page selection", false, true, u"", false, DROPEFFECT_MOVE},
      {"another server model", true, false, u"ASP", true, DROPEFFECT_NONE},
      {"the same model in another case", true, false, u"php", true, DROPEFFECT_MOVE},
      {"a page without a model", true, false, u"ASP", false, DROPEFFECT_MOVE},
  };
  for (const auto& c : cases) {
    // Starts from default facts, so that no field set for one case reaches the next.
    drops_.source = DropDragSourceFacts();
    drops_.source.insertBar = c.insertBar;
    drops_.source.itemRestricted = c.restricted;
    drops_.source.serverModel = c.sourceModel;
    doc_->GetDocTypeInfo().documentType = c.phpPage ? &php : nullptr;
    // No key is held and HTML is offered, so a drag that is not refused comes out as a move.
    EXPECT_EQ(view->OnDragOver(&ole, 0, CPoint(20, 10)), c.effect) << c.name;
    view->OnDragLeave();
  }
  doc_->GetDocTypeInfo().documentType = nullptr;
}

// A file dragged from the site's file views reaches the document's drop:
// a library item of the page's site goes in as its markup rather than as a
// link to the file; one of another site is refused with a message.
TEST_F(ViewDropTargetTest, ASiteFileDraggedFromTheSiteViewsGoesToTheDocumentsDrop) {
  CorvelView* view = OpenDragPage();
  ASSERT_NE(view, nullptr);
  const std::filesystem::path item = SitePath("Library/note.lbi");
  std::filesystem::create_directories(item.parent_path());
  std::ofstream(item) << "<b>Library note</b>";
  const std::u16string name = pl::FromNative(item.string());
  // The added zeros end the name and then the list.
  std::u16string names = name + u'\0' + u'\0';
  DROPFILES header{sizeof(DROPFILES), {0, 0}, FALSE, TRUE};
  std::string block(reinterpret_cast<const char*>(&header), sizeof header);
  block.append(reinterpret_cast<const char*>(names.data()), names.size() * 2);
  DataObject files;
  files.SetBytes(CF_HDROP, block.data(), block.size());
  // Collects the message boxes in place of a user, so both their absence and their number can be
  // checked.
  pl::ScriptedMessageBoxes boxes;
  CString url;
  PathToFileURL(name.c_str(), url);
  drops_.ownDrag = true;
  // The kind and a non-empty file address lead DropData into its site file branch, which comes
  // before the one for plain file lists. The site root given here is the document's own.
  drops_.source.siteFile = DraggedSiteFile{url, kDraggedSiteFileKind, doc_->GetSiteRootURL(), false, true};
  EXPECT_NE(Deliver(view, files), DROPEFFECT_NONE);
  EXPECT_NE(Body().find("<b>Library note</b>"), std::string::npos) << Body();
  EXPECT_EQ(Body().find("note.lbi"), std::string::npos) << "no link to the dropped file: " << Body();
  EXPECT_TRUE(boxes.Shown().empty());

  const std::string before = Body();
  // Only the site root changes; the file, its kind and its address stay the same, so the refusal
  // must come from the root.
  drops_.source.siteFile.siteRootURL = u"file:///elsewhere/";
  Deliver(view, files);
  EXPECT_EQ(Body(), before) << "a file of another site is not inserted";
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST(VirtualFileNames, OnlyBaseNamesOfAWholeBlockMayBeWritten) {
  // Both kinds of slash, a drive colon, the empty name, the parent folder and a control character:
  // "\a" is the bell character, not a backslash and a letter.
  for (const char16_t* name : {u"../x", u"a/b", u"a\\b", u"/etc/passwd", u"C:x", u"", u"..", u"bell\a.txt"})
    EXPECT_FALSE(IsSafeVirtualFileName(name)) << std::string(name, name + std::char_traits<char16_t>::length(name));
  // Spaces and several dots are allowed; only a name made of ".." is refused for its dots.
  EXPECT_TRUE(IsSafeVirtualFileName(u"report 2.final.doc"));
  // A four-byte count and one record, all zero, so the name written below is already terminated.
  std::string block(4 + kFileDescriptorSize, '\0');
  // The count is stored low byte first, so setting the first byte makes it 1.
  block[0] = 1;
  // Six UTF-16 characters take 12 bytes.
  std::memcpy(block.data() + 4 + kFileDescriptorNameOffset, u"ok.txt", 12);
  EXPECT_EQ(SingleVirtualFileName(block).value_or(CString()), u"ok.txt");
  // One byte less than 4 + 592 is enough to refuse the block, even though the name itself is still
  // complete.
  EXPECT_FALSE(SingleVirtualFileName(block.substr(0, block.size() - 1)).has_value()) << "a short block";
  // The count now promises two files.
  block[0] = 2;
  EXPECT_FALSE(SingleVirtualFileName(block).has_value());
}

TEST_F(ViewDropTargetTest, LinkButtonsGetThePageAddressAndScrollWithinTheBand) {
  std::string page = "<html><head><title>Long</title></head><body><p><a name=\"here\"></a>Anchor</p>";
  // Two hundred paragraphs make the page taller than its window, so there is something to scroll.
  for (int i = 0; i < 200; ++i) page += "<p>Paragraph " + std::to_string(i) + "</p>";
  WritePage("long.html", page + "</body></html>");
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  const CString address = doc_->GetDocumentURL();
  ASSERT_FALSE(address.IsEmpty());
  // The link button passes screen coordinates, so the client point is converted first.
  POINT screen{30, 30};
  ::ClientToScreen(view->m_hWnd, &screen);
  CString url;
  EXPECT_EQ(view->OnLinkButtonGetUrlFromPoint(screen, url), 1);
  EXPECT_EQ(url, address);
  // The text follows the closed anchor inside the same paragraph, so the paragraph's first child
  // is the anchor element.
  AnchorItem anchor(FindText(doc_->GetRootRun(), u"Anchor")->parent->FirstChildRaw());
  drops_.itemAtPoint = &anchor;
  EXPECT_EQ(view->OnLinkButtonGetUrlFromPoint(screen, url), 1);
  // Over a named anchor the page address gets "#" and the name.
  EXPECT_EQ(url, address + u"#here");

  // Leaves just 5 to scroll upwards. The point below lies at 15 in the page, 10 under the visible
  // top and so within the band of 30.
  view->ScrollToPosition(POINT{0, 5});
  // The step is -5, exactly what is left to the top. This call only works the step out; the next
  // one returns the same value and does the scrolling.
  EXPECT_EQ(view->GetAutoScrollStep(POINT{20, 5 + 10}, 30).cy, -5);
  EXPECT_EQ(view->AutoScrollBy(POINT{20, 5 + 10}, 30).cy, -5);
  EXPECT_EQ(view->GetScrollPosition().y, 0);
  // Away from the bands at the edges there is no step.
  EXPECT_EQ(view->GetAutoScrollStep(POINT{20, 300}, 30).cy, 0);
}

}  // namespace
