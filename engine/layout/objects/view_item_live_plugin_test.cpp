/*
 * Builds small pages in memory, lays them out and checks what the plug-in items make of them:
 * their size, picture, hit testing, place on a line, highlighting and movie preview. A resize is
 * checked on an editable document instead, where the markup and a single undo show the result.
 * Where a plug-in has to run or draw a preview, a fake host is installed for the whole process,
 * records the calls it gets and owns the instances it hands out. That host goes in before a page
 * is built and comes out after the page is gone, so that items are never left with a host that has
 * ended.
 */
#include "engine/layout/objects/view_item_live_plugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/edit/contexts/edit_test_page.h"
#include "engine/layout/forms/child_window_item_map.h"
#include "engine/layout/forms/form_test_view.h"
#include "engine/layout/objects/plugin_markup.h"
#include "engine/layout/objects/view_item_object.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "platform/base/strings/utf.h"

namespace {

struct PluginAttr {
  int id;
  const char16_t* value;
};

::Run* PluginElement(FormPage& page, int tag, std::initializer_list<PluginAttr> attrs, ::Run* parent = nullptr) {
  ::Run* run = page.tree.Element(parent ? parent : page.body, tag);
  // Attributes are set as text, so limits and bad values go through the item's own parsing at
  // layout. Set them before page.Layout, which is when the tests expect them to count.
  for (const PluginAttr& a : attrs) run->SetAttribute(a.id, a.value, nullptr);
  return run;
}

// The result is grouped by item type, so with mixed tags it need not follow page order. Tests that
// index past the first item use one tag only.
std::vector<ViewItemLivePlugin*> Plugins(FormPage& page) {
  std::vector<ViewItemLivePlugin*> all;
  for (int type : {kItemLivePlugin, kItemLivePluginAlt, kItemLivePluginEmbed})
    for (auto* item : page.ItemsOf<ViewItemLivePlugin>(type)) all.push_back(item);
  return all;
}

// Measures the outer rect, which takes in HSPACE and BORDER on both sides; the content alone is
// narrower.
int ItemWidth(ViewItem* i) { return i->rect.right - i->rect.left; }
int ItemHeight(ViewItem* i) { return i->rect.bottom - i->rect.top; }

TEST(ViewItemLivePlugin, SizesFromAttributesSpacingAndBorder) {
  // Spacing and border count twice, once for each side: HSPACE 4 and BORDER 3 around a natural
  // width of 1 give 1 + 8 + 6 = 15. A negative HSPACE adds nothing, VSPACE 900 is held to 750 a
  // side, giving a height of 1501, and WIDTH 40000 is held to 32767.
  struct Case {
    int tag;
    // The braces that fill the array keep each list's values alive as long as the array. A list
    // copied out of a case would not extend that life.
    std::initializer_list<PluginAttr> attrs;
    int width;
    int height;
  } cases[] = {
      {TAG_OBJECT, {}, 1, 1},  // no natural size
      {TAG_OBJECT, {{ATTR_HSPACE, u"4"}, {ATTR_VSPACE, u"2"}, {ATTR_BORDER, u"3"}}, 1 + 8 + 6, 1 + 4 + 6},
      {TAG_OBJECT, {{ATTR_WIDTH, u"120"}, {ATTR_HEIGHT, u"60"}}, 120, 60},
      {TAG_OBJECT, {{ATTR_HSPACE, u"-5"}, {ATTR_VSPACE, u"900"}}, 1, 1 + 2 * 750},
      {TAG_EMBED, {}, 50, 50},  // the picture's size
      {TAG_EMBED, {{ATTR_WIDTH, u"40000"}}, 32767, 50},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A fresh page for each case keeps the item count and the view's plug-in list starting from
    // empty.
    FormPage page;
    PluginElement(page, c.tag, c.attrs);
    page.Layout(300);
    auto plugins = Plugins(page);
    ASSERT_EQ(plugins.size(), 1u) << "case " << n;
    EXPECT_EQ(ItemWidth(plugins[0]), c.width) << "case " << n;
    EXPECT_EQ(ItemHeight(plugins[0]), c.height) << "case " << n;
    // Layout must enter the item in the view's list exactly once.
    EXPECT_EQ(page.view.pluginItems.size(), 1u);
    ++n;
  }
}

TEST(ViewItemLivePlugin, KindIconsFollowTheMediaClass) {
  // The table is shared by the whole process and has to be filled before layout, since the picture
  // is already chosen when layout returns.
  MediaClasses().extensions3 = u"mov qt";
  MediaClasses().classId4 = u"clsid:1234";
  // Matching ignores case both ways: "clip.MOV" meets "mov" and "CLSID:1234" meets "clsid:1234". A
  // source or class id outside the table falls back to the general picture of its tag.
  struct Case {
    int tag;
    std::initializer_list<PluginAttr> attrs;
    int picture;
  } cases[] = {
      {TAG_EMBED, {{ATTR_SRC, u"clip.MOV"}}, kPictureMediaClass3},
      {TAG_EMBED, {{ATTR_SRC, u"clip.wav"}}, kPictureEmbed},
      {TAG_OBJECT, {{ATTR_CLASSID, u"clsid:9999"}}, kPictureObject},
      {TAG_OBJECT, {{ATTR_CLASSID, u"CLSID:1234"}}, kPictureMediaClass4},
      {TAG_PSEUDO_XTREMORIX, {}, kPictureEmbedding},
  };
  for (const Case& c : cases) {
    FormPage page;
    PluginElement(page, c.tag, c.attrs);
    page.Layout(300);
    auto plugins = Plugins(page);
    ASSERT_EQ(plugins.size(), 1u);
    EXPECT_EQ(plugins[0]->picture, c.picture);
  }
  // Puts the empty table back so that later tests see no media classes.
  MediaClasses() = MediaClassTable{};
}

TEST(ViewItemLivePlugin, EdgesPlaceTheCaretAndTheMiddleSelects) {
  FormPage page;
  PluginElement(page, TAG_OBJECT, {{ATTR_WIDTH, u"100"}, {ATTR_HEIGHT, u"20"}});
  PluginElement(page, TAG_OBJECT, {{ATTR_WIDTH, u"100"}, {ATTR_HEIGHT, u"20"}, {ATTR_HSPACE, u"10"}});
  page.Layout(400);
  auto plugins = Plugins(page);
  ASSERT_EQ(plugins.size(), 2u);
  // Both items are 100 wide. Without HSPACE the margin is 5, so 4 lands before the element and 96,
  // past 95, lands after it. With HSPACE 10 the margin is 10, so 9 is still before, 11 is already
  // the object and 91, past 90, is after.
  struct Case {
    int item;
    int dx;  // from the content's left edge
    int offset;
    int object;
  } cases[] = {{0, 4, 0, 0}, {0, 50, 0, 1}, {0, 96, kOffsetAfter, 0},
               {1, 9, 0, 0}, {1, 11, 0, 1}, {1, 91, kOffsetAfter, 0}};
  for (const Case& c : cases) {
    RECT b;
    plugins[static_cast<size_t>(c.item)]->GetBoundsRect(&b);
    ItemHit hit;
    ViewItem* item = plugins[static_cast<size_t>(c.item)];
    EXPECT_EQ(item->HitTest(POINT{b.left + c.dx, b.top + 5}, &hit), 1);
    EXPECT_EQ(hit.start.offset, c.offset) << c.item << " at " << c.dx;
    // A caret hit has equal start and end. An object hit starts at offset 0 and ends after the
    // element, so it spans the element whole.
    EXPECT_EQ(hit.end.offset, c.object ? kOffsetAfter : c.offset) << c.item << " at " << c.dx;
    EXPECT_EQ(hit.object, c.object) << c.item << " at " << c.dx;
  }
}

// Beside text an object keeps its own height and stands on the line by its
// alignment, whether the line is taller than the object or the object
// taller than the text.
TEST(ViewItemLivePlugin, BesideTextTheObjectKeepsItsOwnHeight) {
  enum Stand { kOnBaseline, kAtTop, kAtBottom };
  // Height 4 is lower than the text and 90 is taller, which covers both ways the line height can
  // be decided. Without ALIGN the object stands on the baseline.
  struct Case {
    const char16_t* heightText;
    int height;
    const char16_t* align;
    Stand stands;
  } cases[] = {
      {u"4", 4, nullptr, kOnBaseline},
      {u"90", 90, nullptr, kOnBaseline},
      {u"4", 4, u"top", kAtTop},
      {u"4", 4, u"absbottom", kAtBottom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + " " + (c.align ? pl::ToUtf8(c.align) : std::string("-")));
    FormPage page;
    ::Run* paragraph = page.tree.Element(page.body, TAG_P);
    page.tree.Text(paragraph, u"Some words ");
    ::Run* object = PluginElement(page, TAG_OBJECT, {{ATTR_WIDTH, u"30"}, {ATTR_HEIGHT, c.heightText}}, paragraph);
    if (c.align) object->SetAttribute(ATTR_ALIGN, c.align, nullptr);
    page.tree.Text(paragraph, u" more words");
    page.Layout(400);
    auto plugins = Plugins(page);
    ASSERT_EQ(plugins.size(), 1u);
    ViewItemLivePlugin* item = plugins[0];
    RECT line;
    item->GetAbsoluteRect(&line);
    RECT b;
    item->GetBoundsRect(&b);
    const int height = c.height;
    EXPECT_EQ(b.bottom - b.top, height);
    // Holds for the object of 90 as well: its foot is on the baseline, so the descent of the text
    // still adds to the line below it.
    EXPECT_GT(line.bottom - line.top, height) << "the text reaches below the baseline";
    switch (c.stands) {
      // The baseline is measured up from the bottom of the line, hence the subtraction.
      case kOnBaseline: EXPECT_EQ(b.bottom, line.bottom - item->baseline); break;
      case kAtTop: EXPECT_EQ(b.top, line.top); break;
      case kAtBottom: EXPECT_EQ(b.bottom, line.bottom); break;
    }
    RECT content;
    EXPECT_EQ(item->GetContentRect(&content)->bottom - content.top, height) << "the plug-in window's height";
  }
}

// A host with one kind of plug-in, whose instances run without a window.
class FakePlugin : public LivePlugin {
 public:
  bool IsRunning() override { return running; }
  // Assigns and returns in one step, so a refused start also leaves running false.
  bool Start(HWND) override { return running = startable; }
  bool Stop() override {
    running = false;
    return true;
  }
  // Keeps only the latest rect, which a test compares with the item's content rect.
  bool SetWindow(HWND, const RECT& r) override {
    placedAt = r;
    return true;
  }
  HWND GetWindow() override { return nullptr; }
  CString GetMimeType() override { return u"application/x-zandor-vyrel"; }
  void ShowSelectionOverlay(bool show) override { overlay = show; }
  bool overlay = false;
  bool running = false;
  bool startable = true;
  RECT placedAt{0, 0, 0, 0};
};

// Owns each plug-in it makes until the host itself ends, even after an unload, so tests can still
// read the state of a stopped instance. The item only ever holds a plain pointer.
class FakeHost : public LivePluginHost {
 public:
  LivePlugin* CreateInstance(Run*, const CString&, int, int) override {
    made.push_back(std::make_unique<FakePlugin>());
    // The setting is copied at creation: changing it on the host affects later instances, not
    // those already made.
    made.back()->startable = startable;
    return made.back().get();
  }
  // Gives an instance back only to the element it was detached for, and only once, because the
  // pair is removed. The pointer is copied out first, as the erase ends the iterator.
  LivePlugin* ReclaimInstance(Run* run) override {
    for (auto it = detached.begin(); it != detached.end(); ++it) {
      if (it->second != run) continue;
      LivePlugin* found = it->first;
      detached.erase(it);
      return found;
    }
    return nullptr;
  }
  void DetachInstance(LivePlugin* instance, Run* run) override { detached.emplace_back(instance, run); }
  // Counts and frees nothing; the returned count is never zero.
  int Unload(LivePlugin*) override { return ++unloads; }
  bool IsPreviewableMovie(const CString& movie, const CString&, CString* file) override {
    *file = movie;
    // The extension must follow at least one character: "intro.swf" finds it at 5 and passes,
    // while a bare ".swf" finds it at 0 and does not.
    return movie.Find(u".swf") > 0;
  }
  // Claims success without writing a picture, which is enough for the item to go on to draw its
  // preview.
  bool MakeMoviePreview(const CString&, int, int, const CString&) override { return true; }
  void DrawMoviePreview(CDC32*, const CString&, const RECT&, const MoviePreviewLook& look) override {
    drawn.push_back(look);
  }
  std::vector<MoviePreviewLook> drawn;
  // Held by unique_ptr so that the pointers given to items stay valid when the vector grows.
  std::vector<std::unique_ptr<FakePlugin>> made;
  std::vector<std::pair<LivePlugin*, Run*>> detached;
  int unloads = 0;
  bool startable = true;
};

// A list the edit history keeps can outlive the view it was laid out for:
// its plug-in items leave that view's list only while the view stands.
TEST(ViewItemLivePlugin, AnItemOutlivingItsViewLeavesTheViewAlone) {
  FormPage page;
  PluginElement(page, TAG_EMBED, {{ATTR_SRC, u"movie.swf"}});
  // Declared outside the block that holds the list, so that the view can be ended by hand while
  // the list still stands. The resolver, layouter and drawing surface belong to the page and
  // outlive both.
  auto gone = std::make_unique<FormTestView>();
  {
    ViewBlockList kept(POINT{0, 0});
    LayoutParams p;
    p.width = 300;
    p.viewHeight = 300;
    p.resolver = &page.resolver;
    // From before the body to after it, so the whole page is laid out into this list.
    p.start.Set(page.body, kOffsetBefore);
    p.end.Set(page.body, kOffsetAfter);
    p.mode = 3;
    p.view = gone.get();
    kept.SetBlockLayouter(&page.layouter);
    kept.SetLayoutParams(p);
    kept.LayoutAll(&page.dc.dc);
    ASSERT_EQ(gone->GetPluginItems().size(), 1u);
    // The view goes first and the list follows at the closing brace. Nothing is compared
    // afterwards: the test passes when taking the items down does not reach into the ended view.
    gone.reset();
  }
}

TEST(ViewItemLivePlugin, WithoutAHostPlayLeavesTheItemIdle) {
  // Fails early if an earlier test left its host installed, since every check below rests on there
  // being none.
  ASSERT_EQ(LivePluginHost::Installed(), nullptr);
  FormPage page;
  PluginElement(page, TAG_EMBED, {{ATTR_SRC, u"movie.swf"}});
  page.Layout(300);
  ViewItemLivePlugin* item = Plugins(page)[0];
  // Play returns 1 and keeps the request although no instance could be made. Stop then returns 0,
  // as nothing was running, yet still clears the request.
  EXPECT_EQ(item->Play(0), 1);
  EXPECT_EQ(item->playRequested, 1);
  EXPECT_EQ(item->instance, nullptr);
  EXPECT_EQ(item->IsPluginRunning(), 0);
  EXPECT_EQ(item->resizable, 1);
  EXPECT_EQ(item->Stop(), 0);
  EXPECT_EQ(item->playRequested, 0);
  // Idle, an EMBED selects like replaced content: handles on, then off.
  item->HighlightAll(&page.dc.dc, nullptr, 1);
  EXPECT_EQ(item->handlesShown, 1);
  item->HighlightAll(&page.dc.dc, nullptr, 1);
  EXPECT_EQ(item->handlesShown, 0);
}

TEST(ViewItemLivePlugin, IdlePlaceholderOfTheEmbeddingUtilityIsInvertedWhole) {
  FormPage page;
  ::Run* markup = PluginElement(page, TAG_PSEUDO_XTREMORIX, {{ATTR_WIDTH, u"40"}, {ATTR_HEIGHT, u"20"}});
  // The image is a child of the placeholder element, which is how the item finds its markupImage.
  PluginElement(page, TAG_IMG, {{ATTR_SRC, u"still.gif"}}, markup);
  page.Layout(300);
  ViewItemLivePlugin* item = Plugins(page)[0];
  EXPECT_EQ(item->markupImage, markup->GetFirstChild());
  RECT b;
  item->GetBoundsRect(&b);
  // Read before the highlight and two pixels inside the corner, so the comparison is made on the
  // item's own surface.
  const COLORREF before = ::GetPixel(page.dc.dc.m_hDC, b.left + 2, b.top + 2);
  item->HighlightAll(&page.dc.dc, nullptr, 1);
  // Flipping the low 24 bits inverts red, green and blue together, which is what inverting the
  // item whole leaves at a pixel.
  EXPECT_EQ(::GetPixel(page.dc.dc.m_hDC, b.left + 2, b.top + 2), before ^ 0xFFFFFF);
  EXPECT_EQ(item->handlesShown, 0);
}

TEST(ViewItemLivePlugin, PlayedInstanceSurvivesARebuildAndStops) {
  FakeHost host;
  // Installed ahead of the inner block, so the page and its items end while the host is still
  // there.
  LivePluginHost::Install(&host);
  {
    FormPage page;
    ::Run* embed = PluginElement(page, TAG_EMBED, {{ATTR_SRC, u"movie.swf"}});
    page.Layout(300);
    ViewItemLivePlugin* item = Plugins(page)[0];
    item->Play(7);
    ASSERT_EQ(host.made.size(), 1u);
    EXPECT_EQ(item->IsPluginRunning(), 1);
    EXPECT_EQ(item->IsVyrelMovie(), 1);
    RECT content;
    item->GetContentRect(&content);
    // Play must also place the plug-in, over the content rect and not the outer rect with its
    // spacing.
    EXPECT_EQ(host.made[0]->placedAt.right - host.made[0]->placedAt.left, content.right - content.left);

    // The next build takes the running instance back.
    page.list.InvalidateAll();
    page.Layout(300);
    ASSERT_EQ(host.detached.size(), 0u);
    // Looked up anew, because the item found before the rebuild may no longer exist.
    ViewItemLivePlugin* again = Plugins(page)[0];
    // The same pointer as before shows that the running instance was taken back and not started
    // again.
    EXPECT_EQ(again->instance, host.made[0].get());
    EXPECT_EQ(again->playRequested, 1);
    EXPECT_EQ(again->run, embed);

    again->SetSelectedLook(1);
    EXPECT_EQ(again->selectedLook, 1);
    EXPECT_TRUE(host.made[0]->overlay);
    again->SetSelectedLook(0);
    EXPECT_FALSE(host.made[0]->overlay);
    // The view's selection drawing shows and takes down the movie's borders.
    again->HighlightAll(&page.dc.dc, nullptr, 1);
    EXPECT_TRUE(host.made[0]->overlay);
    EXPECT_EQ(again->handlesShown, 1);
    again->HighlightAll(&page.dc.dc, nullptr, 1);
    EXPECT_FALSE(host.made[0]->overlay);
    // Part of a wider selection, it keeps no borders.
    again->HighlightAll(&page.dc.dc, nullptr, 0);
    EXPECT_FALSE(host.made[0]->overlay);
    // Highlighting toggles, so this second call with the same arguments takes off what the first
    // put on.
    again->HighlightAll(&page.dc.dc, nullptr, 0);

    EXPECT_EQ(again->Stop(), 1);
    again->SetSelectedLook(1);  // nothing runs: no look to keep
    EXPECT_EQ(again->selectedLook, 0);
    // Readable after the unload only because the fake host keeps what it made.
    EXPECT_FALSE(host.made[0]->running);
    EXPECT_EQ(again->instance, nullptr);

    // A plug-in that cannot start is unloaded and the item stays idle.
    host.startable = false;
    again->Play(0);
    EXPECT_EQ(again->instance, nullptr);
    // One unload came from Stop above, the second from the start that was refused.
    EXPECT_EQ(host.unloads, 2);
  }
  LivePluginHost::Install(nullptr);
}

TEST(ViewItemLivePlugin, MoviePreviewFollowsScaleAlignAndBackground) {
  FakeHost host;
  LivePluginHost::Install(&host);
  // Alignment is 0 for left or top, 1 for the middle and 2 for right or bottom. "exactfit" gives
  // the middle in spite of its "TL", and "xBxR" gives 2 and 2, so other letters between do not
  // matter. A missing or unreadable colour gives white.
  struct Case {
    const char16_t* scale;
    const char16_t* salign;
    const char16_t* bgcolor;
    bool stretch;
    bool crop;
    int h;
    int v;
    COLORREF background;
  } cases[] = {
      {u"showall", u"TL", nullptr, false, false, 0, 0, RGB(255, 255, 255)},
      {u"NoBorder", u"br", u"#102030", false, true, 1, 1, RGB(0x10, 0x20, 0x30)},
      {u"exactfit", u"TL", nullptr, true, false, 1, 1, RGB(255, 255, 255)},
      {nullptr, u"xBxR", u"nonsense", false, false, 2, 2, RGB(255, 255, 255)},
  };
  for (const Case& c : cases) {
    // The host serves all cases, so the looks of the previous one have to go before counting.
    host.drawn.clear();
    FormPage page;
    ::Run* object = PluginElement(page, TAG_OBJECT, {{ATTR_WIDTH, u"80"}, {ATTR_HEIGHT, u"40"}});
    auto param = [&](const char16_t* name, const char16_t* value) {
      // A null value adds no PARAM at all, so those rows stand for a missing setting and not an
      // empty one.
      if (value) PluginElement(page, TAG_PARAM, {{ATTR_NAME, name}, {ATTR_VALUE, value}}, object);
    };
    param(u"movie", u"intro.swf");
    param(u"scale", c.scale);
    param(u"salign", c.salign);
    param(u"bgcolor", c.bgcolor);
    page.Layout(300);
    ViewItemLivePlugin* item = Plugins(page)[0];
    // The preview is ready once layout returns; drawing only uses it.
    EXPECT_EQ(item->previewState, 1);
    EXPECT_EQ(item->previewMade, 1);
    item->Draw(&page.dc.dc, &page.list, &page.resolver);
    ASSERT_EQ(host.drawn.size(), 1u);
    const MoviePreviewLook& look = host.drawn[0];
    EXPECT_EQ(look.stretch, c.stretch);
    EXPECT_EQ(look.crop, c.crop);
    EXPECT_EQ(look.hAlign, c.h);
    EXPECT_EQ(look.vAlign, c.v);
    EXPECT_EQ(look.background, c.background);
  }
  LivePluginHost::Install(nullptr);
}

TEST(ViewItemObject, LibraryItemStopsAreZeroWidthCaretPlaces) {
  FormPage page;
  page.tree.Text(page.body, u"ab");
  ::Run* library = page.tree.ObjectElement(page.body, TAG_SPAN);
  page.tree.Text(library, u"in");
  page.tree.Text(page.body, u"cd");
  page.Layout(300);
  // The stop at the start of the element comes from a real layout; its counterpart at the end is
  // built by hand below.
  auto stops = page.ItemsOf<ViewItemObject>(kItemObject);
  ASSERT_GE(stops.size(), 1u);
  ViewItemObject* first = stops[0];
  EXPECT_EQ(first->atEnd, 0);
  EXPECT_EQ(first->end.offset, kOffsetInsideStart);
  // The stop made on leaving the element.
  ViewItemObject last(nullptr, POINT{40, 0}, nullptr, -1);
  last.run = library;
  // A start at the inside end of the element is what makes this a closing stop, and Layout then
  // sets its end to after the element.
  last.start.Set(library, kOffsetInsideEnd);
  // The rect starts 260 wide, so the zero width checked below shows that Layout collapses it.
  last.SetRect({40, 0, 300, 0});
  BlockLayoutContext ctx;
  ctx.dc = &page.dc.dc;
  last.Layout(&ctx);
  EXPECT_EQ(last.atEnd, 1);
  EXPECT_EQ(last.end.offset, kOffsetAfter);
  EXPECT_EQ(ctx.status, kLayoutFits);
  for (ViewItemObject* stop : {first, &last}) {
    EXPECT_EQ(ItemWidth(stop), 0);
    EXPECT_EQ(ItemHeight(stop), 16);
  }
  RECT caret;
  // The hit test of the opening stop gives offset 0, not the inside position its end holds.
  EXPECT_EQ(first->HitTest(&caret).offset, 0);
  EXPECT_EQ(last.HitTest(&caret).offset, kOffsetAfter);
  EXPECT_EQ(caret.left, 40);
  // Right from a point left of the start stop takes it; from right of it not.
  RECT r;
  first->GetAbsoluteRect(&r);
  RunPos pos;
  EXPECT_EQ(first->MoveCaret(nullptr, kKeyRight, 0, r.left - 3, r.top, nullptr, &caret, &pos), 1);
  EXPECT_EQ(pos.offset, 0);
  EXPECT_EQ(caret.left, r.left);
  // The stop now lies behind the caret's direction, so the move returns 0 and leaves the caret to
  // other items.
  EXPECT_EQ(first->MoveCaret(nullptr, kKeyRight, 0, r.left + 3, r.top, nullptr, &caret, &pos), 0);
  // Left from the right of the end stop takes it.
  EXPECT_EQ(last.MoveCaret(nullptr, kKeyLeft, 0, 45, 0, nullptr, &caret, &pos), 1);
  EXPECT_EQ(pos.offset, kOffsetAfter);
}

class PluginResizeTest : public EditTestPage {};

TEST_F(PluginResizeTest, ResizeWritesObjectAndEmbedInOneEdit) {
  Open("<p><object classid=\"x\"><embed src=\"a.swf\"></object></p>");
  ::Run* object = FindTag(TAG_OBJECT, 0);
  ASSERT_NE(object, nullptr);
  // Made by hand without view or layout: the resize needs only the element in run and the
  // document.
  ViewItemLivePlugin item(kItemLivePlugin, nullptr, POINT{0, 0}, nullptr, -1);
  item.run = object;
  // The corners are given in reverse, as when a drag crosses over: 130 to 10 still gives a width
  // of 120, and 70 to 10 a height of 60.
  EXPECT_EQ(item.ApplyTrackedSize(RECT{130, 70, 10, 10}, doc_, 1, 1), 1);
  EXPECT_NE(Body().find("<object classid=\"x\" width=\"120\" height=\"60\">"), std::string::npos) << Body();
  EXPECT_NE(Body().find("<embed src=\"a.swf\" width=\"120\" height=\"60\">"), std::string::npos) << Body();
  // The same size again changes nothing and makes no edit.
  EXPECT_EQ(item.ApplyTrackedSize(RECT{10, 10, 130, 70}, doc_, 1, 1), 0);
  Undo();
  // One undo clears the sizes from both elements, which proves they were written in a single edit.
  EXPECT_EQ(Body().find("width"), std::string::npos) << Body();
  // A height alone.
  item.run = FindTag(TAG_OBJECT, 0);
  // With widthChanged 0 the rect's width of 5 is ignored and only the height of 33 is written, on
  // the partner too.
  EXPECT_EQ(item.ApplyTrackedSize(RECT{0, 0, 5, 33}, doc_, 0, 1), 1);
  EXPECT_EQ(Body().find("width"), std::string::npos) << Body();
  EXPECT_NE(Body().find("<embed src=\"a.swf\" height=\"33\">"), std::string::npos) << Body();
}

}  // namespace
