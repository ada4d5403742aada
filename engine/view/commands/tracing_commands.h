// The editing view's tracing image commands: align the picture with the
// selection, adjust its position in a dialog, put it back at the page's
// origin, and choose a new picture through the page properties.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelFrame;
class CorvelView;

// The tracing image's page of the page properties dialog.
inline constexpr int kTracingImagePropertiesPage = 4;

// What the commands take from the dialogs and choosers above the engine.
// The application installs them; until then the neutral answer beside each
// slot applies.
struct TracingImageCommandServices {
  // The tracing image's position dialog for the view, modal (nothing).
  void (*adjustDialog)(CorvelView& view) = nullptr;
  // The program's file chooser for a picture, starting from path: 1 when a
  // file was chosen into path, else path stays (2, given up).
  int (*choosePicture)(CorvelView& view, CString& path) = nullptr;
  // The frame's page properties dialog on the page, the selection display
  // frozen around it (nothing).
  void (*pageProperties)(CorvelFrame& frame, int page) = nullptr;
};

TracingImageCommandServices& GetTracingImageCommandServices();
