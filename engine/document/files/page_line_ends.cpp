#include "engine/document/files/page_line_ends.h"

#include <algorithm>
#include <string>

namespace {

// Past this many differing lines the diff stops and the rest of the changed
// stretch takes the page's style: its cost grows with the square of it.
constexpr int kMostEdits = 1000;

uint64_t HashLine(std::u16string_view line) {
  uint64_t hash = 14695981039346656037ull;
  for (char16_t ch : line) {
    hash ^= ch;
    hash *= 1099511628211ull;
  }
  return hash;
}

// Splits at CR LF, lone CR and LF, as the parser reads line ends.
template <typename Char, typename Line>
void ForEachLine(std::basic_string_view<Char> text, Line line) {
  size_t from = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    const Char ch = text[at];
    if (ch != '\n' && ch != '\r') continue;
    char end = 'n';
    if (ch == '\r') end = at + 1 < text.size() && text[at + 1] == '\n' ? 'b' : 'r';
    line(text.substr(from, at - from), end);
    if (end == 'b') ++at;
    from = at + 1;
  }
  line(text.substr(from), '\0');
}

// Myers' diff of a against b: for each line of b, the line of a it is kept
// as, or -1. False (nothing matched) past kMostEdits differences.
bool MatchLines(const uint64_t* a, int n, const uint64_t* b, int m, int* matchOfB) {
  const int most = std::min(kMostEdits, n + m);
  const int offset = most + 1;
  std::vector<int> v(static_cast<size_t>(2 * offset + 1), 0);
  // trace[d]: v before step d, for k from -d-1 to d+1.
  std::vector<std::vector<int>> trace;
  for (int d = 0; d <= most; ++d) {
    trace.emplace_back(v.begin() + (offset - d - 1), v.begin() + (offset + d + 2));
    for (int k = -d; k <= d; k += 2) {
      int x = k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]) ? v[offset + k + 1] : v[offset + k - 1] + 1;
      int y = x - k;
      while (x < n && y < m && a[x] == b[y]) ++x, ++y;
      v[offset + k] = x;
      if (x < n || y < m) continue;
      // Back from the end: the diagonal stretches are the kept lines.
      for (int step = d; step >= 0; --step) {
        const std::vector<int>& before = trace[static_cast<size_t>(step)];
        auto at = [&](int kk) { return before[static_cast<size_t>(kk + step + 1)]; };
        const int kk = x - y;
        const int previousK = kk == -step || (kk != step && at(kk - 1) < at(kk + 1)) ? kk + 1 : kk - 1;
        const int previousX = step == 0 ? 0 : at(previousK);
        const int previousY = step == 0 ? 0 : previousX - previousK;
        while (x > previousX && y > previousY) matchOfB[--y] = --x;
        x = previousX;
        y = previousY;
      }
      return true;
    }
  }
  return false;
}

// A stretch of changed lines between two kept ones stands for the stretch
// of old lines there, paired from its end: a line typed into keeps its end,
// a line broken in two keeps it on its second part, and only line ends the
// edit added take the page's style.
void PairChangedLines(std::vector<int>& match, int oldCount) {
  const int m = static_cast<int>(match.size());
  int previousOld = -1;
  for (int i = 0; i < m;) {
    if (match[static_cast<size_t>(i)] >= 0) {
      previousOld = match[static_cast<size_t>(i++)];
      continue;
    }
    int end = i;
    while (end < m && match[static_cast<size_t>(end)] < 0) ++end;
    const int nextOld = end < m ? match[static_cast<size_t>(end)] : oldCount;
    for (int k = 0; end - 1 - k >= i && nextOld - 1 - k > previousOld; ++k)
      match[static_cast<size_t>(end - 1 - k)] = nextOld - 1 - k;
    i = end;
  }
}

}  // namespace

void PageLineEnds::Clear() {
  lines_.clear();
  ends_.clear();
}

template <typename Char>
void LineEndStyleScan::Feed(std::basic_string_view<Char> text) {
  if (mixed_ || text.empty()) return;
  // Without a CR every line end is an LF.
  if (!pendingCR_ && text.find(Char('\r')) == std::basic_string_view<Char>::npos) {
    if (text.find(Char('\n')) != std::basic_string_view<Char>::npos) Note('n');
    return;
  }
  for (const Char c : text) {
    if (pendingCR_) {
      pendingCR_ = false;
      if (c == Char('\n')) {
        Note('b');
        continue;
      }
      Note('r');
    }
    if (c == Char('\r')) {
      pendingCR_ = true;
    } else if (c == Char('\n')) {
      Note('n');
    }
  }
}

template void LineEndStyleScan::Feed(std::string_view);
template void LineEndStyleScan::Feed(std::u16string_view);

void LineEndStyleScan::Note(char end) {
  if (!first_) first_ = end;
  mixed_ = mixed_ || end != first_;
}

bool LineEndStyleScan::Mixed() const { return mixed_ || (pendingCR_ && first_ && first_ != 'r'); }

void PageLineEnds::Read(std::u16string_view text) {
  Clear();
  LineEndStyleScan styles;
  styles.Feed(text);
  if (!styles.Mixed()) return;
  ForEachLine(text, [&](std::u16string_view line, char end) {
    lines_.push_back(HashLine(line));
    if (end) ends_.push_back(end);
  });
}

void PageLineEnds::Apply(CString& text, int pageStyle) const {
  if (!IsMixed()) return;
  const std::u16string_view written = text.View();
  std::vector<uint64_t> lines;
  std::vector<std::u16string_view> pieces;
  ForEachLine(written, [&](std::u16string_view line, char) {
    lines.push_back(HashLine(line));
    pieces.push_back(line);
  });
  const int n = static_cast<int>(lines_.size());
  const int m = static_cast<int>(lines.size());
  std::vector<int> match(static_cast<size_t>(m), -1);
  int head = 0;
  while (head < n && head < m && lines_[head] == lines[head]) match[head] = head, ++head;
  int tail = 0;
  while (tail < n - head && tail < m - head && lines_[n - 1 - tail] == lines[m - 1 - tail]) {
    match[m - 1 - tail] = n - 1 - tail;
    ++tail;
  }
  if (head + tail < m && head + tail < n) {
    std::vector<int> middle(static_cast<size_t>(m - head - tail), -1);
    if (MatchLines(lines_.data() + head, n - head - tail, lines.data() + head, m - head - tail, middle.data())) {
      for (size_t i = 0; i < middle.size(); ++i) {
        if (middle[i] >= 0) match[head + i] = head + middle[i];
      }
    }
  }
  PairChangedLines(match, n);
  const std::u16string_view pageEnd = pageStyle == 10 ? u"\n" : pageStyle == 13 ? u"\r" : u"\r\n";
  std::vector<std::u16string_view> lineEnds(static_cast<size_t>(m));
  size_t length = 0;
  for (int i = 0; i < m; ++i) {
    length += pieces[static_cast<size_t>(i)].size();
    if (i + 1 == m) break;
    const int kept = match[static_cast<size_t>(i)];
    const char end = kept >= 0 && kept < static_cast<int>(ends_.size()) ? ends_[static_cast<size_t>(kept)] : '\0';
    lineEnds[static_cast<size_t>(i)] = end == 'n' ? u"\n" : end == 'r' ? u"\r" : end == 'b' ? u"\r\n" : pageEnd;
    length += lineEnds[static_cast<size_t>(i)].size();
  }
  CString out;
  char16_t* at = out.GetBuffer(static_cast<int>(length));
  for (int i = 0; i < m; ++i) {
    for (const std::u16string_view part : {pieces[static_cast<size_t>(i)], lineEnds[static_cast<size_t>(i)]}) {
      std::char_traits<char16_t>::copy(at, part.data(), part.size());
      at += part.size();
    }
  }
  out.ReleaseBuffer(static_cast<int>(length));
  text = std::move(out);
}
