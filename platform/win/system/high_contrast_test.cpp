// The high-contrast setting follows the desktop's palette.
#include "platform/win/system/high_contrast.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

#include "platform/gdi/gui_runtime.h"
#include "platform/win/system/system_info.h"

namespace {

// Goes through SystemParametersInfo, so the record's size check and the flag are tested along with
// the palette. The record's default initializer has already set cbSize.
bool AskHighContrast() {
  HIGHCONTRASTW contrast;
  EXPECT_TRUE(SystemParametersInfo(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0));
  return (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

TEST(HighContrast, OnOnlyWhileWindowsAndButtonsShowPureBlackAndWhite) {
  gdi::EnsureGuiApplication();
  const QPalette saved = QGuiApplication::palette();
  QPalette stark = saved;
  stark.setColor(QPalette::Window, Qt::black);
  stark.setColor(QPalette::WindowText, Qt::white);
  stark.setColor(QPalette::Button, Qt::black);
  stark.setColor(QPalette::ButtonText, Qt::white);
  QGuiApplication::setPalette(stark);
  EXPECT_TRUE(AskHighContrast());

  // The window pair stays white on black and only the button pair softens, to black on 0xEFEFEF.
  // One soft pair is enough, because both must be extreme.
  stark.setColor(QPalette::Button, QColor(0xef, 0xef, 0xef));
  stark.setColor(QPalette::ButtonText, Qt::black);
  QGuiApplication::setPalette(stark);
  EXPECT_FALSE(AskHighContrast());
  // The palette belongs to the whole application, so later tests in this process would otherwise
  // inherit the stark one.
  QGuiApplication::setPalette(saved);
}

TEST(HighContrast, AWrongSizedRecordIsRefused) {
  HIGHCONTRASTW contrast;
  contrast.cbSize = 1;
  EXPECT_FALSE(SystemParametersInfo(SPI_GETHIGHCONTRAST, 0, &contrast, 0));
  EXPECT_FALSE(SystemParametersInfo(SPI_GETHIGHCONTRAST, 0, nullptr, 0));
}

}  // namespace
