// The engine's remaining neighbours answer as the program's own parts do.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

#include "engine/css/sheets/style_operations.h"
#include "engine/markup/rendering/render_services.h"
#include "engine/model/documents/model_neighbours.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/rect_transform_services.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "foundation/desktop/desktop_services.h"
#include "platform/fs/native_path.h"
#include "platform/fs/program_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/wingdi.h"
#include "shell/program/wiring/engine_services_wiring.h"

namespace {

// Each test runs with the full set of engine services wired and takes it down again afterwards.
// The service tables are process-wide, so a test that skipped the teardown would leave them filled
// for the next one.
class EngineNeighboursTest : public ::testing::Test {
 protected:
  void SetUp() override { WireEngineServices(); }
  void TearDown() override { UnwireEngineServices(); }
};

TEST_F(EngineNeighboursTest, TheSourceModeSwitchIsTheEnginesWalkMode) {
  const RenderServices& render = GetRenderServices();
  // Start from walk mode 1, so that the first read through the table has to see the engine's own
  // variable and not a default.
  NestedWalkModeScope walk(1);
  EXPECT_TRUE(render.sourceMode());
  render.setSourceMode(false);
  EXPECT_EQ(NestedWalkMode, 0);
  EXPECT_FALSE(render.sourceMode());
  render.setSourceMode(true);
  EXPECT_EQ(NestedWalkMode, 1);
}

TEST_F(EngineNeighboursTest, EveryPageNestsByTheWritingRules) {
  // With no document passed and addresses compared, the answer must be the one shared rules
  // object, not an equal copy, and must not depend on a page.
  EXPECT_EQ(GetModelNeighbours().documentTagRules(nullptr), &WritingTagRules());
}

TEST_F(EngineNeighboursTest, HighContrastIsAskedOfTheDesktopPalette) {
  gdi::EnsureGuiApplication();
  // The application palette is shared by the whole test process, so it is kept here and put back
  // below.
  const QPalette saved = QGuiApplication::palette();
  QPalette stark = saved;
  for (auto [background, text] :
       {std::pair{QPalette::Window, QPalette::WindowText}, std::pair{QPalette::Button, QPalette::ButtonText}}) {
    stark.setColor(background, Qt::black);
    stark.setColor(text, Qt::white);
  }
  QGuiApplication::setPalette(stark);
  bool on = false;
  EXPECT_TRUE(ServiceQueryHighContrast(on));
  EXPECT_TRUE(on);
  QGuiApplication::setPalette(saved);
  // The flag is still true from the first query, so this also shows that the service writes a
  // plain false. It relies on the test's starting palette not being a high-contrast one.
  EXPECT_TRUE(ServiceQueryHighContrast(on));
  EXPECT_FALSE(on);
}

TEST_F(EngineNeighboursTest, DottedFramesAreDottedAndSnappingWaitsForAlt) {
  gdi::EnsureGuiApplication();
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, 16, 4);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  // The row starts out white, so each pixel the pattern changes can be counted.
  for (int x = 0; x < 16; ++x) ::SetPixel(dc, x, 0, RGB(255, 255, 255));
  ServicePatternBlt(dc, RECT{0, 0, 16, 1}, kRopDestinationAndPattern);
  int dark = 0;
  for (int x = 0; x < 16; ++x) dark += ::GetPixel(dc, x, 0) != RGB(255, 255, 255);
  // A count of 0 would mean nothing was painted and 16 a solid line; a dotted row falls between
  // the two.
  EXPECT_GT(dark, 0);
  EXPECT_LT(dark, 16);
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);

  // The wired function ignores the view, so null will do; the answer holds as long as Alt is up.
  EXPECT_TRUE(ServiceSnappingAllowed(nullptr));
}

TEST_F(EngineNeighboursTest, TheProgramKnowsItselfAsAnEditorAndFindsNoPageNotOpen) {
  const StyleOperationHooks& hooks = GetStyleOperationHooks();
  EXPECT_TRUE(hooks.isEditorSelf(CString(pl::FromNative(pl::GetProgramLocation().executable))));
  // An existing file that is not this program has to be told apart from it.
  EXPECT_FALSE(hooks.isEditorSelf(CString(pl::FromNative("/bin/sh"))));
  EXPECT_EQ(hooks.findOpenDocument(CString(pl::FromNative("/tmp/no-such-sheet.css"))), nullptr);
}

}  // namespace
