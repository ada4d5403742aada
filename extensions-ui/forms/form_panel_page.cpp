/*
 * Wraps a JSMfcView as a panel page: the factory stores the form's options in the page, MakeView
 * hands them to the view when it is created, and the timer count is read from that view while it
 * is live.
 */
#include "extensions-ui/forms/form_panel_page.h"

#include "engine/document/core/corvel_doc.h"
#include "extensions-ui/forms/js_mfc_view.h"
#include "script/api/window/script_timers.h"
#include "shell/app/services/view_panel_page.h"
#include "shell/controls/panels/extension/panel_page_view.h"

namespace {

// The form's view runs the page's timers, which the panel waits for.
class FormPanelPage final : public ViewPanelPage<JSMfcView> {
 public:
  FormPanelPage(int mayEdit, int mayOpenDocuments, bool forwardDoubleClicks)
      : mayEdit_(mayEdit), mayOpenDocuments_(mayOpenDocuments), forwardDoubleClicks_(forwardDoubleClicks) {}

  // Without a live view there is nothing to wait for, so the count is zero.
  int PendingTimerCount() override {
    JSMfcView* view = LiveView();
    return view ? view->Timers().Count() : 0;
  }

 protected:
  JSMfcView* MakeView() override { return new JSMfcView(mayEdit_, mayOpenDocuments_, forwardDoubleClicks_); }

 private:
  int mayEdit_;
  int mayOpenDocuments_;
  bool forwardDoubleClicks_;
};

}  // namespace

// Any nonzero forwardDoubleClicks becomes true; the other two options are passed on as integers
// unchanged.
std::unique_ptr<PanelPageView> MakeFormPanelPage(int mayEdit, int mayOpenDocuments, int forwardDoubleClicks) {
  return std::make_unique<FormPanelPage>(mayEdit, mayOpenDocuments, forwardDoubleClicks != 0);
}
