// Colour-coded text: the host's in-band codes ("^C", "^X", "^L" ...) turned
// into ANSI escape sequences for colour callers or into plain text.
//
// One ColourOutput per program holds the caller's mode, the regions and
// pacing of the text being written, the colour last sent and the ten colour
// schemes. WriteCoded builds the bytes of one text and hands them to the
// terminal in one piece (split only where a ^D pause or a ^P wait falls).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/byte_scan.h"
#include "runtime/terminal.h"

namespace qov::runtime {

// Up to three SGR parameters of at most 2 characters; the scheme uses them
// up to the first empty one.
struct ColourScheme {
  std::array<std::string, 3> parameters;
};
using ColourSchemes = std::array<ColourScheme, 10>;

// The built-in schemes, used where "COLOUR.HST" does not name a number.
ColourSchemes BuiltInSchemes();

// One recorded SGR parameter: at most two characters, held in place so that
// recording a colour code costs no allocation.
class SgrValue {
 public:
  constexpr SgrValue() = default;
  constexpr SgrValue(std::string_view text) { Assign(text); }
  constexpr SgrValue(const char* text) : SgrValue(std::string_view(text)) {}
  constexpr void Assign(std::string_view text) {
    size_ = static_cast<std::uint8_t>(text.size() < 2 ? text.size() : 2);
    text_[0] = size_ > 0 ? text[0] : '\0';
    text_[1] = size_ > 1 ? text[1] : '\0';
  }
  constexpr std::string_view view() const { return {text_, size_}; }
  constexpr operator std::string_view() const { return view(); }
  constexpr bool empty() const { return size_ == 0; }
  // True when the value is the first two characters of text.
  constexpr bool IsStartOf(std::string_view text) const {
    std::size_t n = text.size() < 2 ? text.size() : 2;
    return n == size_ && (n < 1 || text_[0] == text[0]) && (n < 2 || text_[1] == text[1]);
  }
  constexpr bool operator==(const SgrValue&) const = default;
  friend constexpr bool operator==(const SgrValue& a, std::string_view b) { return a.view() == b; }
  friend constexpr bool operator==(const SgrValue& a, const char* b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& os, const SgrValue& v) { return os << v.view(); }

 private:
  char text_[2] = {'\0', '\0'};
  std::uint8_t size_ = 0;
};

// The attributes last sent to the terminal.
struct CurrentColour {
  SgrValue foreground, background, bold, blink;
  bool operator==(const CurrentColour&) const = default;
};

// Differences between the programs that carry this module.
struct ColourOptions {
  // ^L in plain mode writes a form feed; the file viewer writes nothing.
  bool plainFormFeed = true;
};

// The bytes of a text being written. Room for a text's longest expansion is
// made once, so the appends of the code walk need no checks.
class CodedBuffer {
 public:
  void Reserve(std::size_t more);
  void Append(char c) { data_[size_++] = c; }
  void Append(std::string_view s) {
    platform::MoveBytes(data_.get() + size_, s.data(), s.size());
    size_ += s.size();
  }
  // Room reserved for bytes written in place, then taken with Took.
  char* end() { return data_.get() + size_; }
  void Took(std::size_t n) { size_ += n; }
  std::string_view view() const { return {data_.get(), size_}; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0, capacity_ = 0;
};

class ColourOutput {
 public:
  explicit ColourOutput(Terminal* terminal = &ConsoleTerminal(), ColourOptions options = {});

  bool colourMode = false;
  std::uint16_t charDelay = 0;
  bool ansiOnlyRegion = false;
  bool plainOnlyRegion = false;
  std::uint16_t visibleCount = 0;
  CurrentColour currentColour;
  ColourSchemes schemes = BuiltInSchemes();
  ColourOptions options;
  // How many bytes of finished texts may wait here before they go to the
  // terminal in one piece: 0 hands every text over at its end, as a caller
  // needs; a conversion into a file gathers many lines per write.
  std::size_t gatherBytes = 0;

  // Writes a text interpreting its codes; sets visibleCount.
  void WriteCoded(std::string_view text);
  // The same, with bytes written as they stand after it in the same piece
  // (a line end).
  void WriteCoded(std::string_view text, std::string_view after);
  // One character. Regions and pacing belong to the text being written, so
  // between texts (a caller's echo) it goes out as it is.
  void PutChar(char ch);
  // ESC "[0m" through PutChar (callers use it in colour mode only).
  void ResetColour();
  // Bytes straight to the terminal: line ends, rub-outs, plain console text.
  void WriteDirect(std::string_view bytes);
  void LineEnd() { WriteDirect("\r\n"); }
  // Reads dir + "COLOUR.HST" into the schemes (dir ends with a backslash or
  // is empty); a missing file keeps the schemes as they are.
  void LoadColourSchemes(std::string_view dir);

  Terminal& terminal() { return *terminal_; }
  // Hands what waits (see gatherBytes) to the terminal.
  void Emit();

 private:
  bool Suppressed() const;
  void Put(char ch);
  void PutSequence(std::string_view sequence);
  void Pace(std::size_t characters);
  void SendParameters(const std::string_view* parameters, std::size_t count);
  void SendScheme(int number);

  // What "^X" with a number sends and leaves recorded (the reset makes it
  // the same whatever came before), kept while its scheme stays the same.
  // The scheme is kept as far as it shapes the code: each parameter's first
  // two characters, up to the first empty one.
  struct SchemeCode {
    bool made = false;
    std::array<SgrValue, 3> scheme;
    bool SameScheme(const ColourScheme& s) const {
      for (std::size_t k = 0; k < scheme.size(); ++k) {
        if (!scheme[k].IsStartOf(s.parameters[k])) return false;
        if (scheme[k].empty()) return true;
      }
      return true;
    }
    void Keep(const ColourScheme& s) {
      for (std::size_t k = 0; k < scheme.size(); ++k) scheme[k].Assign(s.parameters[k]);
    }
    char bytes[24];
    std::size_t size = 0;
    CurrentColour colour;
  };
  std::array<SchemeCode, 11> schemeCodes_;  // the last one: a number without a scheme

  Terminal* terminal_;
  CodedBuffer out_;  // bytes not yet handed to the terminal
};

// The program's one instance. Tests may assign a fresh one with their own
// terminal.
ColourOutput& Colour();

// The same operations on the program's instance.
void WriteCoded(std::string_view text);
// The text and a line end.
void WriteCodedLine(std::string_view text);
void PutChar(char ch);
void ResetColour();
void WriteDirect(std::string_view bytes);
void LineEnd();
void LoadColourSchemes(std::string_view dir);

// If dir + "VERTICAL.MNU" exists, replaces keyTemplate by its first line (at
// most 65 characters); otherwise leaves it unchanged.
void ReadKeyTemplate(std::string_view dir, std::string& keyTemplate);

// The pure readers behind LoadColourSchemes: one line of "COLOUR.HST", and a
// whole file's bytes, applied to schemes.
void ApplySchemeLine(std::string_view line, ColourSchemes& schemes);
void ApplySchemeFile(std::string_view bytes, ColourSchemes& schemes);

// Updates a colour record for one SGR parameter as it is sent.
void RecordParameter(std::string_view parameter, CurrentColour& colour);

// The text with every caret doubled, so that WriteCoded writes it as it
// stands: for what a caller typed or a file is named, which must never act
// as codes.
std::string Literal(std::string_view text);

// True when a text holds a "^C" or "^c" code (prompts without one get a
// default colour put in front).
bool HasColourCode(std::string_view text);

}  // namespace qov::runtime
