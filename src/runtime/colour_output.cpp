// The code language: a caret and an upper-case letter, some letters followed
// by up to two digits. Plain characters and the output of codes go through
// Put, which drops what falls in a suppressed region and pauses for ^D
// pacing; "direct" output (BEL, the destructive backspace, CR) skips both.
//
// Runs of plain characters are the common case and are copied in one piece
// when nothing suppresses or paces them.
#include "runtime/colour_output.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_scan.h"
#include "platform/files.h"
#include "platform/text_lines.h"

namespace qov::runtime {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Up to two digits at text[i]; i moves behind them.
[[gnu::always_inline]] inline std::string_view TakeDigits(std::string_view text, std::size_t& i) {
  std::size_t start = i;
  if (i < text.size() && IsDigit(text[i])) {
    ++i;
    if (i < text.size() && IsDigit(text[i])) ++i;
  }
  return {text.data() + start, i - start};
}

int Number(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

// Most codes set what is there already; a value is at most two characters.
inline void Set(SgrValue& field, std::string_view value) { field.Assign(value); }

}  // namespace

ColourSchemes BuiltInSchemes() {
  ColourSchemes s;
  s[1].parameters = {"36", "", ""};
  s[2].parameters = {"33", "", ""};
  s[3].parameters = {"32", "", ""};
  s[4].parameters = {"31", "", ""};
  s[5].parameters = {"36", "", ""};
  s[6].parameters = {"1", "36", ""};
  s[7].parameters = {"1", "33", ""};
  s[8].parameters = {"36", "", ""};
  s[9].parameters = {"33", "", ""};
  return s;
}

void RecordParameter(std::string_view p, CurrentColour& colour) {
  if (p.size() == 1) {
    switch (p[0]) {
      case '0':
        Set(colour.foreground, "37");
        Set(colour.background, "40");
        Set(colour.bold, "");
        Set(colour.blink, "");
        return;
      case '1': Set(colour.bold, "1"); return;
      case '2': Set(colour.bold, ""); return;
      case '5': Set(colour.blink, "5"); return;
      case '7':
        Set(colour.foreground, "30");
        Set(colour.background, "47");
        return;
      case '8':
        Set(colour.foreground, "30");
        Set(colour.background, "40");
        return;
      case '3': case '4': case '6': case '9': return;
      default: break;
    }
  } else if (p.size() == 2 && p[0] == '3') {
    Set(colour.foreground, p);
    return;
  }
  Set(colour.background, p);
}

std::string Literal(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    out += c;
    if (c == '^') out += '^';
  }
  return out;
}

bool HasColourCode(std::string_view text) {
  return text.find("^C") != std::string_view::npos || text.find("^c") != std::string_view::npos;
}

void CodedBuffer::Reserve(std::size_t more) {
  if (capacity_ - size_ >= more) return;
  std::size_t capacity = std::max(size_ + more, 2 * capacity_);
  auto data = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

ColourOutput::ColourOutput(Terminal* terminal, ColourOptions options)
    : options(options), terminal_(terminal) {}

bool ColourOutput::Suppressed() const {
  return colourMode ? plainOnlyRegion : ansiOnlyRegion;
}

void ColourOutput::Emit() {
  if (out_.empty()) return;
  terminal_->Write(out_.view());
  out_.clear();
}

// A paced character goes out on its own after its pause, so the caller sees
// the text appear at the chosen speed.
void ColourOutput::Pace(std::size_t characters) {
  Emit();
  terminal_->Flush();
  terminal_->Sleep(static_cast<int>(charDelay * characters));
}

void ColourOutput::Put(char ch) {
  if (Suppressed()) return;
  if (charDelay) Pace(1);
  out_.Append(ch);
}

// An escape sequence is never split: with pacing it waits as long as its
// characters would and then goes out whole.
void ColourOutput::PutSequence(std::string_view sequence) {
  if (Suppressed()) return;
  if (charDelay) Pace(sequence.size());
  out_.Append(sequence);
}

// Sends ESC "[", the parameters joined by ";" and "m", recording each one.
void ColourOutput::SendParameters(const std::string_view* parameters, std::size_t count) {
  bool record = !plainOnlyRegion;
  if (!Suppressed()) {
    // At most three parameters of two characters: ESC [ 11;22;33 m. Without
    // pacing it is built straight into the room WriteCoded reserved.
    char local[16];
    char* seq = charDelay ? local : out_.end();
    std::size_t n = 0;
    seq[n++] = '\x1b';
    seq[n++] = '[';
    for (std::size_t k = 0; k < count; ++k) {
      if (k) seq[n++] = ';';
      std::string_view p = parameters[k];
      if (!p.empty()) seq[n++] = p[0];
      if (p.size() > 1) seq[n++] = p[1];
    }
    seq[n++] = 'm';
    if (charDelay) {
      PutSequence(std::string_view(seq, n));
    } else {
      out_.Took(n);
    }
  }
  if (record) {
    for (std::size_t k = 0; k < count; ++k) {
      RecordParameter(parameters[k].substr(0, 2), currentColour);
    }
  }
}

// A reset and the scheme's parameters (a number without a scheme: the reset
// and an empty selection).
void ColourOutput::SendScheme(int number) {
  static constexpr std::string_view reset = "0";
  const ColourScheme* scheme = number <= 9 ? &schemes[static_cast<std::size_t>(number)] : nullptr;
  auto send = [&] {
    SendParameters(&reset, 1);
    std::string_view used[3];
    std::size_t count = 0;
    while (scheme && count < scheme->parameters.size() && !scheme->parameters[count].empty()) {
      used[count] = scheme->parameters[count];
      ++count;
    }
    SendParameters(used, count);
  };
  if (charDelay || plainOnlyRegion) {
    send();
    return;
  }
  SchemeCode& code = schemeCodes_[scheme ? static_cast<std::size_t>(number) : 10];
  if (!code.made || (scheme && !code.SameScheme(*scheme))) {
    // Made once through the general path, into the room reserved for the text.
    std::size_t before = out_.view().size();
    send();
    std::string_view made = out_.view().substr(before);
    std::memcpy(code.bytes, made.data(), std::min(made.size(), sizeof code.bytes));
    code.size = made.size();
    code.colour = currentColour;
    if (scheme) code.Keep(*scheme);
    code.made = code.size <= sizeof code.bytes;
    return;
  }
  out_.Append(std::string_view(code.bytes, code.size));
  currentColour = code.colour;
}

void ColourOutput::WriteCoded(std::string_view text) { WriteCoded(text, {}); }

void ColourOutput::WriteCoded(std::string_view text, std::string_view after) {
  visibleCount = 0;
  charDelay = 0;
  ansiOnlyRegion = false;
  plainOnlyRegion = false;
  if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  // The longest expansion: "^X" becomes a reset and three parameters.
  out_.Reserve(text.size() * 8 + 32 + after.size());
  unsigned column = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (column == 8) column = 0;
    if (text[i] != '^') {
      std::size_t n;
      if (!charDelay && !Suppressed()) {
        n = platform::CopyRun(out_.end(), text.data() + i, text.data() + text.size(), '^');
        out_.Took(n);
      } else {
        n = platform::FindByte(text.data() + i, text.size() - i, '^');
        for (std::size_t k = i; k < i + n; ++k) Put(text[k]);
      }
      std::size_t end = i + n;
      visibleCount = static_cast<std::uint16_t>(visibleCount + n);
      column = (column % 8 + static_cast<unsigned>((n - 1) % 8)) % 8 + 1;
      i = end;
      continue;
    }
    if (i + 1 >= text.size()) break;  // a caret at the very end is dropped
    char code = text[i + 1];
    i += 2;
    switch (code) {
      case 'A':
        ansiOnlyRegion = !ansiOnlyRegion;
        break;
      case 'C': {
        std::string_view digits = TakeDigits(text, i);
        if (!colourMode) break;
        if (charDelay || plainOnlyRegion) {
          SendParameters(&digits, 1);
          break;
        }
        // The common case, built in place: ESC [ digits m.
        char* seq = out_.end();
        seq[0] = '\x1b';
        seq[1] = '[';
        std::size_t d = 2;
        for (char c : digits) seq[d++] = c;
        seq[d] = 'm';
        out_.Took(3 + digits.size());
        RecordParameter(digits, currentColour);
        break;
      }
      case 'D':
        charDelay = static_cast<std::uint16_t>(Number(TakeDigits(text, i)) * 10);
        break;
      case 'G':
        if (colourMode) out_.Append('\a');
        break;
      case 'H':
        out_.Append("\b \b");
        if (column > 0) --column;
        break;
      case 'I':
        for (unsigned k = column; k < 8; ++k) Put(' ');
        column = 0;
        break;
      case 'J':
        Put('\n');
        break;
      case 'L':
        if (colourMode) {
          PutSequence("\x1b[2J");
        } else if (options.plainFormFeed) {
          Put('\f');
        }
        column = 0;
        break;
      case 'M':
        out_.Append('\r');
        column = 0;
        break;
      case 'P':
        Emit();
        while (terminal_->ReadKey(false) != '\r') {
        }
        Put('\r');
        break;
      case 'T':
        plainOnlyRegion = !plainOnlyRegion;
        break;
      case 'X': {
        int n = Number(TakeDigits(text, i));
        if (colourMode) SendScheme(n);
        break;
      }
      case 'Z':
        Emit();
        terminal_->EndProgram();
        if (!after.empty()) WriteDirect(after);
        return;
      case '^':
        Put('^');
        visibleCount = static_cast<std::uint16_t>(visibleCount + 1);
        ++column;
        break;
      default:
        break;  // an unknown code vanishes with its caret
    }
  }
  out_.Append(after);
  if (out_.view().size() >= gatherBytes) Emit();
  // The text's regions and pacing end with it: single characters written
  // after it (a caller's echo) go out plainly.
  charDelay = 0;
  ansiOnlyRegion = false;
  plainOnlyRegion = false;
}

void ColourOutput::PutChar(char ch) {
  out_.Reserve(1);
  Put(ch);
  Emit();
}

void ColourOutput::ResetColour() {
  out_.Reserve(4);
  PutSequence("\x1b[0m");
  Emit();
}

void ColourOutput::WriteDirect(std::string_view bytes) {
  Emit();
  terminal_->Write(bytes);
}

void ApplySchemeLine(std::string_view line, ColourSchemes& schemes) {
  if (line.empty() || !IsDigit(line[0])) return;
  auto& p = schemes[static_cast<std::size_t>(line[0] - '0')].parameters;
  p = {"", "", ""};
  std::string_view rest = line.substr(std::min<std::size_t>(2, line.size()));
  for (std::size_t k = 0; k < 3 && !rest.empty(); ++k) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    std::size_t semi = rest.find(';');
    std::string_view value = rest.substr(0, semi);
    p[k] = std::string(value.substr(0, 2));
    rest.remove_prefix(semi == std::string_view::npos ? rest.size() : semi + 1);
  }
}

void ApplySchemeFile(std::string_view bytes, ColourSchemes& schemes) {
  for (const std::string& line : platform::SplitLines(bytes, 13)) ApplySchemeLine(line, schemes);
}

void ColourOutput::LoadColourSchemes(std::string_view dir) {
  std::string path = std::string(dir) + "COLOUR.HST";
  if (!platform::FileExists(path)) return;
  platform::LineReader reader(path, 13);
  std::string line;
  while (reader.Next(line)) ApplySchemeLine(line, schemes);
}

ColourOutput& Colour() {
  static ColourOutput instance;
  return instance;
}

void WriteCoded(std::string_view text) { Colour().WriteCoded(text); }
void WriteCodedLine(std::string_view text) { Colour().WriteCoded(text, "\r\n"); }
void PutChar(char ch) { Colour().PutChar(ch); }
void ResetColour() { Colour().ResetColour(); }
void WriteDirect(std::string_view bytes) { Colour().WriteDirect(bytes); }
void LineEnd() { Colour().LineEnd(); }
void LoadColourSchemes(std::string_view dir) { Colour().LoadColourSchemes(dir); }

void ReadKeyTemplate(std::string_view dir, std::string& keyTemplate) {
  std::string path = std::string(dir) + "VERTICAL.MNU";
  if (!platform::FileExists(path)) return;
  platform::LineReader reader(path, 65);
  if (!reader.isOpen()) return;
  std::string line;
  keyTemplate = reader.Next(line) ? line : std::string();
}

}  // namespace qov::runtime
