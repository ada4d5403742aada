// Detectors fed one character at a time while a byte stream is scanned for
// its encoding. Each holds the code page it decided (-1 while undecided).
#pragma once

class EncodingDetector {
 public:
  explicit EncodingDetector(int result) : result_(result) {}
  virtual ~EncodingDetector() = default;

  // False when the whole scan should stop at once.
  virtual bool Feed(char16_t c) = 0;
  int Result() const { return result_; }
  int State() const { return state_; }

 protected:
  int result_;
  int state_ = 0;
};

// Starts with the caller's default: plain ASCII keeps it, a UTF-8 sequence
// or an ASCII control character makes it 65001, an invalid sequence -1.
class UTF8Detector final : public EncodingDetector {
 public:
  explicit UTF8Detector(int defaultCodePage) : EncodingDetector(defaultCodePage) {}
  // Inline: scans feed it every byte of a file.
  bool Feed(char16_t c) override {
    switch (state_) {
      case 0:
        if (c < 0x80) {
          if (result_ != 65001 && IsControl(c)) result_ = 65001;
        } else if (c >= 0xC0 && c <= 0xDF) {
          result_ = 65001;
          state_ = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
          result_ = 65001;
          state_ = 2;
        } else {
          Fail();
        }
        break;
      case 1:
      case 2:
      case 3:
        if (c >= 0x80 && c <= 0xBF) {
          state_ = state_ == 2 ? 3 : 0;
        } else {
          Fail();
        }
        break;
      default: break;
    }
    return true;
  }
  static constexpr int kFailed = 4;

 private:
  static bool IsControl(char16_t c) { return c <= 0x08 || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1F); }
  void Fail() {
    result_ = -1;
    state_ = kFailed;
  }
};

// Tells Shift-JIS (932), EUC-JP (51932) and ISO-2022-JP (50220) apart by
// their first telling byte.
class JapaneseDetector final : public EncodingDetector {
 public:
  JapaneseDetector() : EncodingDetector(-1) {}
  bool Feed(char16_t c) override;

  // The byte-by-byte state machine shared with the parser sources' own
  // statistics: updates state and returns the decided code page, else -1.
  static int Step(int& state, char16_t c);
  static constexpr int kDecided = 5;
};

// Finds <meta ... charset=NAME before </head> and stops the scan there.
class MetaTagDetector final : public EncodingDetector {
 public:
  MetaTagDetector() : EncodingDetector(-1) {}
  bool Feed(char16_t c) override;
  static constexpr int kAfterHead = 8;

 private:
  static constexpr int kValueCapacity = 512;
  const char* keywordRest_ = nullptr;
  char16_t value_[kValueCapacity] = {};
  int valueLength_ = 0;
};
