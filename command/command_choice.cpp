// CHOICE [/C[:]keys] [/N] [/S] [/T[:]c,nn] [text]: shows the text and the
// keys ("Pick [1,2,3]?"), waits for one of them from the console as PAUSE
// does, and gives its position in the list as the ERRORLEVEL, so that a menu
// batch file goes on with IF ERRORLEVEL.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "command/command_internal.h"
#include "dos/dospath.h"
#include "dos/exec.h"

namespace command::cmd {
namespace {

// The ERRORLEVEL of a CHOICE that could not ask.
constexpr int kChoiceError = 255;

struct ChoiceLine {
  std::string keys = "YN";
  bool list = true;       // show "[Y,N]?"
  bool exact = false;     // /S: keys keep their case
  std::optional<char> fallback;  // /T: the key taken when time runs out
  int seconds = 0;
  std::string text;
};

void fail(std::string_view text) {
  message(text);
  session().errorlevel = kChoiceError;
}

// The argument of "/C:keys" or "/Ckeys".
std::string argumentOf(const std::string& raw) {
  std::string arg = raw.substr(2);
  if (!arg.empty() && arg[0] == ':') arg.erase(0, 1);
  return arg;
}

bool parseChoice(const Text& tail, ChoiceLine& c) {
  // A switch may stand anywhere on the line, so a text holding a "/" word
  // is written in quotes.
  const std::vector<Word> words = splitWords(tail, false);
  std::vector<size_t> textWords;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& raw = words[i].raw;
    if (raw.size() < 2 || raw[0] != '/') {
      textWords.push_back(i);
      continue;
    }
    const char sw = char(dos::upperDosLetter(raw[1]));
    if (sw == 'C') {
      c.keys = argumentOf(raw);
      if (c.keys.empty()) {
        fail("CHOICE: invalid choice switch syntax. Expected form: /C[:]choices");
        return false;
      }
    } else if (sw == 'N' && raw.size() == 2) {
      c.list = false;
    } else if (sw == 'S' && raw.size() == 2) {
      c.exact = true;
    } else if (sw == 'T') {
      const std::string arg = argumentOf(raw);
      const bool digits = arg.size() >= 3 && arg.size() <= 4 && arg[1] == ',' &&
                          arg.find_first_not_of("0123456789", 2) == std::string::npos;
      if (!digits) {
        fail("CHOICE: Incorrect timeout syntax.  Expected form Tc,nn or T:c,nn");
        return false;
      }
      c.fallback = arg[0];
      c.seconds = std::atoi(arg.c_str() + 2);
    } else {
      fail("CHOICE: invalid switch - " + raw);
      return false;
    }
  }
  // The text as written, a quoted one without its quotes; where a switch
  // stood between its words, one blank.
  for (size_t k = 0; k < textWords.size(); ++k) {
    const Word& w = words[textWords[k]];
    if (k > 0) {
      const size_t before = textWords[k - 1];
      c.text += before + 1 == textWords[k] ? str(slice(tail, words[before].end, w.begin)) : " ";
    }
    c.text += str(slice(tail, w.begin, w.end));
  }
  if (textWords.size() == 1 && words[textWords[0]].raw[0] == '"') c.text = words[textWords[0]].value;
  if (!c.exact) {
    for (char& k : c.keys) k = dos::upperDosLetter(k);
  }
  return true;
}

// The position of a key in the list, from 0; npos when it is none of them.
size_t positionOf(const ChoiceLine& c, char key) {
  return c.keys.find(c.exact ? key : dos::upperDosLetter(key));
}

void beep() {
  const char* sound = std::getenv("DOS_SOUND");
  if (!(sound && std::string_view(sound) == "off")) say("\a");
}

}  // namespace

void cmdChoice(const Text& tail) {
  Session& s = session();
  ChoiceLine c;
  if (!parseChoice(tail, c)) return;
  size_t fallback = std::string::npos;
  if (c.fallback && (fallback = positionOf(c, *c.fallback)) == std::string::npos) {
    fail("CHOICE: Timeout default not in specified (or default) choices.");
    return;
  }
  std::string prompt = c.text;
  if (c.list) {
    if (!prompt.empty() && prompt.back() != ' ') prompt += ' ';
    prompt += '[';
    for (size_t i = 0; i < c.keys.size(); ++i) prompt += (i ? "," : "") + std::string(1, c.keys[i]);
    prompt += "]?";
  }
  const dos::KeyMode keyMode(s.in);
  say(prompt);

  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(c.seconds);
  const bool terminal = ::isatty(s.in);
  size_t chosen = std::string::npos;
  while (chosen == std::string::npos) {
    int key;
    if (c.fallback) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      key = dos::consoleReadKeyWithin(s.in, int(std::max<long long>(left, 0)));
    } else {
      key = dos::consoleReadKey(s.in);
    }
    if (key == -2) {
      chosen = fallback;
    } else if (key < 0 && dos::takeInterrupt()) {
      // Ctrl-C: ERRORLEVEL 0, and the batch file asks whether to stop.
      say("^C\r\n");
      s.interrupted = true;
      s.errorlevel = 0;
      return;
    } else if (key < 0) {
      // No more keys will come: the default when there is one.
      if (!c.fallback) {
        say("\r\n");
        s.errorlevel = kChoiceError;
        return;
      }
      chosen = fallback;
    } else if ((chosen = positionOf(c, char(key))) == std::string::npos) {
      // The line end after a key piped in is no key press.
      if (terminal || (key != '\r' && key != '\n')) beep();
    }
  }
  say(std::string(1, c.keys[chosen]) + "\r\n");
  s.errorlevel = int(chosen + 1);
}

}  // namespace command::cmd
