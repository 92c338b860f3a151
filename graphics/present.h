// How the frame reaches the user: the presentations, chosen once by asking
// the terminal (or by DOS_GRAPHICS), and the keys read while graphics is on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/framebuffer.h"
#include "graphics/text.h"

namespace graphics {

// A text drawn since graphics was initialised, kept for the text rendition.
struct TextItem {
  int x = 0, y = 0;
  TextStyle style;
  std::string text;  // CP437
};

struct Box {
  int x1, y1, x2, y2;
  uint8_t colour;
};

// What is on the screen: the pixels, and the same drawing as texts and boxes.
struct Scene {
  const FrameBuffer* frame;
  const std::vector<TextItem>* texts;
  const std::vector<Box>* boxes;
  const TextItem* echo;  // the line being typed, or null
};

// Key codes of readKey besides CP437 characters.
constexpr int KEYENTER = '\r';
constexpr int KEYBACKSPACE = '\b';
constexpr int KEYIGNORED = 0;   // a key a line of text has no use for
constexpr int KEYEND = -1;      // the end of the input
constexpr int KEYFAILED = -2;   // the input could not be read
constexpr int KEYRESIZED = -3;  // the window changed size: the scene is to be shown again
constexpr int KEYCLICK = -4;    // a click on texts: clickedHeight() says which
constexpr int KEYMOUSE = -5;    // CONSOLELINEKEY: a mouse event waits (MOUSEREAD)
constexpr int KEYCLEAR = -6;    // Ctrl-U or Esc: the line typed so far is wiped
constexpr int KEYINTERRUPT = -7;  // Ctrl-C: the line is given up, as an empty one

class Presentation {
 public:
  virtual ~Presentation() = default;
  virtual std::string name() const = 0;
  // Takes the screen for graphics; false when it cannot be had.
  virtual bool open() = 0;
  // Shows the whole scene; false when it could not be shown (a PNG file
  // that cannot be written).
  virtual bool show(const Scene& scene) = 0;
  // Clears the image and gives the screen back as it was.
  virtual void close() = 0;
  // The next typed key (a CP437 byte or one of the KEY codes).
  virtual int readKey() = 0;
  // Whether keys come one by one from a person (each one is echoed at once),
  // rather than from a file or pipe.
  virtual bool interactive() const = 0;
  // After KEYCLICK: the frame height (y) of the texts on the row clicked.
  virtual int clickedHeight() const { return -1; }
};

// The next key from the console's keyboard as readKey gives it: Enter,
// Backspace and CP437 characters, KEYCLEAR for Ctrl-U and Esc, KEYINTERRUPT
// for Ctrl-C, KEYMOUSE for a mouse event; other control and extended keys
// are ignored.
int CONSOLELINEKEY();
// What a typed byte is to a line: Enter, Backspace, KEYCLEAR (Ctrl-U, Esc),
// KEYINTERRUPT (Ctrl-C), the character itself from 20h on, else KEYIGNORED.
int lineKeyOfControl(uint8_t c);

// Chooses the presentation: DOS_GRAPHICS when it names one, else what the
// terminal answers to the queries for sixel and kitty images; null when
// nothing can show the frame (no terminal, and no PNG file named).
std::unique_ptr<Presentation> CHOOSEPRESENTATION();

// The presentations themselves.
std::unique_ptr<Presentation> PNGPRESENTATION(const std::string& file);
std::unique_ptr<Presentation> TEXTPRESENTATION();
enum class PixelProtocol { Sixel, Kitty, Iterm };
// What the terminal said of its pixels; 0 where it said nothing.
struct TerminalPixels {
  int cellWidth = 0, cellHeight = 0;    // a cell; the window size ioctl, where it tells pixels, wins
  int sixelWidth = 0, sixelHeight = 0;  // the largest sixel image it draws
};
std::unique_ptr<Presentation> PIXELPRESENTATION(PixelProtocol protocol, const TerminalPixels& terminal);
// Writes the frame as a PNG file, replacing FILE in one step; false on failure.
bool WRITEPNG(const FrameBuffer& frame, const std::string& file);

}  // namespace graphics
