// The connection wizard's frame: a banner picture on a white band above the
// pages, the title lines in black on that band, and Enter in a page presses
// Next.
#pragma once

#include "platform/gdi/afxgdi.h"
#include "shell/dialogs/wizard/wizard_view.h"

class StoredURLObject;

class CZSiteWizardView : public CWizardView {
 public:
  // The banners of an exported key and of every other run.
  static constexpr UINT kBannerImage = 874;
  static constexpr UINT kExportBannerImage = 900;

  CZSiteWizardView(CWizardController* controller, UINT bannerImage);
  ~CZSiteWizardView() override;
  void PressNext() { OnNext(); }
  // The banner picture's size; empty when the library lacks it.
  SIZE BannerSize() const;
  UINT BannerImage() const { return bannerImage_; }

 protected:
  void OnPaint() override;
  LRESULT OnStaticColor(WPARAM dc, LPARAM control);
  DECLARE_MESSAGE_MAP()

 private:
  // As high as the banner, and at least as the frame's place above its
  // page area, which holds the title lines.
  class TitleBand : public WizardBanner {
   public:
    explicit TitleBand(const CZSiteWizardView& view) : view_(view) {}
    SIZE Size() const override;

   private:
    const CZSiteWizardView& view_;
  };

  UINT bannerImage_;
  StoredURLObject* banner_ = nullptr;
  CBrush white_{RGB(255, 255, 255)};
  TitleBand band_{*this};
};
