// Small questions about styles the style panels and dialogs share.
#pragma once

class CorvelDoc;
class StyleFolder;
struct RunRange;

// The page that holds the folder's sheets; null for a sheet file read alone.
CorvelDoc* PageOfFolder(StyleFolder& folder);

// Whether the document is a style sheet file (opened by its extension as
// one) rather than a page.
bool IsStyleSheetDocument(CorvelDoc& document);

// Whether both ends of a set range lie in one and the same STYLE element.
bool IsRangeInOneStyleElement(const RunRange& range);
// The "Style Sheet Preferences" setting "Only AutoUse AutoCreated Styles",
// read once per run: a change takes effect at the next start.
bool OnlyAutoUseAutoCreatedStyles();
