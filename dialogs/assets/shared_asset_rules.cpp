/*
 * Keeps the decision apart from the message, so a dialog can check its texts first and choose the
 * box type when it tells the refusal.
 */
#include "dialogs/assets/shared_asset_rules.h"

#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "server/admin/records/group_settings.h"
#include "shell/app/messages/app_message_box.h"

SharedAssetRefusal CheckSharedAssetTexts(const CString& name, bool isImage, const CString& altText,
                                         const CZGroupSettings* role) {
  // A blank name is tested first, so an image lacking both texts is refused for its name.
  if (name.IsEmpty()) return SharedAssetRefusal::kBlankName;
  // Without role settings no alternate text is asked for.
  if (isImage && altText.IsEmpty() && role && role->edit_show_accessibility_options)
    return SharedAssetRefusal::kMissingAltText;
  return SharedAssetRefusal::kNone;
}

// The given box type applies to a missing text alone; kNone shows nothing.
void TellSharedAssetRefusal(CWnd* owner, SharedAssetRefusal refusal, UINT missingAltTextType) {
  if (refusal == SharedAssetRefusal::kBlankName) {
    AppMessageBox(owner, LookupLocalizedString(u"MultSharedAssetProps Dialog/blank shared assets warning"), MB_ICONSTOP,
                  0);
  } else if (refusal == SharedAssetRefusal::kMissingAltText) {
    AppMessageBox(owner, LookupLocalizedString(u"SharedAssetProps Dialog/alt text shared assets warning"),
                  missingAltTextType, 0);
  }
}
