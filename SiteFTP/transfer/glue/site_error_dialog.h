// The site error dialog the transfers ask through: a message, a count line,
// up to three buttons and an optional self-dismissal. The site windows
// install the dialog; without it the default button answers at once, as
// when the dialog dismisses itself.
#pragma once

#include "platform/base/strings/cstring.h"

// Option bits.
constexpr int kErrorFirstButtonGiven = 1;  // the first button shows its text and is the default
constexpr int kErrorThirdButtonGiven = 2;  // the third button shows its text
constexpr int kErrorMiddleButton = 4;      // the middle button is shown

// The buttons' answers.
constexpr int kErrorAnswerFirst = 1;
constexpr int kErrorAnswerMiddle = 2;
constexpr int kErrorAnswerLast = 4;

struct SiteErrorRequest {
  CString text;
  int count = -1;  // -1 hides the count line
  int options = 0;
  CString firstButton;
  CString thirdButton;
  int dismissAfterMs = -1;  // -1 never
};

class SiteErrorAsker {
 public:
  virtual ~SiteErrorAsker() = default;
  virtual int Show(const SiteErrorRequest& request) = 0;
};

// The answer of the default button of the request's options.
int DefaultSiteErrorAnswer(int options);
int ShowSiteError(const SiteErrorRequest& request);
SiteErrorAsker* SetSiteErrorDialog(SiteErrorAsker* dialog);
bool HasSiteErrorDialog();
