// The connection wizard's frame: the title lines above the pages take the
// place of a picture, and Enter in a page presses Next.
#pragma once

#include "shell/dialogs/wizard/wizard_view.h"

class CZSiteWizardView : public CWizardView {
 public:
  explicit CZSiteWizardView(CWizardController* controller);
  void PressNext() { OnNext(); }

 private:
  // As high as the frame's place above its page area.
  class TitleBand : public WizardBanner {
   public:
    explicit TitleBand(const CWnd& view) : view_(view) {}
    SIZE Size() const override;

   private:
    const CWnd& view_;
  };

  TitleBand band_{*this};
};
