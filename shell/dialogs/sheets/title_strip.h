// The title strip of a settings page: a control of the page (11611 on the
// preference pages) gives way to the site administration's title text,
// which paints the page's title in the control's place. Until that is
// installed the control stays the plain static it is.
#pragma once

#include "platform/afx/wnd.h"

struct TitleStripServices {
  void (*replaceControl)(CWnd* page, int controlId) = nullptr;
};
TitleStripServices& GetTitleStripServices();

void ReplaceWithTitleStrip(CWnd* page, int controlId);
