/*
 * Shares a length out in one pass from the first track to the last, with room holding what is
 * still unassigned, and picks the site column order by case.
 */
#include "shell/controls/splitters/splitter_layout.h"

#include <climits>

void LayoutSplitterTracks(std::vector<SplitterTrack>& tracks, int size, int gap,
                          const std::function<bool(int)>& shortenLastFitting) {
  if (tracks.empty()) return;
  int room = size < 0 ? 0 : size;
  const int last = static_cast<int>(tracks.size()) - 1;
  for (int i = 0; i < last; ++i) tracks[i].current = tracks[i].ideal < tracks[i].minimum ? 0 : tracks[i].ideal;
  tracks[last].current = INT_MAX;
  for (int i = 0; i <= last; ++i) {
    SplitterTrack& track = tracks[i];
    if (room <= 0) {
      track.current = 0;
      continue;
    }
    if (i > 0 && track.minimum > room) {
      // Too small for its minimum: hidden, its room to the track above.
      tracks[i - 1].current += room + kBorder3d;
      track.current = 0;
      room = 0;
      continue;
    }
    if (track.current > room) {
      track.current = room;
      room = 0;
    } else {
      room -= track.current;
    }
    if (i == last) continue;
    if (room > gap) {
      room -= gap;
    } else {
      // Room equal to the gap also ends here, as nothing would remain for the next track. Size
      // 400, gap 7 and ideal 396 give 400, shortened by 5 to 395.
      track.current += room;
      room = 0;
      const bool shorten = !shortenLastFitting || shortenLastFitting(i);
      if (shorten && track.current > gap - kBorder3d) track.current -= gap - kBorder3d;
    }
  }
}

std::array<int, 3> SiteColumnOrder(bool siteBarMode2, bool localViewOnLeft, bool primaryViewIsLocal) {
  // Outside mode 2 primaryViewIsLocal has no effect.
  if (!siteBarMode2) return localViewOnLeft ? std::array<int, 3>{2, 1, 0} : std::array<int, 3>{1, 2, 0};
  if (!localViewOnLeft) return primaryViewIsLocal ? std::array<int, 3>{0, 2, 1} : std::array<int, 3>{1, 0, 2};
  return primaryViewIsLocal ? std::array<int, 3>{2, 0, 1} : std::array<int, 3>{0, 1, 2};
}
