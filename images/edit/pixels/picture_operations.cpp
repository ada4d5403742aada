/*
 * Changes four-byte pixels in memory: geometry edits build a second picture and move it over the
 * first, colour edits write in place. Resampling runs in two passes, rows into premultiplied
 * floats and then columns back to straight bytes, both driven by weight tables from TriangleTaps.
 * Contrast and brightness reduce to a 256-entry table that MapChannels applies. Except for the
 * crop, the pixel loops run through ForEachRowBand, so a band may write only its own output rows.
 */
#include "images/edit/pixels/picture_operations.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "images/edit/pixels/row_bands.h"

namespace {

// Rounds halves away from zero before clamping, so 127.5 becomes 128 and 272.5 becomes 255.
std::uint8_t ClampedChannel(double value) {
  return static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(value)), 0, 255));
}

// The source pixels and weights one output pixel of a resample takes.
struct ResampleTaps {
  // Index of the leftmost (or topmost) source pixel for each output pixel, already inside the
  // picture.
  std::vector<int> first;
  std::vector<int> count;
  std::vector<float> weights;  // count entries per output, from first on
  // Stride of the weights table: output i starts at i * widest, even when it uses fewer entries.
  int widest = 0;
};

// Builds normalised triangle weights for one axis. From 4 pixels to 2, scale and support are 2 and
// output 0 has its centre at 0.5; pixels -1 to 2 weigh 0.25, 0.75, 0.75 and 0.25. Pixel -1 folds
// onto pixel 0, and dividing by the total of 2 leaves 0.5, 0.375 and 0.125.
ResampleTaps TriangleTaps(int source, int target) {
  ResampleTaps taps;
  const double scale = static_cast<double>(source) / target;
  // When enlarging, the scale is below 1, but the triangle still has to reach the neighbouring
  // source pixels to interpolate between them.
  const double support = std::max(1.0, scale);
  taps.widest = static_cast<int>(std::ceil(support)) * 2 + 1;
  taps.first.resize(target);
  taps.count.resize(target);
  taps.weights.assign(static_cast<std::size_t>(target) * taps.widest, 0.0f);
  for (int i = 0; i < target; ++i) {
    // Pixel centres lie at half positions, so both are shifted by 0.5; this keeps the scaled
    // picture from drifting to one side.
    const double centre = (i + 0.5) * scale - 0.5;
    const int low = static_cast<int>(std::ceil(centre - support));
    const int high = static_cast<int>(std::floor(centre + support));
    float* weight = &taps.weights[static_cast<std::size_t>(i) * taps.widest];
    const int first = std::clamp(low, 0, source - 1);
    int last = first;
    double total = 0;
    for (int j = low; j <= high; ++j) {
      const double w = std::max(0.0, 1.0 - std::abs(j - centre) / support);
      // Positions beyond the border count as the border pixel, whose weight therefore accumulates
      // instead of being lost.
      const int at = std::clamp(j, 0, source - 1) - first;
      if (w <= 0 || at >= taps.widest) continue;
      weight[at] += static_cast<float>(w);
      last = std::max(last, first + at);
      total += w;
    }
    // Falls back to a single source pixel, so that the division below never has a zero total.
    if (total <= 0) {
      weight[0] = 1.0f;
      total = 1;
    }
    // The weights must add up to 1, or flat areas would change their brightness.
    for (int k = 0; k <= last - first; ++k) weight[k] = static_cast<float>(weight[k] / total);
    taps.first[i] = first;
    taps.count[i] = last - first + 1;
  }
  return taps;
}

// Horizontal pass into premultiplied floats, so that transparent pixels
// lend no colour to their neighbours.
std::vector<float> ResampleRows(const WorkPicture& picture, const ResampleTaps& taps, int width) {
  // Already has the new width but still the old height; ResampleColumns reduces the other axis.
  std::vector<float> rows(static_cast<std::size_t>(width) * picture.height * 4);
  ForEachRowBand(picture.height, [&](int firstRow, int endRow) {
    for (int y = firstRow; y < endRow; ++y) {
      const std::uint8_t* source = picture.Row(y);
      float* target = &rows[static_cast<std::size_t>(y) * width * 4];
      for (int x = 0; x < width; ++x, target += 4) {
        const float* weight = &taps.weights[static_cast<std::size_t>(x) * taps.widest];
        std::array<float, 4> sum{};
        for (int k = 0; k < taps.count[x]; ++k) {
          const std::uint8_t* pixel = source + static_cast<std::size_t>(taps.first[x] + k) * 4;
          // The weight is folded into alpha once, so the colour sums hold colour x alpha and the
          // fourth sum stays within the 0 to 255 scale of alpha itself.
          const float alpha = pixel[3] * weight[k];
          sum[0] += pixel[0] * alpha;
          sum[1] += pixel[1] * alpha;
          sum[2] += pixel[2] * alpha;
          sum[3] += alpha;
        }
        std::copy(sum.begin(), sum.end(), target);
      }
    }
  });
  return rows;
}

// Vertical pass: adds up whole weighted rows, then divides the colour by the summed alpha to get
// straight alpha again. It reads rows beyond its own band, which is possible because the
// horizontal pass has finished by then.
void ResampleColumns(const std::vector<float>& rows, const ResampleTaps& taps, WorkPicture& out) {
  const int width = out.width;
  ForEachRowBand(out.height, [&](int firstRow, int endRow) {
    // One buffer per band, since the bands run at the same time.
    std::vector<float> sum(static_cast<std::size_t>(width) * 4);
    for (int y = firstRow; y < endRow; ++y) {
      std::fill(sum.begin(), sum.end(), 0.0f);
      const float* weight = &taps.weights[static_cast<std::size_t>(y) * taps.widest];
      for (int k = 0; k < taps.count[y]; ++k) {
        const float* source = &rows[static_cast<std::size_t>(taps.first[y] + k) * width * 4];
        for (int i = 0; i < width * 4; ++i) sum[i] += source[i] * weight[k];
      }
      std::uint8_t* target = out.Row(y);
      for (int x = 0; x < width; ++x, target += 4) {
        const float* pixel = &sum[static_cast<std::size_t>(x) * 4];
        const float alpha = pixel[3];
        // With no alpha there is no colour to recover, and the division would be by zero; such
        // pixels become 0.
        for (int c = 0; c < 3; ++c) target[c] = alpha > 0 ? ClampedChannel(pixel[c] / alpha) : 0;
        target[3] = ClampedChannel(alpha);
      }
    }
  });
}

// Maps every colour channel through a table, alpha untouched.
void MapChannels(WorkPicture& picture, const std::array<std::uint8_t, 256>& table) {
  ForEachRowBand(picture.height, [&](int firstRow, int endRow) {
    for (int y = firstRow; y < endRow; ++y) {
      std::uint8_t* pixel = picture.Row(y);
      for (int x = 0; x < picture.width; ++x, pixel += 4) {
        pixel[0] = table[pixel[0]];
        pixel[1] = table[pixel[1]];
        pixel[2] = table[pixel[2]];
      }
    }
  });
}

}  // namespace

bool CropPicture(WorkPicture& picture, int left, int top, int right, int bottom) {
  // Clipping comes first, so a rectangle lying wholly outside ends up with right <= left or bottom
  // <= top and is refused before anything is changed.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, picture.width);
  bottom = std::min(bottom, picture.height);
  if (right <= left || bottom <= top) return false;
  // The copy needs its own buffer because a narrower picture has a shorter row stride.
  WorkPicture cropped;
  cropped.transparentIndex = picture.transparentIndex;
  cropped.Resize(right - left, bottom - top);
  for (int y = top; y < bottom; ++y)
    std::copy_n(picture.Row(y) + static_cast<std::size_t>(left) * 4, cropped.width * 4, cropped.Row(y - top));
  picture = std::move(cropped);
  return true;
}

bool ResamplePicture(WorkPicture& picture, int width, int height) {
  if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0) return false;
  if (width == picture.width && height == picture.height) return true;
  // The horizontal pass comes first and fixes the row length that ResampleColumns takes from
  // out.width; the order of the two calls cannot be swapped.
  const std::vector<float> rows = ResampleRows(picture, TriangleTaps(picture.width, width), width);
  WorkPicture out;
  out.transparentIndex = picture.transparentIndex;
  out.Resize(width, height);
  ResampleColumns(rows, TriangleTaps(picture.height, height), out);
  picture = std::move(out);
  return true;
}

void AdjustPictureContrast(WorkPicture& picture, int contrast) {
  contrast = std::clamp(contrast, -100, 100);
  if (contrast == 0) return;
  // Full contrast makes every channel black or white; full flattening grey.
  const double factor = contrast > 0 ? 100.0 / std::max(1.0, 100.0 - contrast) : (100.0 + contrast) / 100.0;
  std::array<std::uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) table[v] = ClampedChannel((v - 127.5) * factor + 127.5);
  MapChannels(picture, table);
}

void AdjustPictureBrightness(WorkPicture& picture, int brightness) {
  brightness = std::clamp(brightness, -100, 100);
  if (brightness == 0) return;
  std::array<std::uint8_t, 256> table{};
  // Brightness 50 adds 127.5, so 100 becomes 227.5 and is stored as 228.
  for (int v = 0; v < 256; ++v) table[v] = ClampedChannel(v + brightness * 255.0 / 100.0);
  MapChannels(picture, table);
}

void SharpenPicture(WorkPicture& picture, int amount) {
  amount = std::clamp(amount, 0, 10);
  if (amount == 0 || picture.width < 1) return;
  const double strength = amount * 0.2;
  // Neighbours must be read from an unchanged copy; in place, already sharpened pixels, and those
  // of bands running beside this one, would leak into the mean.
  const WorkPicture source = picture;
  ForEachRowBand(picture.height, [&](int firstRow, int endRow) {
    for (int y = firstRow; y < endRow; ++y) {
      const std::uint8_t* rows[3] = {source.Row(std::max(y - 1, 0)), source.Row(y),
                                     source.Row(std::min(y + 1, picture.height - 1))};
      std::uint8_t* target = picture.Row(y);
      for (int x = 0; x < picture.width; ++x) {
        // At the border the edge pixel stands in for its missing neighbour, so the sum has nine
        // terms everywhere.
        const int columns[3] = {std::max(x - 1, 0), x, std::min(x + 1, picture.width - 1)};
        for (int c = 0; c < 3; ++c) {
          int neighbours = 0;
          for (const std::uint8_t* row : rows)
            for (int column : columns) neighbours += row[column * 4 + c];
          const int own = rows[1][x * 4 + c];
          const double blurred = neighbours / 9.0;
          // Moves the pixel away from the mean of the nine, itself included. Beside an edge from
          // 80 to 160 the mean is 106.67; amount 10 (strength 2) turns 80 into 27.
          target[x * 4 + c] = ClampedChannel(own + strength * (own - blurred));
        }
      }
    }
  });
}

bool RotatePicture(WorkPicture& picture, int degrees) {
  // The second modulo brings negative angles into 0 to 359: -90 becomes 270.
  const int turn = ((degrees % 360) + 360) % 360;
  if (turn % 90 != 0) return false;
  if (turn == 0) return true;
  WorkPicture out;
  out.transparentIndex = picture.transparentIndex;
  if (turn == 180)
    out.Resize(picture.width, picture.height);
  else
    out.Resize(picture.height, picture.width);
  const int w = picture.width;
  const int h = picture.height;
  ForEachRowBand(out.height, [&](int firstRow, int endRow) {
    for (int y = firstRow; y < endRow; ++y) {
      std::uint8_t* target = out.Row(y);
      for (int x = 0; x < out.width; ++x, target += 4) {
        int sx = 0, sy = 0;
        // Works backwards, from each output pixel to its source, so every output pixel is filled
        // exactly once. At 90 degrees output (0, 0) takes the bottom-left source pixel, (0, h -
        // 1).
        if (turn == 90) {
          sx = y;
          sy = h - 1 - x;
        } else if (turn == 180) {
          sx = w - 1 - x;
          sy = h - 1 - y;
        } else {
          sx = w - 1 - y;
          sy = x;
        }
        std::copy_n(picture.Row(sy) + static_cast<std::size_t>(sx) * 4, 4, target);
      }
    }
  });
  picture = std::move(out);
  return true;
}
