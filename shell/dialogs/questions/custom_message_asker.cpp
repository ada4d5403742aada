#include "shell/dialogs/questions/custom_message_asker.h"

#include "shell/dialogs/questions/custom_message_dialog.h"

namespace {

// The request names its own caption; the template's is a placeholder.
class TitledMessageDialog : public CustomMessageDialog {
 public:
  TitledMessageDialog(const CustomMessageRequest& request, const CString& cancelText)
      : CustomMessageDialog(request.text, request.buttonText, cancelText, nullptr,
                            request.dialogId ? static_cast<UINT>(request.dialogId) : kCustomMessageTemplate),
        title_(request.title) {
    if (request.showHelp) OfferHelp(request.showHelp);
  }

  BOOL OnInitDialog() override {
    CustomMessageDialog::OnInitDialog();
    if (!title_.IsEmpty()) SetTitle(title_);
    return TRUE;
  }

 private:
  CString title_;
};

}  // namespace

int CustomMessageDialogAsker::Show(const CustomMessageRequest& request) {
  // Cancel keeps the word the message-box form of the question shows.
  TitledMessageDialog dialog(request, CString(u"Cancel"));
  return dialog.DoModal() == IDOK ? 1 : 0;
}
