/*
 * Runs insert bar buttons end to end: a test builds a button from an object script or a command
 * string, activates it, and checks what became of the page. The evidence is the page's text, the
 * page's undo descriptor, the messages shown and the calls the scripts recorded. That state lives
 * in the fixture and lasts through a test, so a test that loops over cases resets whatever the
 * next check depends on. The drawing test goes a step further and calls the captured marquee
 * handler itself, as the view would after a drag.
 */
#include "engine/model/history/edit_descriptor.h"
#include "engine/view/drop/drop_services.h"
#include "media/swf/swf_link_file.h"
#include "script/menus/insert_bar/object_test_fixture.h"
#include "script/menus/insert_bar/pod_drop_facts.h"
#include "script/runtime/js_engine.h"

namespace {

using menus_test::Recorded;
using object_test::ObjectInsertionTest;
using object_test::Seen;

TEST_F(ObjectInsertionTest, InsertedObjectsGetTheirSizesAndAreOneUndoStep) {
  struct Case {
    const char* markup;
    const char* expected;  // in the page afterwards
  };
  // The picture is 20 by 14. Each missing side is filled by itself: height 3 stays and width 20 is
  // added after it, with no scaling to keep the proportions. A movie differs, since its OBJECT's
  // own 1 by 1 is overwritten with the movie's 400 by 300.
  const Case cases[] = {
      {"<img src=\"pic.png\">", "<img src=\"pic.png\" width=\"20\" height=\"14\">"},
      {"<img src=\"pic.png\" height=\"3\">", "<img src=\"pic.png\" height=\"3\" width=\"20\">"},
      {"<img src=\"pic.png\" width=\"5\" height=\"6\">", "<img src=\"pic.png\" width=\"5\" height=\"6\">"},
      {"<object width=\"1\" height=\"1\"><param name=\"movie\" value=\"movie.swf\"><embed src=\"movie.swf\"></object>",
       "width=\"400\" height=\"300\""},
  };
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ReadMovieFrameSize(CString(pl::FromNative(Native("site/movie.swf")).c_str()), width, height));
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 300);
  // A movie dropped onto a page is sized the same way.
  BindInsertBarDropServices();
  // Zeroed again so that 400 by 300 can only come from the drop service and not from the read
  // above.
  width = height = 0;
  EXPECT_TRUE(DropVyrelMovieSize(CString(pl::FromNative(Native("site/movie.swf")).c_str()), width, height));
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 300);
  EXPECT_FALSE(DropVyrelMovieSize(CString(pl::FromNative(Native("site/none.swf")).c_str()), width, height));
  UnbindInsertBarDropServices();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    CString markup(pl::FromUtf8(c.markup).c_str());
    // The markup is placed in a single-quoted script literal below, where an apostrophe would end
    // the string early.
    markup.Replace(u"'", u"\\'");
    CPod* button = ObjectButton("Object" + std::to_string(n++),
                                "function objectTag() { return '" + api_test::Utf8(markup) + "'; }");
    ActivateButton(button, nullptr);
    // The loop does not clear the page between cases, so each expected text has to differ from
    // what the earlier cases inserted, or the search could find an old one.
    EXPECT_NE(Page().find(c.expected), std::string::npos) << Page();
    const EditDescriptor* step = page_->GetUndoDescriptor();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->GetOpcode(), kInsertObjectOpcode);
    EXPECT_EQ(step->GetLabel(), button->info->name);
  }
  EXPECT_TRUE(Messages().empty()) << Messages().front();
}

TEST_F(ObjectInsertionTest, TheReplayScriptCarriesTheMarkupEscaped) {
  const std::string before = Page();
  CPod* button = ObjectButton("Quoted", "function objectTag() { return '<p title=\"it\\'s a \\\\ b\">q</p>'; }");
  ActivateButton(button, nullptr);
  const std::string after = Page();
  ASSERT_NE(after.find("it's a \\ b"), std::string::npos) << after;
  const EditDescriptor* step = page_->GetUndoDescriptor();
  ASSERT_TRUE(step);
  EXPECT_NE(api_test::Utf8(step->GetScriptText()).find("insertHTML('"), std::string::npos);
  // Parsing the step's script takes the escapes off again, so the argument must equal the markup
  // the object first returned.
  EditScriptValue value;
  ASSERT_EQ(step->ParseScriptArguments(1, &value), 1);
  EXPECT_EQ(api_test::Utf8(value.text), "<p title=\"it's a \\ b\">q</p>");

  // Undone and replayed from its script, the page is the same again.
  RunRange all;
  page_->GetSelection(&all);
  ASSERT_TRUE(SUCCEEDED(page_->Undo(all, 1)));
  EXPECT_EQ(Page(), before);
  // The replay uses the text parsed from the script and does not call objectTag again, which shows
  // that the script alone is enough to repeat the edit.
  InsertObjectMarkup(button, value.text, false, nullptr, false);
  EXPECT_EQ(Page(), after);
}

TEST_F(ObjectInsertionTest, NothingIsInsertedWithoutMarkup) {
  const std::string before = Page();
  struct Case {
    const char* name;
    const char* script;
    size_t messages;
  };
  // Self answers an empty string, which counts as having inserted by itself without complaint.
  // Refused is turned away by canInsertObject before its objectTag is asked. Failing and
  // Complaining each bring up one message, the first from the thrown error and the second from the
  // text insertObject returns.
  const Case cases[] = {
      {"Self", "function insertObject() { record('self'); return ''; }", 0},
      {"Refused", "function canInsertObject() { return 'false'; } function objectTag() { return '<b>x</b>'; }", 0},
      {"Failing", "function objectTag() { throw new Error('object failed'); }", 1},
      {"Complaining", "function insertObject() { return 'cannot insert here'; }", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Messages().clear();
    ActivateButton(ObjectButton(c.name, c.script), nullptr);
    EXPECT_EQ(Page(), before);
    EXPECT_EQ(Messages().size(), c.messages);
  }
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"self"}));
  // No page to insert into: nothing happens.
  Seen().target = nullptr;
  ActivateButton(ObjectButton("Orphan", "function objectTag() { return '<b>x</b>'; }"), nullptr);
  Seen().target = page_;
  EXPECT_EQ(Page(), before);
}

TEST_F(ObjectInsertionTest, DrawingToolsAndTheMarquee) {
  struct Case {
    const char* name;
    const char* toolMode;  // null: no objectToolMode
    int mode;
    bool handler;
  };
  // Tool names match without regard to case, and a script with objectTagMarquee but no
  // objectToolMode gets the plain marquee. The marquee and layout table modes carry a handler and
  // the button; the image map modes and the pointer carry neither.
  const Case cases[] = {
      {"Plain", nullptr, kTrackMarquee, true},
      {"Marquee", "marquee", kTrackMarquee, true},
      {"Capital", "Marquee", kTrackMarquee, true},
      {"Layout", "LAYOUT TABLE", kTrackLayoutTable, true},
      {"Rect", "imagemaprectangle", kTrackImageMapRectangle, false},
      {"Circle", "ImageMapCircle", kTrackImageMapCircle, false},
      {"Poly", "ImageMapPoly", kTrackImageMapPolygon, false},
      {"Pointer", "ImageMapPointer", kTrackNone, false},
  };
  ObjectMarqueeHandler drawn = nullptr;
  CPod* drawing = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No mode yet: each tool shows that it set its own.
    Seen().mode = -1;
    Seen().handler = nullptr;
    std::string script =
        "function objectTagMarquee(l, t, w, h) { record([l, t, w, h].join(',')); "
        "return '<div>drawn</div>'; }";
    if (c.toolMode) script += std::string(" function objectToolMode() { return '") + c.toolMode + "'; }";
    CPod* button = ObjectButton(c.name, script);
    ActivateButton(button, nullptr);
    EXPECT_EQ(Seen().mode, c.mode);
    EXPECT_EQ(Seen().handler != nullptr, c.handler);
    EXPECT_EQ(Seen().button, c.handler ? button : nullptr);
    // Three cases use this mode, so the pair kept for the drawing below is that of the last one,
    // Capital.
    if (c.mode == kTrackMarquee) {
      drawn = Seen().handler;
      drawing = button;
    }
  }
  ASSERT_TRUE(drawn);
  // The last case left the mode at kTrackNone; the handler is called with the marquee mode on, as
  // during a real drag.
  Seen().mode = kTrackMarquee;
  // The user draws from (10, 20) to (110, 70).
  Recorded().clear();
  // The script receives left, top, width and height and not the far corner: 110 - 10 = 100 and 70
  // - 20 = 50.
  drawn(RECT{10, 20, 110, 70}, drawing);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"10,20,100,50"}));
  EXPECT_NE(Page().find("drawn"), std::string::npos) << Page();
  ASSERT_TRUE(page_->GetUndoDescriptor());
  EXPECT_EQ(page_->GetUndoDescriptor()->GetOpcode(), kInsertObjectOpcode);
  Recorded().clear();
  // Left and right are both 10, so the width is 0 although the height is 50; one empty side is
  // enough to keep the script from being called.
  drawn(RECT{10, 20, 10, 70}, drawing);
  EXPECT_TRUE(Recorded().empty()) << "an empty rectangle draws nothing";
}

TEST_F(ObjectInsertionTest, FormsUnderCssParagraphsLoseTheirMargins) {
  Seen().cssParagraphs = true;
  ActivateButton(ObjectButton("Form", "function objectTag() { return '<form action=\"a\"><input></form>'; }"), nullptr);
  EXPECT_NE(Page().find("<form action=\"a\" style=\"margin-bottom: 0; margin-top: 0\">"), std::string::npos) << Page();
  // The caret went into the form; the next one goes after it.
  CaretAtBodyEnd();
  // A form that brings its own style keeps it unchanged, even though this one sets only the top
  // margin.
  ActivateButton(ObjectButton("Styled",
                              "function objectTag() { return '<form action=\"b\" "
                              "style=\"margin-top: 4px\"></form>'; }"),
                 nullptr);
  EXPECT_NE(Page().find("<form action=\"b\" style=\"margin-top: 4px\">"), std::string::npos) << Page();
  Seen().cssParagraphs = false;
  CaretAtBodyEnd();
  ActivateButton(ObjectButton("Bare", "function objectTag() { return '<form action=\"c\"></form>'; }"), nullptr);
  EXPECT_NE(Page().find("<form action=\"c\">"), std::string::npos) << Page();
}

// touchPage(): types one character into the current document as an edit
// of its own.
bool TouchPage(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CorvelDoc* document = GetJSCurrentDocument();
  RunRange range;
  document->GetSelection(&range);
  // The opcode is the one inserted objects use, so only the label "typed" tells this edit apart
  // from the step a command button records.
  EditDescriptor edit(kInsertObjectOpcode);
  edit.SetLabel(u"typed");
  document->BeginEdit(range, edit);
  document->InsertText(range, u"x", 1);
  document->EndEdit();
  args.rval().setUndefined();
  return true;
}

TEST_F(ObjectInsertionTest, CommandButtonsRecordAnUndoStepUnlessTheyOnlyNotify) {
  SetJSCurrentDocument(page_);
  ValueIn(page_, u"var QV = {event: {notify: function(n) { record('notified ' + n); }}};");
  JSContext* cx = GetJSContext();
  JS::RootedObject scope(cx, FindJSScope(nullptr, page_));
  ASSERT_TRUE(scope);
  {
    // The scope's realm has to be entered before a function is defined on it.
    JSAutoRealm realm(cx, scope);
    ASSERT_TRUE(JS_DefineFunction(cx, scope, "touchPage", TouchPage, 0, 0));
  }
  struct Case {
    const char16_t* command;
    bool recorded;
  };
  // Both commands edit the page and notify; what differs is which comes first. A command that
  // starts with QV.event.notify gets no step of its own, so the newest step is still the one
  // labelled "typed". The other is recorded under the button's name, "Command".
  const Case cases[] = {
      {u"QV.event.notify('first'); touchPage();", false},
      {u"touchPage(); QV.event.notify('later')", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(api_test::Utf8(c.command));
    ActivateButton(CommandButton(c.command), nullptr);
    const EditDescriptor* step = page_->GetUndoDescriptor();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->GetLabel() == u"Command", c.recorded) << api_test::Utf8(step->GetLabel());
  }
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"notified first", "notified later"}));
  // The current document is shared by the script runtime, so the fixture's own is put back.
  SetJSCurrentDocument(current_);
}

}  // namespace
