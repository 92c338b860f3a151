// The graphics operations of VXMENU in DOS names: linked drivers and fonts,
// initialisation with automatic detection, results and their messages, the
// frame's size, rectangles and stroked text, closing. The frame is 640x480
// pixels in 16 colours; it is shown on the terminal (sixel, kitty or iTerm2
// images, or a text rendition) or written as PNG files (DOS_GRAPHICS).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Drivers and modes. Detection finds the EGA/VGA driver in its 640x480 mode
// wherever the frame can be shown.
constexpr int DETECT = 0;
constexpr int CGA = 1;
constexpr int HERCMONO = 7;
constexpr int ATT400 = 8;
constexpr int EGAVGA = 9;
constexpr int PC3270 = 10;
constexpr int VGAHI = 2;

// Graph results.
constexpr int GROK = 0;
constexpr int GRNOINITGRAPH = -1;
constexpr int GRNOTDETECTED = -2;
constexpr int GRFILENOTFOUND = -3;
constexpr int GRINVALIDDRIVER = -4;
constexpr int GRFONTNOTFOUND = -8;
constexpr int GRINVALIDMODE = -10;
constexpr int GRERROR = -11;
constexpr int GRIOERROR = -12;
constexpr int GRINVALIDFONT = -13;
constexpr int GRINVALIDFONTNUM = -14;

// Fonts, text direction and justification.
constexpr int DEFAULTFONT = 0;
constexpr int TRIPLEXFONT = 1;
constexpr int SMALLFONT = 2;
constexpr int SANSSERIFFONT = 3;
constexpr int GOTHICFONT = 4;
constexpr int HORIZDIR = 0;
constexpr int LEFTTEXT = 0;
constexpr int CENTERTEXT = 1;
constexpr int RIGHTTEXT = 2;
constexpr int BOTTOMTEXT = 0;
constexpr int TOPTEXT = 2;

// Makes a driver linked into the program known by its name ("CGA", "EGA/VGA",
// "Herc", "AT&T", "PC 3270"): its number, or GRINVALIDDRIVER for another name.
int REGISTERDRIVER(std::string_view NAME);
// Makes a linked stroked font known ("Gothic", "SansSerif", "Small",
// "Triplex"): its number, or GRINVALIDFONT for another name.
int REGISTERFONT(std::string_view NAME);

// Initialises graphics: DETECT finds the driver and mode (the presentation is
// chosen at the first call, by DOS_GRAPHICS or by asking the terminal). The
// frame is cleared, the text style and justification set back. On failure
// DRIVER holds the error, which GRAPHRESULT also gives: GRNOTDETECTED when
// nothing can show the frame, GRFILENOTFOUND when the driver was never
// registered. PATH (where drivers would be read from) is not used.
void INITGRAPH(int& DRIVER, int& MODE, std::string_view PATH);
// The result of the last operation; reading it sets it back to GROK.
int GRAPHRESULT();
std::string GRAPHERRORMSG(int CODE);
int GETMAXX();
int GETMAXY();
void RECTANGLE(int X1, int Y1, int X2, int Y2);
void SETTEXTJUSTIFY(int HORIZ, int VERT);
// Size 1..10 (smaller is 1, larger 10): for a stroked font 4 is its design
// size; the 8x8 font is magnified SIZE times. A font that was not registered
// gives GRFONTNOTFOUND and the default font.
void SETTEXTSTYLE(int FONT, int DIRECTION, int SIZE);
void OUTTEXTXY(int X, int Y, std::string_view TEXT);
// Clears the image and gives the text screen back as it was.
void CLOSEGRAPH();

// Shows the frame and reads one line of at most CAPACITY characters (CP437)
// into LINE: typed on the terminal, it is echoed in the current text style
// at (X, Y), going on under it where it is wider than the frame, and shown
// after every key; Backspace takes one back, Enter ends it, other keys are
// ignored; beyond CAPACITY typed characters are dropped.
// From a file or pipe the line ends at LF or the end of the input. Returns 0,
// or the run time's I/O code (100) when standard input cannot be read.
int GRAPHREADLN(int X, int Y, size_t CAPACITY, std::string& LINE);
// A click on the texts drawn at height Y answers GRAPHREADLN with ANSWER, as
// if it had been typed and Enter pressed (where the presentation shows texts
// a mouse can reach: the text rendition). Until the next INITGRAPH.
void SETCLICKANSWER(int Y, std::string_view ANSWER);

// The presentation chosen ("sixel", "kitty", "iterm", "text", "png"), empty
// before the first initialisation or when none could be.
std::string GRAPHPRESENTATION();
