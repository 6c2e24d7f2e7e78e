// The caller's console: buffered output on descriptor 1 and keys from
// descriptor 0.
//
// Output is collected and written in large pieces; it is flushed before a
// key wait, before a child program starts, on an explicit Flush (paced
// output) and at exit. With QOV_CHARSET=utf-8 the bytes 128-255 go out as
// the UTF-8 form of their CP437 characters, and a clear screen (ESC [2J) is
// followed by a cursor home, as a caller's ANSI terminal does it. When
// descriptor 0 is a terminal it is put in raw mode for the key reads and
// restored at exit, on signals and around child programs.
//
// The caller hanging up (end of input, an input error, a failed write,
// SIGHUP or SIGTERM) ends the program through ExitProgram (exit code 0
// unless set), so the normal clean-up handlers run. The signal handling
// comes with StartConsole, which every program that talks to a caller or a
// sysop calls first thing in main; a program that links the console without
// it (the front door) keeps its own.
#pragma once

#include <string_view>

namespace qov::platform {

// Console output.
void ConsoleWrite(std::string_view bytes);
void ConsolePut(char c);
// Bytes already in the terminal's own form (escape sequences, UTF-8 glyphs):
// the same buffer, without the QOV_CHARSET translation.
void ConsoleWriteRaw(std::string_view bytes);
void ConsoleFlush();
// Makes a named file the standard output (bytes go there unchanged, without
// any charset translation); false when it cannot be created. An existing
// file of that name stays as it was until RestoreConsoleOutput puts the
// complete new one in its place, so a program ended half-way leaves it.
bool RedirectOutputToFile(std::string_view dosPath);
// Closes the redirected file and switches back to the console; false when
// the file could not be written completely (the old file then stays).
[[nodiscard]] bool RestoreConsoleOutput();
// True when the local terminal takes UTF-8: QOV_CHARSET when it is set,
// else the C library's character set for the locale of the environment
// (LC_ALL, LC_CTYPE, LANG as setlocale reads them; a locale that is not
// installed is the C locale, which is no UTF-8).
bool TerminalWantsUtf8();
// True when the output is translated to UTF-8 (QOV_CHARSET, or the local
// terminal's locale after UseLocalTerminal).
bool ConsoleUtf8();
// For the sysop tools: the output goes to the local terminal, whose locale
// chooses UTF-8 or raw bytes as for the local screen; raw bytes 128-159,
// which such a terminal may take as 8-bit controls, go as plain letters.
void UseLocalTerminal();

// What Ctrl-C (the byte 3 read by a key read that watches for it, or the
// signal SIGINT) does.
enum class BreakPolicy {
  Flag,    // only sets the break flag
  Ignore,  // nothing happens
  Exit,    // the program ends at once (exit code 0)
};
void SetBreakPolicy(BreakPolicy policy);
// The exit code when a break ends the program (0 unless set).
void SetBreakExitCode(int code);
// Bytes written to the terminal when a break ends the program from its
// signal handler (the local screen leaves its alternate screen). The text
// must stay valid for the whole run.
void SetEmergencyRestore(const char* sequence);
bool BreakFlag();
void SetBreakFlag(bool value);

// Runs before every key wait (ReadKey, KeyWaiting), after the output is
// flushed: the local screen puts itself on the terminal there.
void SetKeyWaitHook(void (*hook)());
// While held() is true (the local screen cannot be shown: a terminal too
// small), no key reaches the program: Ctrl-C ends it, every other key is
// dropped. A resize (SIGWINCH) runs the key-wait hook at once. Null ends
// the hold and the watch on resizes.
void SetKeyHold(bool (*held)());

// Waits for one key, blocking (never polling). Returns its byte; an extended
// key gives 0 and then its scan code on the next call. With watchBreak a
// Ctrl-C is the break event and is not returned as a key.
int ReadKey(bool watchBreak = false);

// A key as one event: its byte, or the scan code of an extended key.
struct KeyEvent {
  int code = 0;
  bool extended = false;
};
// The next key event from a reader of key bytes that gives an extended key
// as 0 and then its scan code (ReadKey, or a program's own reader in tests).
template <typename ReadByte>
KeyEvent NextKeyEvent(ReadByte&& readByte) {
  int code = readByte();
  if (code != 0) return {code, false};
  return {readByte(), true};
}
// Waits for one key event.
KeyEvent ReadKeyEvent(bool watchBreak = false);
// True when a key can be read without waiting.
bool KeyWaiting();
// Looks at the keys already typed, without waiting: when the next one is
// Ctrl-C it is taken out and raises the break event (as a console that
// notices Ctrl-C during output does). True when it did.
bool TakeBreakKey();
// Puts bytes in front of the input (tests of programs that read keys).
void PushInput(std::string_view bytes);
// Reads and drops what arrives until the line has been quiet for quietMs
// (limitMs at most): the tail of a file transfer protocol is no keys.
void DiscardInputUntilQuiet(int quietMs, int limitMs);

// Raw mode for a terminal on descriptor 0; both are no-ops otherwise. The
// output of a terminal that is also descriptor 1 goes raw with it, so a
// caller-facing program enters it before its first byte: what it writes
// then reaches the line unchanged.
void EnterRawMode();
void LeaveRawMode();
bool RawModeActive();

// Installs the console's signal handling: SIGHUP and SIGTERM end the
// program on its normal path, SIGINT follows the break policy, SIGPIPE is
// ignored (a failed write is the hang-up), and every wait of the program
// wakes on them. A second call does nothing.
void StartConsole();

// True when SIGHUP or SIGTERM arrived; long loops may test it.
bool HangupPending();
// Ends the program on its normal path when SIGHUP or SIGTERM arrived (and
// it is not ending already). The file layer calls it when such a signal
// interrupts one of its system calls, so a signal that ends the program
// ends it also in the middle of a blocking open, read, write or lock.
void EndIfHangupPending();
// The exit code when a hang-up (or the end of the input) ends the program:
// 0 unless set, so a batch job that has already failed still says so.
void SetHangupExitCode(int code);
// True when descriptor 0 is a terminal (someone at the keyboard, not a
// batch file's answers).
bool InputIsTerminal();

}  // namespace qov::platform
