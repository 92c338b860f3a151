// The text console of the PC: display memory, the console window with its
// cursor and colours, the keyboard, the speaker and the delay.
//
// Everything here is in DOS terms: 1-based positions relative to the current
// window, attributes as the adapter knows them, keys as the BIOS delivers them.
// Output goes into display memory; the active back-end presents it whenever the
// program waits for a key, polls the keyboard, delays or ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// ==== Display memory ====

constexpr int SCREENCOLS = 80;
constexpr int SCREENROWS = 25;
constexpr int SCREENBYTES = SCREENCOLS * SCREENROWS * 2;

// Page 0 of the text display: 2000 cells of (character, attribute), row by row.
// Programs may read and write it directly; the back-end shows what is there.
uint8_t* DISPLAYMEMORY() noexcept;

// B000h when bits 4-5 of the BIOS equipment word are both set, else B800h.
uint16_t DISPLAYSEGMENT() noexcept;

// ==== Window, cursor and colours ====

// The current attribute of all console output (bits 0-3 foreground, 4-6
// background, 7 blink).
extern uint8_t TEXTATTR;
// The window as the run time keeps it: low byte column - 1, high byte row - 1.
extern uint16_t WINDMIN;
extern uint16_t WINDMAX;

// Ignored when x1 > x2, y1 > y2 or any corner is off the screen; else the
// cursor goes to (1, 1) of the new window.
void WINDOW(int x1, int y1, int x2, int y2) noexcept;
void CLRSCR() noexcept;                  // the window, blanks in TEXTATTR, cursor (1, 1)
void CLREOL() noexcept;                  // from the cursor to the window's right edge
void INSLINE() noexcept;                 // at the cursor row, lower rows move down
void DELLINE() noexcept;                 // at the cursor row, lower rows move up
void GOTOXY(int x, int y) noexcept;      // ignored when outside the window
int WHEREX() noexcept;                   // cursor column relative to the window
int WHEREY() noexcept;                   // cursor row relative to the window

// Writes CP437 text at the cursor in TEXTATTR. CR, LF, BS and BEL act as the
// run time's console does; every other byte is put as a glyph. Past the
// window's right edge the text wraps; past its bottom line the window scrolls.
void WRITE(std::string_view text) noexcept;
void WRITE(char c) noexcept;
void WRITELN(std::string_view text = {}) noexcept;

void TEXTCOLOR(int c) noexcept;          // c >= 16: foreground c mod 16 and blink
void TEXTBACKGROUND(int c) noexcept;     // background c mod 8
void LOWVIDEO() noexcept;                // clear the intensity bit
void HIGHVIDEO() noexcept;               // set the intensity bit
void NORMVIDEO() noexcept;               // the attribute found at start-up

// The BIOS cursor shape (INT 10h function 01h): scan lines start to end. A
// start after the end, or bit 5 of start set, hides the cursor.
void SETCURSORSHAPE(uint8_t start, uint8_t end) noexcept;

// ==== Keyboard ====

// A key is waiting; never waits. It presents the display only when the
// program has been busy for a while since it last waited (a long job shows
// its progress), so a redraw that checks for keys between its rows still
// goes out as one frame.
bool KEYPRESSED();
// Presents the display and waits up to ms milliseconds for a key; true when
// one is waiting (it is not taken). The way to wait for a key or a time.
bool KEYWAIT(unsigned ms);
// The next character, waiting for it. An extended key arrives as two reads:
// 0, then its scan code.
char READKEY();
// The BIOS read (INT 16h function 00h): scan code in the high byte, ASCII in
// the low byte (0 for extended keys). Ctrl-Break gives 03h.
uint16_t BIOSREADKEY();
// A paste from the terminal (bracketed paste) arrives between these two BIOS
// words, which no PC key gives (scan codes 06h and 07h with no character;
// 04h is the mouse's): its characters come as they were pasted, each with
// scan code 0 (CR, LF and TAB as their bytes, never as commands).
constexpr uint16_t KEYPASTESTART = 0x0600;
constexpr uint16_t KEYPASTEEND = 0x0700;
// The rest of a paste whose KEYPASTESTART has just been read: its bytes as
// pasted (CP437). A terminal that never sends the end gives the paste up
// after a second without a byte.
std::string READPASTE();
// A paste as one line of text, for a prompt: its line ends become blanks,
// those at its end go.
std::string PASTEDLINE(std::string_view pasted);
// The BIOS status (INT 16h function 01h): whether a key waits, without taking it.
bool BIOSKEYAVAILABLE();
// The BIOS shift state (INT 16h function 02h): Scroll/Num/Caps Lock in bits 4-6.
uint8_t BIOSSHIFTSTATE() noexcept;

// ==== Speaker and time ====

void SOUND(unsigned hz);                 // nothing for hz <= 18
void NOSOUND();
void DELAY(unsigned ms);

// Ends the program with the exit code, restoring the terminal first.
[[noreturn]] void HALT(int code);
