// DOS's buffered keyboard input (the line a command prompt reads): typed
// characters are echoed, Backspace and Left take one back, F1 and Right
// copy one character of the template (the line typed before), F3 copies the
// rest of it, Del skips one of it, Esc clears the line; Up and Down go
// through the lines typed before. Ctrl-C cancels the line; Ctrl-D on an
// empty line ends the input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos {

enum class LineEnd {
  ENTER,    // the line was ended with Enter
  BREAK,    // Ctrl-C: the line is cancelled
  END,      // the input has ended
};

// Shows `prompt` on `out`, then reads one line from `in` (CP437), echoing
// it on `out`; the terminal takes its line mode before the prompt shows, so
// keys typed as soon as it shows are the line's. On a terminal the
// editing keys above work, with `history` (oldest first) for Up and Down;
// its last line is the template. From a pipe or file the line is read up to
// its LF and echoed as DOS echoes what it reads. A terminal is put back as
// it was, also when SIGTERM or SIGHUP ends the program during the read.
LineEnd readConsoleLine(int in, int out, std::string_view prompt, std::string& line, const std::vector<std::string>& history);

}  // namespace dos
