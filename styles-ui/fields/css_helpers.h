// Small questions about styles the style panels and dialogs share.
#pragma once

struct RunRange;

// Whether both ends of a set range lie in one and the same STYLE element.
bool IsRangeInOneStyleElement(const RunRange& range);
// The "Style Sheet Preferences" setting "Only AutoUse AutoCreated Styles",
// read once per run: a change takes effect at the next start.
bool OnlyAutoUseAutoCreatedStyles();
