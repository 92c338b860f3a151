// The seam between the PC personality and the machine that presents it. A
// back-end shows display memory, delivers keys, plays the speaker and keeps
// time. There are two: the real terminal and the headless one of the tests.
#pragma once

#include <cstdint>
#include <memory>

namespace console {

// What the back-end needs to show one frame.
struct Frame {
  const uint8_t* cells;   // cols x rows cells of (character, attribute), row by row
  int cursorCol;          // 0-based screen column of the hardware cursor
  int cursorRow;          // 0-based screen row
  bool cursorVisible;
  bool cursorBlock;       // block shape, else underline
  bool monochrome;        // MDA rendition instead of CGA colours
  int cols = 80;          // the text mode's size: 80x25, or larger (textmode.h)
  int rows = 25;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Show the frame; only what changed since the last call needs to go out.
  virtual void present(const Frame& frame) = 0;
  // Move keys that have arrived into the keyboard buffer (pushKey). With a
  // timeout, block until at least one has or timeoutMs have passed (-1: no
  // limit; 0: do not block). Each key is a BIOS word: scan << 8 | ASCII.
  virtual void pollKeys(int timeoutMs) = 0;
  virtual void sound(unsigned hz) = 0;
  virtual void noSound() = 0;
  virtual void delay(unsigned ms) = 0;
  // Milliseconds since the back-end started; virtual in the headless one.
  virtual uint64_t elapsedMs() = 0;
  // Hand the terminal to a child program and take it back afterwards; resume
  // presents the whole display again.
  virtual void suspend() = 0;
  virtual void resume() = 0;
  // End the program with the exit code, restoring what the back-end changed.
  [[noreturn]] virtual void halt(int code) = 0;
  // Whether colours can be shown (decides the adapter when DOS_DISPLAY is unset).
  virtual bool hasColour() = 0;
  // Whether the terminal reports the mouse, and asking it to (on) or to stop;
  // reports asked for are given back at suspend and halt and asked again at
  // resume. The back-end hands each event to pushMouseEvent (mouse.h).
  virtual bool hasMouse() { return false; }
  virtual void reportMouse(bool on) { (void)on; }
  // Whether a real terminal stands behind the back-end, for suspend to hand
  // to a child program (the tests' headless one has none).
  virtual bool hasTerminal() const = 0;
  // The terminal's size in cells, for a larger text mode (textmode.h); the
  // default leaves 80x25.
  virtual void terminalSize(int& cols, int& rows) { (void)cols, (void)rows; }
};

// Makes the back-end current and resets the console: display cleared to 07h,
// full window, cursor at (1, 1), BIOS data area set from DOS_DISPLAY.
void installBackend(std::unique_ptr<Backend> backend);
Backend& backend();
bool hasBackend() noexcept;
void removeBackend();

// The adapter a terminal back-end should emulate: DOS_DISPLAY ("color" or
// "mono") when set; otherwise mono when NO_COLOR is set or the terminal shows
// fewer than 8 colours, else colour.
bool colourFromEnvironment(int terminalColours);
// The adapter the environment alone decides: 1 colour, 0 mono, -1 when it is
// the terminal's colours that decide.
int adapterFromEnvironment();

// Called by back-ends with each key that arrives.
void pushKey(uint16_t biosKey);
// Empties the keyboard buffer (a back-end installed).
void resetKeyboard();
// Presents the current display through the back-end.
void presentDisplay();
// The display was presented or a wait ended just now; the milliseconds of
// the back-end's clock since then.
void markShown();
uint64_t msSinceShown();
// The BIOS word for an ASCII byte as the PC keyboard would deliver it
// (Enter 1C0Dh, 'a' 1E61h, ...).
uint16_t biosKeyForAscii(uint8_t ascii) noexcept;

}  // namespace console
