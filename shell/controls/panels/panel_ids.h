// The site panel's number among the program's panels.
#pragma once

inline constexpr int kSitePanelId = 32;
