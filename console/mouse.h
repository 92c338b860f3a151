// The mouse driver (INT 33h): reset and status, the cursor shown or hidden,
// the position and buttons, and a queue of events. Positions are 1-based
// text columns and rows of the 80x25 display, as a text-mode program reads
// them after dividing the driver's pixel coordinates by 8.
//
// A program that wants the mouse calls MOUSERESET; from then on each event
// the back-end reports is queued and, when its kind is in the wake mask, a
// MOUSEKEYWORD is put into the keyboard buffer so that a key wait ends and
// the program can take the event with MOUSEREAD. A program that never calls
// MOUSERESET sees neither: its terminal keeps its own selection.
#pragma once

#include <cstdint>

enum class MOUSEKIND : uint8_t {
  PRESS,      // a button went down
  RELEASE,    // a button came up
  MOTION,     // moved while a button is held
  WHEELUP,    // one step of the wheel away from the user
  WHEELDOWN,  // one step towards the user
};

enum class MOUSEBUTTON : uint8_t { LEFT, RIGHT, MIDDLE, NONE };

struct MOUSEEVENT {
  MOUSEKIND KIND;
  MOUSEBUTTON BUTTON;
  int COL;     // 1..80
  int ROW;     // 1..25
  int CLICKS;  // 2 for the second press of a double click, else 1
};

// The key word that says "a mouse event waits": scan code 04h with no
// character, which no key of the PC keyboard gives. Read through GETKEY it
// is code 132; MOUSEREAD tells it from a typed character.
constexpr uint16_t MOUSEKEYWORD = 0x0400;

// The wake mask (the call mask of INT 33h function 0Ch), one bit a kind.
constexpr uint8_t MOUSEWAKEPRESS = 1 << 0;
constexpr uint8_t MOUSEWAKERELEASE = 1 << 1;
constexpr uint8_t MOUSEWAKEMOTION = 1 << 2;
constexpr uint8_t MOUSEWAKEWHEEL = 1 << 3;
constexpr uint8_t MOUSEWAKEDEFAULT = MOUSEWAKEPRESS | MOUSEWAKEWHEEL;

// Function 00h: true when a mouse is there (the back-end reports one and
// DOS_MOUSE is not "off"), with its number of buttons; the queue emptied, the
// cursor hidden, the wake mask the default. The terminal is asked to report.
bool MOUSERESET(int& BUTTONS);
// Whether MOUSERESET found a mouse and the program has not given it up.
bool MOUSEACTIVE() noexcept;
// Gives the mouse back: no more reports, the queue emptied.
void MOUSEOFF();
// Functions 01h and 02h. The terminal's own pointer is the mouse cursor, so
// these only keep the driver's count.
void MOUSESHOW() noexcept;
void MOUSEHIDE() noexcept;
// Function 03h: where the mouse was last seen and which buttons are down
// (bit 0 left, bit 1 right, bit 2 middle).
void MOUSESTATUS(int& COL, int& ROW, uint8_t& BUTTONS) noexcept;
// Function 0Ch's mask: which kinds are queued and end a key wait (the
// others only move the position and the buttons of MOUSESTATUS).
void MOUSEWAKE(uint8_t MASK) noexcept;
// Takes the oldest event; false when none waits.
bool MOUSEREAD(MOUSEEVENT& EVENT);
// Whether a key word is the mouse's, rather than a key.
bool ISMOUSEKEY(uint16_t WORD) noexcept;

namespace console {
// Called by the back-ends with each event the terminal (or a test's script)
// reports; dropped while no program has reset the mouse.
void pushMouseEvent(MOUSEKIND kind, MOUSEBUTTON button, int col, int row);
// Empties the driver at a new back-end.
void resetMouse() noexcept;
}  // namespace console
