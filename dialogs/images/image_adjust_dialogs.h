// The sharpen and brightness/contrast dialogs of the selected picture. While
// open they preview through the image manipulator and repaint the picture;
// they always leave it as it was, and the caller performs the chosen edit.
#pragma once

#include <QPoint>
#include <QRect>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelDoc;

// IDOK with the amount chosen, else IDCANCEL.
int RunSharpenDialog(CorvelDoc* page, const CString& src, int& amount);
// IDOK with brightness + 100 and contrast + 100, else IDCANCEL.
int RunBrightnessContrastDialog(CorvelDoc* page, const CString& src, POINT at, int& brightness, int& contrast);

// Where a dialog of that size asked for at a point lands: moved up (or left)
// to 10 pixels inside the work area's bottom (right) edge when it would pass
// it.
QPoint KeepDialogInWorkArea(QPoint at, QSize size, const QRect& workArea);
