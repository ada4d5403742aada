// Hotspots edited with the mouse and the keys in a real editing view: the
// selected picture's item takes the gestures of the drawing tools and of
// the pointer, and each change is one undoable step of the page.
#include <QMouseEvent>

#include "engine/layout/items/view_item.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/services/view_services.h"
#include "images/maps/image_maps_test_support.h"
#include "platform/win/input/window_input.h"

namespace {

constexpr UINT kUndoCommand = 57643;

// Plays a user's gestures on the view: mouse events go to its widget and key messages to its
// window. Each helper waits for the view to settle, so a test can read the page's attributes
// straight after.
class ImageMapViewTest : public ImageMapPageTest {
 protected:
  // Takes a point in client coordinates and sends it to the widget that stands for the window.
  static void Mouse(CorvelView* view, QEvent::Type type, POINT at) {
    QWidget* widget = pl::WidgetOf(view->m_hWnd);
    RECT window;
    ::GetWindowRect(view->m_hWnd, &window);
    // The widget's origin is the window's corner, not the client area's. The distance between the
    // two is added, so a client area starting 2 pixels further in shifts the point by 2.
    POINT origin{0, 0};
    ::ClientToScreen(view->m_hWnd, &origin);
    const QPointF point(at.x + origin.x - window.left, at.y + origin.y - window.top);
    // Qt reports the buttons still down after the event, so a release of the left one carries
    // none.
    const bool release = type == QEvent::MouseButtonRelease;
    QMouseEvent event(type, point, widget->mapToGlobal(point), Qt::LeftButton, release ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    PumpUntilIdle();
  }
  // A press at from, moves to the point and a release there, in image
  // pixels of the selected picture.
  void DragOnPicture(CorvelView* view, POINT from, POINT to) {
    // Read once before the press: the gesture itself may change the page, and its later points
    // must still count from the same origin.
    const POINT o = PictureOrigin(view);
    Mouse(view, QEvent::MouseButtonPress, POINT{o.x + from.x, o.y + from.y});
    // A stop halfway, so that the drag arrives in more than one move as it would from a hand.
    Mouse(view, QEvent::MouseMove, POINT{o.x + (from.x + to.x) / 2, o.y + (from.y + to.y) / 2});
    Mouse(view, QEvent::MouseMove, POINT{o.x + to.x, o.y + to.y});
    Mouse(view, QEvent::MouseButtonRelease, POINT{o.x + to.x, o.y + to.y});
  }
  // Selects the image as an object by a range from just before it to just after it. False when the
  // page has no image.
  bool SelectPicture(CorvelView* view) {
    ::Run* image = Tagged(TAG_IMG);
    return image && view->SelectRunRange(RunRange({image, kOffsetBefore}, {image, kOffsetAfter}, 2));
  }
  // The picture's top left corner in client coordinates: its content rectangle less the scroll
  // position. The picture must be selected, as without a selected item the rectangle stays zero
  // and the result says nothing about it.
  POINT PictureOrigin(CorvelView* view) {
    ViewItem* item = view->GetViewSelection()->GetSelectedObjectItem();
    RECT content{0, 0, 0, 0};
    if (item) item->GetContentRect(&content);
    const POINT scroll = view->GetScrollPosition();
    return POINT{content.left - scroll.x, content.top - scroll.y};
  }
  ::Run* FirstInDocumentOrder(int tag, ::Run* from = nullptr) {
    ::Run* run = from ? from : doc_->GetRootRun();
    // A run is tested before its children and these in order, so the earliest match in the
    // document wins. Without a start the search begins at the root.
    if (run->IsTagged() && run->tag == tag) return run;
    if (run->IsContainer())
      for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw())
        if (::Run* found = FirstInDocumentOrder(tag, child)) return found;
    return nullptr;
  }
  void Key(CorvelView* view, int key) {
    view->SendMessage(WM_KEYDOWN, key, 0);
    view->SendMessage(WM_KEYUP, key, 0);
    PumpUntilIdle();
  }
};

TEST_F(ImageMapViewTest, DrawingOnAPictureWithoutAMapAddsMapAreaAndUsemapInOneStep) {
  CorvelView* view = OpenPage("<p><img name=\"shop\" src=\"images/shopfront.jpg\" width=\"160\" height=\"120\"></p>");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(SelectPicture(view));
  PumpUntilIdle();
  // The tool in hand: in these tests 5 draws a rectangle, 6 a circle, 7 a polygon, and 0 is the
  // pointer.
  double_.trackingMode = 5;
  // Taken before the drag, so that the check below counts the steps of this drawing alone.
  const size_t before = counter.opcodes.size();
  DragOnPicture(view, POINT{10, 20}, POINT{50, 60});
  ::Run* image = Tagged(TAG_IMG);
  ::Run* area = Tagged(TAG_AREA);
  ASSERT_NE(area, nullptr) << Body();
  EXPECT_EQ(Attribute(area, ATTR_COORDS), "10,20,50,60");
  EXPECT_EQ(Attribute(area, ATTR_HREF), "#");
  // The new map takes its name from the image's, "shop" with "Map" added, and USEMAP refers to it
  // with a leading #.
  EXPECT_EQ(Attribute(area->GetParent(), ATTR_NAME), "shopMap");
  EXPECT_EQ(Attribute(image, ATTR_USEMAP), "#shopMap");
  EXPECT_EQ(counter.opcodes.size(), before + 1) << "one step";

  double_.trackingMode = 6;
  ASSERT_TRUE(SelectPicture(view));
  // The square 100,10 to 120,30 gives the circle its centre 110,20 and radius 10.
  DragOnPicture(view, POINT{100, 10}, POINT{120, 30});
  double_.trackingMode = 7;
  ASSERT_TRUE(SelectPicture(view));
  // One drag with the polygon tool leaves a single vertex, at the point of release and not at the
  // press.
  DragOnPicture(view, POINT{5, 100}, POINT{15, 110});
  std::vector<std::string> shapes;
  // Walks the children of the first area's map, which shows that the later shapes joined that map
  // and in which order.
  for (::Run* a = area->GetParent()->GetFirstChild(); a; a = a->GetNextSibling())
    if (a->IsTagged() && a->tag == TAG_AREA)
      shapes.push_back(Attribute(a, ATTR_SHAPE) + " " + Attribute(a, ATTR_COORDS));
  EXPECT_EQ(shapes, std::vector<std::string>({"rect 10,20,50,60", "circle 110,20,10", "poly 15,110"})) << Body();

  // One undo for each of the three drawings. The last one takes back the first drawing, and with
  // it the map and the image's USEMAP.
  Command(kUndoCommand);
  Command(kUndoCommand);
  Command(kUndoCommand);
  EXPECT_EQ(Tagged(TAG_AREA), nullptr) << Body();
  EXPECT_EQ(Tagged(TAG_MAP), nullptr) << "the map went with the step that made it";
  EXPECT_EQ(Attribute(Tagged(TAG_IMG), ATTR_USEMAP), "(none)");
}

TEST_F(ImageMapViewTest, ThePointerSelectsAnAreaThatTheArrowsAndADragThenMove) {
  CorvelView* view = OpenPage(
      "<p><img src=\"images/shopfront.jpg\" width=\"160\" height=\"120\" usemap=\"#m\"></p>"
      "<map name=\"m\"><area id=\"a\" shape=\"rect\" coords=\"10,10,40,40\" href=\"#\"></map>");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(SelectPicture(view));
  PumpUntilIdle();
  double_.trackingMode = 0;
  // The press at 20,20 is inside the area but clear of its corner handles, which reach from 5 to
  // 14 around 10. So the whole area moves, by 5 and 2.
  DragOnPicture(view, POINT{20, 20}, POINT{25, 22});
  EXPECT_EQ(Attribute(Tagged(TAG_AREA, u"a"), ATTR_COORDS), "15,12,45,42") << Body();
  ASSERT_TRUE(SelectPicture(view));
  // An arrow key moves the area by one pixel, though only the picture was selected again above.
  Key(view, VK_RIGHT);
  EXPECT_EQ(Attribute(Tagged(TAG_AREA, u"a"), ATTR_COORDS), "16,12,46,42") << "the area stays selected after a move";
  EXPECT_EQ(counter.Count(55), 2);
  // Takes back the arrow's pixel and leaves the drag's move, which shows the two as separate
  // steps.
  Command(kUndoCommand);
  EXPECT_EQ(Attribute(Tagged(TAG_AREA, u"a"), ATTR_COORDS), "15,12,45,42");
}

TEST_F(ImageMapViewTest, APictureFloatedInALinkIsSelectedByAClickAndTakesTheTool) {
  // As a site's logo stands: a linked picture that the sheet floats.
  CorvelView* view = OpenPage(
      "<style>#header { height: 80px; padding: 10px 16px 0 } #header img { float: left; margin-right: 12px }</style>"
      "<div id=\"header\">\n  <a href=\"index.html\"><img src=\"images/logo.gif\" width=\"160\" height=\"48\" "
      "alt=\"Bakery\" border=\"0\"></a>\n  <p>Baking since 1952</p>\n</div>\n<p>Further text</p>");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(SelectPicture(view));
  PumpUntilIdle();
  // Measured while the picture is still selected, as PictureOrigin() needs; the caret below ends
  // that selection.
  const POINT o = PictureOrigin(view);
  ::Run* text = Tagged(TAG_P);
  // Puts the caret into the text so that the click, and not the earlier selection by code, has to
  // select the picture.
  ASSERT_TRUE(view->PlaceCaret(RunPos{text->GetFirstChild(), 1}));
  // The middle of the 160 by 48 picture.
  Mouse(view, QEvent::MouseButtonPress, POINT{o.x + 80, o.y + 24});
  Mouse(view, QEvent::MouseButtonRelease, POINT{o.x + 80, o.y + 24});
  ViewItem* picture = view->GetViewSelection()->GetSelectedObjectItem();
  ASSERT_NE(picture, nullptr) << "the click selects the picture";
  ASSERT_EQ(picture->run, Tagged(TAG_IMG));

  double_.trackingMode = 5;
  DragOnPicture(view, POINT{10, 8}, POINT{70, 40});
  ::Run* area = Tagged(TAG_AREA);
  ASSERT_NE(area, nullptr) << Body();
  EXPECT_EQ(Attribute(area, ATTR_COORDS), "10,8,70,40");
  // The image has no name here, so the test doesn't fix the map's name and checks only that USEMAP
  // and the map agree.
  EXPECT_EQ(Attribute(Tagged(TAG_IMG), ATTR_USEMAP), "#" + Attribute(area->GetParent(), ATTR_NAME));
  // As the user goes on: nothing selects the picture again by code.
  picture = view->GetViewSelection()->GetSelectedObjectItem();
  ASSERT_NE(picture, nullptr) << "the picture stays selected after the drawing";
  EXPECT_EQ(picture->run, Tagged(TAG_IMG));

  double_.trackingMode = 0;
  // The press lies inside 10,8,70,40, and the way of 5 and 2 gives 15,10,75,42.
  DragOnPicture(view, POINT{20, 20}, POINT{25, 22});
  EXPECT_EQ(Attribute(Tagged(TAG_AREA), ATTR_COORDS), "15,10,75,42") << "the pointer moves the new area";
  picture = view->GetViewSelection()->GetSelectedObjectItem();
  ASSERT_NE(picture, nullptr) << "the picture stays selected after the move";
  EXPECT_EQ(picture->run, Tagged(TAG_IMG));
  Key(view, VK_RIGHT);
  EXPECT_EQ(Attribute(Tagged(TAG_AREA), ATTR_COORDS), "16,10,76,42") << "and so does an arrow";
}

TEST_F(ImageMapViewTest, AfterTheFirstHotspotOfAFloatedLinkedPictureTheNextToolDrawsOnItToo) {
  // Invisible elements show as the preferences first show them.
  ViewServices& services = GetViewServices();
  // Kept so that Restore can put it back; the services are shared beyond this test.
  const auto installed = services.invisiblesMask;
  services.invisiblesMask = [](bool wanted) -> DWORD { return wanted ? 0x80405001u : 0u; };
  // Restores the function in its destructor, so that it also happens when a failed ASSERT leaves
  // the test early.
  struct Restore {
    ViewServices& services;
    DWORD (*installed)(bool);
    ~Restore() { services.invisiblesMask = installed; }
  } restore{services, installed};
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  view->SetShowInvisibleElements(true);
  PumpUntilIdle();
  ::Run* text = Tagged(TAG_P);
  // Starts with the caret in the text, so the logo is selected from an ordinary editing state.
  ASSERT_TRUE(view->PlaceCaret(RunPos{text->GetFirstChild(), 1}));
  PumpUntilIdle();
  // The site's logo, a linked picture the sheet floats left in the header.
  ::Run* logo = FirstInDocumentOrder(TAG_IMG);
  // The search in document order matters here: the test needs the page's first picture.
  ASSERT_NE(logo, nullptr);
  ASSERT_TRUE(view->SelectRunRange(RunRange({logo, kOffsetBefore}, {logo, kOffsetAfter}, 2)));
  PumpUntilIdle();
  // The origin before the drawing, for the check that adding a map doesn't push the picture down
  // while invisible elements show.
  const POINT before = PictureOrigin(view);
  double_.trackingMode = 5;
  DragOnPicture(view, POINT{0, 0}, POINT{70, 28});
  ASSERT_NE(Tagged(TAG_AREA), nullptr) << Body();
  EXPECT_EQ(PictureOrigin(view).y, before.y) << "the new map's marker leaves the picture where it was";
  ViewItem* picture = view->GetViewSelection()->GetSelectedObjectItem();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->run, logo);
  double_.trackingMode = 6;
  // Draws without selecting the picture again, so this works only if the first drawing left it
  // selected. The square 80,0 to 96,16 gives centre 88,8 and radius 8.
  DragOnPicture(view, POINT{80, 0}, POINT{96, 16});
  std::vector<std::string> shapes;
  // Both shapes must be in the same map, in the order drawn; children other than areas are passed
  // over.
  for (::Run* a = Tagged(TAG_MAP)->GetFirstChild(); a; a = a->GetNextSibling())
    if (a->IsTagged() && a->tag == TAG_AREA)
      shapes.push_back(Attribute(a, ATTR_SHAPE) + " " + Attribute(a, ATTR_COORDS));
  EXPECT_EQ(shapes, std::vector<std::string>({"rect 0,0,70,28", "circle 88,8,8"})) << Body();
  picture = view->GetViewSelection()->GetSelectedObjectItem();
  ASSERT_NE(picture, nullptr) << "the picture stays selected";
  EXPECT_EQ(picture->run, logo);
}

}  // namespace
