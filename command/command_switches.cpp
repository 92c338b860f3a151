// The words of a DOS program's line taken apart into names and switches, a
// switch wherever its "/" stands, and the questions such programs ask.
#include "command/command_internal.h"
#include "dos/dospath.h"
#include "dos/exec.h"

namespace command::cmd {

void splitSwitches(const Text& tail, std::string_view letters, std::vector<std::string>& names,
                   std::vector<std::string>& switches) {
  const auto known = [&](char c) { return letters.find(char(dos::upperDosLetter(c))) != std::string_view::npos; };
  for (const Word& w : splitWords(tail, true)) {
    if (!w.raw.empty() && w.raw[0] == '"') {
      names.push_back(w.value);
      continue;
    }
    const std::string& v = w.value;
    size_t at = 0;
    // A "/" starts a switch at the start of a word, or inside one before a
    // letter of this program's switches ("A.TXT/S"), so that a host path
    // ("/tmp/a") stays a name.
    const auto startsSwitch = [&](size_t i) {
      if (v[i] != '/' || i + 1 >= v.size()) return false;
      if (i == 0) return true;
      const size_t letter = v[i + 1] == '-' ? i + 2 : i + 1;
      return letter < v.size() && known(v[letter]) &&
             (letter + 1 == v.size() || v[letter + 1] == '/' || v[letter + 1] == ':');
    };
    size_t cut = std::string::npos;
    for (size_t i = 0; i < v.size(); ++i) {
      if (startsSwitch(i)) {
        cut = i;
        break;
      }
    }
    if (cut != 0) names.push_back(v.substr(0, cut));
    at = cut;
    while (at != std::string::npos && at < v.size()) {
      size_t next = v.find('/', at + 1);
      while (next != std::string::npos && !startsSwitch(next)) next = v.find('/', next + 1);
      switches.push_back(v.substr(at, next == std::string::npos ? std::string::npos : next - at));
      at = next;
    }
  }
}

char askChoice(std::string_view question, std::string_view keys, char atEnd) {
  Session& s = session();
  const dos::KeyMode keyMode(s.in);
  say(question);
  for (;;) {
    const int key = dos::consoleReadKey(s.in);
    if (key < 0) {
      if (dos::takeInterrupt()) s.interrupted = true;
      say("\r\n");
      return atEnd;
    }
    const char up = char(dos::upperDosLetter(char(key)));
    if (keys.find(up) != std::string_view::npos) {
      say(std::string(1, up) + "\r\n");
      return up;
    }
  }
}

}  // namespace command::cmd
