// The status bar of a document frame in a real frame on the offscreen
// platform, with a workspace manager and draft metadata as doubles: the
// pane each workspace state picks, collapsing and restoring, the draft's
// details and the link texts.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <vector>

#include "foundation/drawing/ui_look.h"

#include "foundation/strings/string_tables.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/status/cz_status_bar.h"
#include "shell/app/frames/status/status_texts.h"
#include "shell/app/program_test_fixture.h"

namespace {

// Holds drafts by page address in a map, which tests fill and change directly. The pointers handed
// out lead into the map; its elements do not move when others are added, but a pointer ends with
// its entry.
class DraftsDouble : public DraftMetadataSource {
 public:
  const DraftMetadataView* FindForFile(const CString& page) override {
    auto found = messages.find(std::u16string(page.View()));
    return found == messages.end() ? nullptr : &found->second;
  }
  std::vector<const DraftMetadataView*> AllMessages() override {
    std::vector<const DraftMetadataView*> all;
    // The loop binds by reference, so the address taken is that of the stored message and not of a
    // copy.
    for (const auto& [page, message] : messages) all.push_back(&message);
    return all;
  }
  CString UserDisplayName(const CString&, const CString& id) override {
    if (id == u"u1") return CString(u"Ann Baker");
    if (id == u"u2") return CString(u"Bo Carter");
    // An id other than u1 and u2 has no name, which the interface expresses as an empty string.
    return CString();
  }
  // Records the page instead of opening a dialog, which would be modal and hold up the test.
  void ShowDocumentTracking(const CString& page) override { tracked.push_back(page); }
  std::map<std::u16string, DraftMetadataView> messages;
  std::vector<CString> tracked;
};

// Makes a message with one version, always sent by u2, that is by Bo Carter. Its single file has
// different draft and deployed addresses, which the link test relies on to see one replaced by the
// other.
DraftMetadataView DraftWith(std::vector<CString> recipients, const CString& comment) {
  DraftMetadataView message;
  DraftVersionView version;
  version.senderId = u"u2";
  version.recipientIds = std::move(recipients);
  version.comment = comment;
  version.sent = 1700000000;
  version.files.push_back(
      DraftFileView{u"http://drafts.example/wip/page.html", u"http://www.example/page.html", u"The page", true});
  message.versions.push_back(version);
  return message;
}

// A look whose panel colour no control would pick by itself.
class PanelColourLook : public UILook {
 public:
  PanelColourLook() { colours_.panelBackground = RGB(20, 180, 60); }
  const UIColorSet& UIColors() override { return colours_; }
  const ThemeColorSet& ThemeColors() override { return theme_; }
  // The drawing calls do nothing, so a pixel in the panel colour cannot come from them; it has to
  // come from a control using the colour set.
  void DrawGradient(HDC, const RECT&, COLORREF, COLORREF, bool) override {}
  void DrawFrameBackground(HDC, const RECT&) override {}
  void DrawFramePanel(HDC, const RECT&, int, bool, bool) override {}
  void DrawBand(HDC, const RECT&, int, bool) override {}
  void DrawButtonFace(HDC, const RECT&, int) override {}

 private:
  UIColorSet colours_;
  ThemeColorSet theme_;
};

// Sets up a frame, a workspace registered for that frame's window and the draft double as the
// program's source. Tests fill drafts_, get the bar from Bar() and drive it with Announce.
class StatusBarTest : public ProgramServicesTest {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }
  void SetUp() override {
    ProgramServicesTest::SetUp();
    SetDraftMetadataSource(&drafts_);
    frame_ = new CFrameWnd;
    frame_->Create(nullptr, u"page", WS_OVERLAPPEDWINDOW, RECT{0, 0, 600, 400});
    app_.SetActiveFrame(frame_);
    // Registered under the frame's window handle, which is what AttachToWorkspace looks it up by.
    RegisterWorkspaceManager(frame_->m_hWnd, &workspace_);
  }
  void TearDown() override {
    // The bar goes first, while the workspace it listens to and its frame still exist. The
    // workspace is unregistered before the frame's window is destroyed, as its handle is the key.
    bar_.reset();
    UnregisterWorkspaceManager(frame_->m_hWnd);
    app_.ForgetFrame(frame_);
    frame_->DestroyWindow();
    PumpUntilIdle();
    // The program's source is a plain pointer to drafts_, so it is put back before the fixture's
    // members go.
    SetDraftMetadataSource(nullptr);
    ProgramServicesTest::TearDown();
  }
  // Makes the bar on first use, so a test can fill drafts or remove the workspace beforehand.
  // Attaching is explicit because the frame is not a child window, and ResetPanes returns before
  // attaching for such a frame.
  CZStatusBar& Bar() {
    if (!bar_) {
      bar_ = std::make_unique<CZStatusBar>(frame_);
      EXPECT_TRUE(bar_->CreateBar());
      bar_->AttachToWorkspace();
    }
    return *bar_;
  }
  void Announce(int state, const char16_t* page, bool sentToMe = false) {
    workspace_.AnnounceState(StateChangeMsg{state, CString(page), sentToMe});
  }

  CorvelApp app_;
  DraftsDouble drafts_;
  FrameWorkspace workspace_;
  CFrameWnd* frame_ = nullptr;
  std::unique_ptr<CZStatusBar> bar_;
};

TEST_F(StatusBarTest, AttachedBeforeItsPanesExistItShowsTheOneLinePaneOnceTheyDo) {
  // Built by hand, since Bar() would create the panes before attaching.
  bar_ = std::make_unique<CZStatusBar>(frame_);
  bar_->AttachToWorkspace();  // no panes yet: nothing to show, nothing dereferenced
  EXPECT_EQ(bar_->paneState, kNoPaneState);
  // CreateBar finds the request that AttachToWorkspace left behind and carries it out once the
  // panes are made.
  ASSERT_TRUE(bar_->CreateBar());
  EXPECT_EQ(bar_->paneState, kPaneMinimized);
  EXPECT_EQ(bar_->CurrentPane(), &bar_->MinimizedPane());
  EXPECT_FALSE(bar_->MinimizedPane().restoreVisible);
}

// A frame's bar is made while another frame is active, and before its own
// frame has a workspace: it follows its own frame's workspace once that
// exists, never the active one's.
TEST_F(StatusBarTest, ABarFollowsItsOwnFramesWorkspaceOnceThereIsOne) {
  drafts_.messages[u"http://drafts.example/wip/page.html"] = DraftWith({u"u1"}, u"Please check");
  // Takes away the registration made in SetUp, so the bar's frame starts without a workspace while
  // the active frame has one.
  UnregisterWorkspaceManager(frame_->m_hWnd);
  auto* active = new CFrameWnd;
  active->Create(nullptr, u"active page", WS_OVERLAPPEDWINDOW, RECT{0, 0, 600, 400});
  FrameWorkspace activeWorkspace;
  RegisterWorkspaceManager(active->m_hWnd, &activeWorkspace);
  app_.SetActiveFrame(active);
  CZStatusBar& bar = Bar();
  EXPECT_EQ(bar.attached, 0) << "its frame has no workspace yet";
  // The one-line pane shows although no workspace was found: attaching goes on to pick the pane
  // either way.
  EXPECT_EQ(bar.paneState, kPaneMinimized);

  RegisterWorkspaceManager(frame_->m_hWnd, &workspace_);
  // The first attempt left attached at 0, so this call looks again and now starts listening.
  bar.AttachToWorkspace();
  EXPECT_EQ(bar.attached, 1);
  // This very message would pick the draft pane if the bar followed the active frame; the next one
  // sends the same content through the bar's own workspace and does.
  activeWorkspace.AnnounceState(StateChangeMsg{kWorkspaceEdit, CString(u"http://drafts.example/wip/page.html"), false});
  EXPECT_EQ(bar.paneState, kPaneMinimized) << "another frame's workspace";
  Announce(kWorkspaceEdit, u"http://drafts.example/wip/page.html");
  EXPECT_EQ(bar.paneState, kPaneDraft);

  // Unregistered before activeWorkspace, a local, goes out of scope.
  UnregisterWorkspaceManager(active->m_hWnd);
  app_.SetActiveFrame(frame_);
  app_.ForgetFrame(active);
  active->DestroyWindow();
}

TEST_F(StatusBarTest, EachStatePicksItsPaneAndACollapsedDraftStaysCollapsed) {
  drafts_.messages[u"http://drafts.example/wip/page.html"] = DraftWith({u"u1"}, u"Please check");
  CZStatusBar& bar = Bar();
  struct Case {
    int state;
    bool sentToMe;
    int pane;
  };
  const Case cases[] = {
      {kWorkspaceEdit, false, kPaneDraft},       // editing one's own draft
      {kWorkspaceInBox, true, kPaneDraft},       // a draft sent to this user
      {kWorkspaceInBox, false, kPaneTracking},   // a draft this user sent
      {kWorkspaceBrowse, false, kPaneMinimized}  // browsing shows no details
  };
  // The cases share one bar, and none of them collapses it, so expanded stays 1 and the full panes
  // are expected. Browse comes last, which leaves the one-line pane for the checks below.
  for (const Case& c : cases) {
    Announce(c.state, u"http://drafts.example/wip/page.html", c.sentToMe);
    EXPECT_EQ(bar.paneState, c.pane) << c.state << " " << c.sentToMe;
  }
  EXPECT_EQ(bar.CurrentPane(), &bar.MinimizedPane()) << "browse state shows no details";
  // The style bit of each pane itself is tested, so the result does not depend on whether the
  // frame is showing.
  EXPECT_EQ(bar.DraftPane().GetStyle() & WS_VISIBLE, 0u);
  EXPECT_EQ(bar.TrackingPane().GetStyle() & WS_VISIBLE, 0u);

  Announce(kWorkspaceEdit, u"http://drafts.example/wip/page.html");
  ASSERT_EQ(bar.paneState, kPaneDraft);
  EXPECT_TRUE(bar.DraftPane().IsToggleButtonShown());
  // The command goes straight to the pane, as a click on its toggle button would send it.
  bar.DraftPane().SendMessage(WM_COMMAND, kPaneToggleButton, 0);  // collapse
  EXPECT_EQ(bar.paneState, kPaneDraftCollapsed);
  EXPECT_TRUE(bar.MinimizedPane().restoreVisible);
  // A new state for a page with a draft keeps the details collapsed.
  Announce(kWorkspaceInBox, u"http://drafts.example/wip/page.html", false);
  // Not sent to this user and not being edited, so the kind changes to tracking, while expanded,
  // still 0, keeps it on one line.
  EXPECT_EQ(bar.paneState, kPaneTrackingCollapsed);
  Announce(kWorkspaceEdit, u"http://drafts.example/wip/page.html");
  EXPECT_EQ(bar.paneState, kPaneDraftCollapsed);
  bar.MinimizedPane().SendMessage(WM_COMMAND, kPaneToggleButton, 0);  // restore
  // Restoring from kPaneDraftCollapsed leads to kPaneDraft; the collapsed state itself records
  // which pane to bring back.
  EXPECT_EQ(bar.paneState, kPaneDraft);
  EXPECT_EQ(bar.expanded, 1);
  // A page without a draft: one line, no restore button.
  Announce(kWorkspaceEdit, u"http://www.example/other.html");
  // The double has no entry for this address, so the edit state alone does not bring up the
  // details.
  EXPECT_EQ(bar.paneState, kPaneMinimized);
  EXPECT_FALSE(bar.MinimizedPane().restoreVisible);
}

TEST_F(StatusBarTest, TheDraftPaneShowsRecipientsSenderAndTheCommentOnOneLine) {
  const char16_t* page = u"http://drafts.example/wip/page.html";
  struct Case {
    std::vector<CString> recipients;
    CString comment;
    CString recipientText;
    CString commentText;
  };
  // The order of the line-break characters matters: a carriage return followed by a line feed
  // becomes two blanks, the reverse order only one. The expected texts are built from the same
  // localized format the pane uses, so they hold in any language.
  CString twoBlanks, oneBlank, empty;
  FormatLocalizedString(twoBlanks, u"status/draft comment", CString(u"one  two"));
  FormatLocalizedString(oneBlank, u"status/draft comment", CString(u"one two"));
  const Case cases[] = {
      {{u"u1"}, u"one\r\ntwo", u"Ann Baker", twoBlanks},
      {{u"u1", u"u2"}, u"one\n\rtwo", LookupLocalizedString(u"status/multiple recipients"), oneBlank},
      {{}, u"", LookupLocalizedString(u"status/no recipients"), LookupLocalizedString(u"status/draft empty comment")},
  };
  CZStatusBar& bar = Bar();
  for (const Case& c : cases) {
    drafts_.messages[page] = DraftWith(c.recipients, c.comment);
    // Going through a page without a draft returns the bar to the one-line pane, so each case
    // picks the draft pane afresh.
    Announce(kWorkspaceBrowse, u"about:blank");
    Announce(kWorkspaceEdit, page);
    EXPECT_EQ(bar.DraftPane().ControlText(kDraftRecipient), c.recipientText);
    EXPECT_EQ(bar.DraftPane().ControlText(kDraftSender), u"Bo Carter");
    EXPECT_EQ(bar.DraftPane().ControlText(kDraftComment), c.commentText);
    EXPECT_FALSE(bar.DraftPane().ControlText(kDraftDateSent).IsEmpty());
  }
  // A missing string would make the comparison above pass with two empty texts; this rules that
  // out.
  EXPECT_EQ(CString(LookupLocalizedString(u"status/multiple recipients")).IsEmpty(), false);
}

TEST_F(StatusBarTest, LinkTextsHideInternalAddressesAndShowADraftsDeployedAddress) {
  // One draft is known, so its working address must be shown as the deployed one; the table's
  // other addresses match no draft file.
  drafts_.messages[u"http://drafts.example/wip/page.html"] = DraftWith({u"u1"}, u"");
  struct Case {
    const char16_t* link;
    const char16_t* shown;
  };
  const Case cases[] = {
      {u"qvjs:", u"qvjs:"},
      {u"qvjs:x", u""},
      {u"qv:go", u""},
      {u"qv:", u"qv:"},
      {u"qvbrowse:home", u""},
      {u"http://drafts.example/wip/page.html", u"http://www.example/page.html"},
      {u"http://www.example/news.html", u"http://www.example/news.html"},
      {u"mailto:someone@example", u"mailto:someone@example"},
  };
  CZStatusBar& bar = Bar();
  // Nothing has been announced, so the one-line pane is current and receives the link texts.
  for (const Case& c : cases) {
    bar.OnBrowserStatusText(CString(c.link));
    CString shown;
    bar.CurrentPane()->GetDlgItem(kPaneLinkText)->GetWindowText(shown);
    EXPECT_EQ(shown, c.shown) << pl::ToUtf8(c.link);
  }
  // A prompt goes to the pane as it is, without the link filter.
  bar.SetMessageText(u"Opens a page");
  EXPECT_EQ(bar.CurrentPane()->ControlText(kPaneLinkText), u"Opens a page");
  // The layout asks for the pane's height and 5 more.
  EXPECT_GT(bar.CalcFixedLayout(TRUE, TRUE).cy, bar.CurrentPane()->GetPaneHeight());
}

TEST_F(StatusBarTest, TheFrameworksMessagePaneStaysEmptyBeneathThePanes) {
  CZStatusBar& bar = Bar();
  // Only pane zero gets text here; the bar's window text is still empty, and that is what decides
  // whether the pane is cleared.
  bar.SetPaneText(0, u"Ready");
  bar.SetMessageText(u"Saves the page");
  EXPECT_EQ(bar.GetPaneText(0), u"Ready") << "a bar without text of its own keeps it";
  // With a window text set, the next prompt clears pane zero.
  bar.SetWindowText(u"Ready");
  bar.SetMessageText(u"Opens a page");
  EXPECT_EQ(bar.GetPaneText(0), u"");
  EXPECT_EQ(bar.CurrentPane()->ControlText(kPaneLinkText), u"Opens a page");
  // Painting clears it the same way.
  bar.SetPaneText(0, u"Ready");
  bar.SendMessage(WM_PAINT);
  EXPECT_EQ(bar.GetPaneText(0), u"");
}

TEST_F(StatusBarTest, TheDetailsButtonOpensTheTrackingOfAPageWithADraftVersion) {
  const char16_t* page = u"http://drafts.example/wip/page.html";
  drafts_.messages[page] = DraftWith({u"u1"}, u"Please check");
  CZStatusBar& bar = Bar();
  Announce(kWorkspaceEdit, page);
  ASSERT_EQ(bar.CurrentPane(), &bar.DraftPane());
  ASSERT_NE(bar.DraftPane().GetDlgItem(kPaneDetailsButton), nullptr);
  // The button exists on the two detail panes only, so code that looks it up on the one-line pane
  // gets null.
  EXPECT_EQ(bar.MinimizedPane().GetDlgItem(kPaneDetailsButton), nullptr) << "the one-line pane has none";
  bar.DraftPane().SendMessage(WM_COMMAND, kPaneDetailsButton);
  // The tracking pane is hidden at this point but still handles the command, hence two entries.
  bar.TrackingPane().SendMessage(WM_COMMAND, kPaneDetailsButton);
  ASSERT_EQ(drafts_.tracked.size(), 2u);
  EXPECT_EQ(drafts_.tracked[0], CString(page));
  // A draft without a version has nothing to track.
  drafts_.messages[page].versions.clear();
  bar.DraftPane().SendMessage(WM_COMMAND, kPaneDetailsButton);
  EXPECT_EQ(drafts_.tracked.size(), 2u);
}

TEST_F(StatusBarTest, ThePanesComeFromTheirTemplatesAndTheirControlsFollowTheWidth) {
  CZStatusBar& bar = Bar();
  // Half of 700 is 350: the draft pane's left column has to end at 340, and its right column runs
  // from 360 to 690.
  const int width = 700;  // wider than the bar
  const int half = width / 2;
  struct Expect {
    UINT control;
    int left;   // -1: not checked
    int right;  // -1: not checked
  };
  // Checks one pane: its controls exist, the placeholder is hidden behind the button made in its
  // place, and after widening to 700 the edges fall where expected. A failing ASSERT leaves only
  // this lambda, so the checks after the call still run.
  auto check = [&](CZStatusPaneBase& pane, const std::vector<UINT>& controls, const std::vector<Expect>& edges) {
    for (UINT id : controls) EXPECT_NE(pane.GetDlgItem(static_cast<int>(id)), nullptr) << id;
    EXPECT_EQ(pane.GetDlgItem(static_cast<int>(kPaneTogglePlaceholder))->GetStyle() & WS_VISIBLE, 0u);
    ASSERT_TRUE(pane.HasToggleButton()) << "in its placeholder's place, with its picture";
    // The height is the one PlacePanes gives a pane, its own height and 5.
    pane.MoveWindow(0, 0, width, pane.GetPaneHeight() + 5);
    // The toggle button keeps 9 from the right edge, so it ends at 691.
    EXPECT_EQ(pane.ControlRect(kPaneToggleButton).right, width - 9);
    for (const Expect& e : edges) {
      const RECT place = pane.ControlRect(e.control);
      if (e.left >= 0) {
        EXPECT_EQ(place.left, e.left) << e.control;
      }
      if (e.right >= 0) {
        EXPECT_EQ(place.right, e.right) << e.control;
      }
    }
  };
  // Read before check widens the pane, to show afterwards that the button has moved.
  const int draftToggleLeft = bar.DraftPane().ControlRect(kPaneToggleButton).left;
  check(bar.DraftPane(),
        {kDraftLabelTo, kDraftLabelFrom, kDraftLabelSent, kDraftRecipient, kDraftSender, kDraftDateSent, kDraftComment,
         kDraftCommentLabel, kPaneDetailsButton, kPaneSeparator, kPaneLinkText},
        {{kPaneSeparator, -1, width - 5},
         {kDraftCommentLabel, half, -1},
         {kDraftRecipient, -1, half - 10},
         {kDraftSender, -1, half - 10},
         {kDraftDateSent, -1, half - 10},
         {kPaneDetailsButton, half + 10, -1},
         {kDraftComment, half + 10, width - 10}});
  const int toggleLeft = bar.DraftPane().ControlRect(kPaneToggleButton).left;
  EXPECT_NE(toggleLeft, draftToggleLeft) << "the button moved with the width";
  // The link text ends 11 short of the button, so it follows the button and not the pane's edge.
  EXPECT_EQ(bar.DraftPane().ControlRect(kPaneLinkText).right, toggleLeft - 11);

  check(bar.TrackingPane(),
        {kTrackingLabelPage, kTrackingLabelStatus, kTrackingTitle, kTrackingStatus, kPaneDetailsButton, kPaneSeparator,
         kPaneLinkText},
        {{kPaneSeparator, -1, width - 5}});
  const int trackingToggleLeft = bar.TrackingPane().ControlRect(kPaneToggleButton).left;
  // Title and status both keep 14 clear of the toggle button.
  EXPECT_EQ(bar.TrackingPane().ControlRect(kTrackingTitle).right, trackingToggleLeft - 14);
  EXPECT_EQ(bar.TrackingPane().ControlRect(kTrackingStatus).right, trackingToggleLeft - 14);

  CZStatusPaneMinimized& line = bar.MinimizedPane();
  check(line, {kPaneLinkText}, {{kPaneLinkText, -1, width - 10}});
  // Showing the button moves the link's right edge from 690 to 680 without a change of the pane's
  // width.
  line.ShowRestore(true);
  EXPECT_EQ(line.ControlRect(kPaneLinkText).right, width - 20) << "room for the restore button";
  EXPECT_EQ(line.GetDlgItem(static_cast<int>(kPaneDetailsButton)), nullptr);
  EXPECT_LT(line.GetPaneHeight(), bar.DraftPane().GetPaneHeight()) << "one line under the details";
}

TEST_F(StatusBarTest, ThePanesStaticsLetThePanelColourShowAroundTheirText) {
  // Kept so that it can be installed again at the end; the test's own look is a local.
  UILook* installed = GetUILook();
  PanelColourLook look;
  // Installed before Bar() makes the panes, so they see this look from the start.
  SetUILook(&look);
  CZStatusPaneBase& line = Bar().MinimizedPane();
  line.MoveWindow(0, 0, 400, line.GetPaneHeight() + 5);
  // One narrow letter leaves the right end of the control without text, where the background can
  // be sampled.
  line.SetLinkText(CString(u"i"));
  PumpUntilIdle();
  const RECT link = line.ControlRect(kPaneLinkText);
  // With more than 40 of width, a point 3 in from the right edge lies well beyond the letter.
  ASSERT_GT(link.right - link.left, 40);
  const QImage image = pl::WidgetOf(line.m_hWnd)->grab().toImage();
  const QColor panel(20, 180, 60);
  EXPECT_EQ(QColor(image.pixel(2, 2)), panel) << "the pane's own background";
  // A static that filled its own background would show its own colour here instead of the panel's.
  EXPECT_EQ(QColor(image.pixel(link.right - 3, (link.top + link.bottom) / 2)), panel) << "beside the link's text";
  SetUILook(installed);
}

}  // namespace
