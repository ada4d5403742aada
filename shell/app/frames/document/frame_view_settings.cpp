/*
 * Carries a frame's row heights and visibility from one frame to the next through the profile, and
 * works out the head row's state as pages change. Writing skips what does not apply to the closing
 * page, so values stored earlier survive it.
 */
#include "shell/app/frames/document/frame_view_settings.h"

#include <algorithm>

namespace {

constexpr const char16_t* kSettings = u"Settings";

}  // namespace

FrameRowSettings ReadFrameRowSettings(const pl::Profile& profile, bool administrationRun) {
  FrameRowSettings rows;
  // A text view stored as visible counts as active only when the design view was stored as hidden.
  rows.codeViewActive = profile.GetProfileBool(kSettings, u"TextViewActive", false) ||
                        (profile.GetProfileBool(kSettings, u"TextViewVisible", false) &&
                         !profile.GetProfileBool(kSettings, u"WysiwygViewVisible", true));
  if (!administrationRun) {
    rows.designVisible = profile.GetProfileBool(kSettings, u"WysiwygViewVisible", true);
    rows.designHeight =
        std::max(static_cast<int>(profile.GetProfileInt(kSettings, u"WysiwygViewHeight", kDefaultDesignHeight)),
                 kSmallestRowHeight);
  }
  rows.headOpen = profile.GetProfileBool(kSettings, u"HeadContentVisible", false);
  rows.headHeight = static_cast<int>(profile.GetProfileInt(kSettings, u"HeadContentHeight", kDefaultHeadHeight));
  return rows;
}

void WriteFrameRowSettings(const pl::Profile& profile, const FrameRowSettings& rows, bool libraryItem, bool textOnly) {
  if (!libraryItem) {
    profile.WriteProfileBool(kSettings, u"HeadContentVisible", rows.headOpen);
    if (rows.headOpen) profile.WriteProfileInt(kSettings, u"HeadContentHeight", rows.headHeight);
  }
  if (!libraryItem && !textOnly) {
    profile.WriteProfileBool(kSettings, u"WysiwygViewVisible", true);
    profile.WriteProfileBool(kSettings, u"WysiwygPrimary", true);
    profile.WriteProfileInt(kSettings, u"WysiwygViewHeight", rows.designHeight);
  }
  if (!textOnly) profile.WriteProfileBool(kSettings, u"TextViewActive", false);
}

bool HeadRowForLibraryItems::ShowDocument(bool libraryItem, bool headOpen) {
  if (libraryItem) {
    // Set but not cleared here, so it outlasts a second library item in a row, when headOpen is
    // already false. A row that was closed beforehand leaves it unset and stays closed afterwards.
    if (headOpen) hiddenForLibrary_ = true;
    return false;
  }
  if (hiddenForLibrary_) {
    hiddenForLibrary_ = false;
    return true;
  }
  return headOpen;
}
