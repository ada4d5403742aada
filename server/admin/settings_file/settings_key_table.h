// The element names of a site's shared settings file by index. The writer
// names elements through the table and the reader maps names back, so the
// two can never disagree on a spelling; the indices are those the reader
// acts on.
#pragma once

#include "platform/base/strings/cstring.h"

enum SettingsKey : int {
  kKeyRoot = 0,
  kKeySiteName,
  kKeyRevisionHistoryLevels,
  kKeyAdminPassword,
  kKeyAdminPasswordSalt,
  kKeyAdminFullName,
  kKeyAdminEmail,
  kKeyDocDefaultEncoding,
  kKeyDocDefaultExtension,
  kKeyWorkflowEnabled,
  kKeyGuardIndexFilename,
  kKeyServerNotificationUrl,
  kKeyUseSitewideSharedAssets,
  kKeySitewideSharedAssetList,
  kKeySitewideSharedAsset,
  kKeyGroupList,
  kKeyGroupListItem,
  kKeyGroupName,
  kKeyGroupEnabled,
  kKeyGroupAdminEmail,
  kKeyGroupPassword,
  kKeyGroupHomePage,
  kKeyGroupDescription,
  kKeyGroupCopyPageList,
  kKeyGroupCopyPageListItem,
  kKeyGroupShowAllTemplates,
  kKeyGroupAllowDeleteFiles,
  kKeyGroupAllowDeleteRollbacks,
  kKeyGroupTemplatesList,
  kKeyGroupTemplatesListItem,
  kKeyGroupFullEditAccess,
  kKeyGroupEditAccessList,
  kKeyGroupEditAccessListItem,
  kKeyStyleUserCanChange,
  kKeyStyleUseStandardHtml,
  kKeyStyleUseCss,
  kKeyStyleDecorationUserCanChange,
  kKeyStyleColorUserCanChange,
  kKeyStyleUseCssFilterFile,
  kKeyStyleCssFilterFilePath,
  kKeyFontUserCanChange,
  kKeyFontUseFontTag,
  kKeyFontUseCss,
  kKeyPasteWordAsIs,
  kKeyPasteWordTextOnly,
  kKeyFontUnits,
  kKeyFontList,
  kKeyFontListItem,
  kKeyEditTextOnlyInNonTemplates,
  kKeyEditEnableExtSourceEdit,
  kKeyEnableThirdPartyInsert,
  kKeyEditAllowCodeDeletion,
  kKeyEditAllowMultipleSpaces,
  kKeyEditSingleLineParagraphsUseCss,
  kKeyEditUseStrongAndEm,
  kKeyEditShowAccessibilityOptions,
  kKeyEditLineEnding,
  kKeyNewAllowBlankDocs,
  kKeyNewAllowExampleDocs,
  kKeyNewAllowCopyDocs,
  kKeyDepFilesRestrictSize,
  kKeyDepFilesMaxSize,
  kKeyImageEnableImgProcessing,
  kKeyImageRestrictDimensions,
  kKeyNewUnlimitedImageSize,
  kKeyImageOnlySharedAssets,
  kKeyImageJpegQuality,
  kKeyImageWidth,
  kKeyImageHeight,
  kKeyNewMaxImageSizeK,
  kKeyGroupCanPublish,
  kKeyGroupSharedAssetList,
  kKeyGroupSharedAsset,
  kKeyGroupDependentFileRuleList,
  kKeyGroupDependentFileRule,
  kKeyWebServerSettings,
  kKeyIndexFiles,
  kKeyIndexFile,
  kKeyUrlAliases,
  kKeyUrlAlias,
  kKeyIsAdminServerType,
  kKeyQlServerUrl,
  kSettingsKeyCount
};

class SettingsKeyTable {
 public:
  // -1 for a null name or one not in the table (exact comparison).
  static int IndexOf(const char16_t* name);
  static const char16_t* NameOf(int index);
  // The tab count the writer puts before the element's lines.
  static int IndentOf(int index);
};
