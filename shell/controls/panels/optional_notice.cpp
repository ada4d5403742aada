/*
 * Runs an optional OK dialog modally under the given id, with a caption of the caller's choosing.
 */
#include "shell/controls/panels/optional_notice.h"

#include "shell/controls/choosers/question_dialogs.h"

namespace {

class TitledOptionalNotice : public OptionalOkDialog {
 public:
  TitledOptionalNotice(const CString& id, const CString& title, const CString& text)
      : OptionalOkDialog(id.GetString(), text.GetString(), kWarningTemplate, nullptr), title_(title) {}

 protected:
  BOOL OnInitDialog() override {
    const BOOL result = OptionalOkDialog::OnInitDialog();
    // The title waits in a member because the window exists only by now; an empty one leaves the
    // caption as it is.
    if (!title_.IsEmpty()) SetWindowText(title_);
    return result;
  }

 private:
  CString title_;
};

}  // namespace

void ShowOptionalNotice(const CString& id, const CString& title, const CString& text) {
  TitledOptionalNotice notice(id, title, text);
  notice.DoModal();
}
