// The editing view's questions to the shell answered by a real application:
// its modes, its active and last editor frames, which windows are the
// floating panels' frames, and the theme colours of the layout-header strip.
#include <gtest/gtest.h>

#include "engine/view/frame/corvel_frame.h"
#include "engine/view/services/view_shell_services.h"
#include "platform/gdi/sys_colors.h"
#include "shell/app/corvel_app.h"
#include "shell/app/look/color_math.h"
#include "shell/app/look/ui_colors.h"
#include "shell/controls/panels/dock/floater_mini_frame.h"

namespace {

TEST(ViewShellBridgesTest, TheViewSeesTheApplicationsModesFramesAndPanelFrames) {
  {
    CorvelApp app;
    EXPECT_FALSE(ViewAdministerOnly());
    EXPECT_FALSE(ViewMdiMode());
    app.launchAndAdminister = TRUE;
    app.singleWindowMode = TRUE;
    app.shuttingDown = TRUE;
    EXPECT_TRUE(ViewAdministerOnly());
    EXPECT_TRUE(ViewMdiMode());
    EXPECT_TRUE(ViewApplicationExiting());

    CorvelFrame editor;
    CFrameWnd other;
    app.SetActiveFrame(&editor);
    app.SetActiveFrame(&other);
    EXPECT_EQ(ViewActiveFrame(), &other);
    EXPECT_EQ(ViewLastEditorFrame(), &editor);
    app.ForgetFrame(&other);
    app.ForgetFrame(&editor);

    CFloaterMiniFrame miniFrame(nullptr);
    EXPECT_TRUE(ViewIsPanelFrame(&miniFrame));
    EXPECT_FALSE(ViewIsPanelFrame(&editor));
    // Without a panel manager there are no panels.
    EXPECT_FALSE(ViewPanelExists(9));
    ViewTogglePanel(9);

    // The layout-header strip: the caption tint brightened and paled, hatched
    // in its blend with the lighter workspace colour.
    RefreshThemeColors(true);
    const ThemeColorSet& theme = GetThemeColorSet();
    const COLORREF expected = uilook::ScaleSaturation(uilook::ScaleValue(theme.captionTint, 1.4), 0.7);
    COLORREF background = 0;
    COLORREF hatch = 0;
    ViewHeaderStripColors(&background, &hatch);
    EXPECT_EQ(background, expected);
    EXPECT_EQ(hatch, uilook::BlendColors(expected, 0.6, theme.workspaceLighter));
  }
  // The application gone, the neutral answers are back.
  EXPECT_FALSE(ViewMdiMode());
  EXPECT_EQ(ViewActiveFrame(), nullptr);
  COLORREF background = 0;
  COLORREF hatch = 0;
  ViewHeaderStripColors(&background, &hatch);
  EXPECT_EQ(background, ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(hatch, ::GetSysColor(COLOR_BTNSHADOW));
}

}  // namespace
