// The command interpreter's line and batch parser, never its running: the
// input is a batch file whose first line holds its parameters. Each line is
// expanded as the batch engine expands it (parameters shifted, variables
// that SET lines of the file define), split at pipes and redirections and
// into words both ways; GOTO, SHIFT and SET are followed, so that labels,
// shifted parameters and fuzzed variable values reach the expansion. A
// bounded number of steps keeps a looping file short, and every label found
// must be the one a reading from the top finds. Each line is also parsed as
// typed at the prompt. Nothing is started, written or removed.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "command/command_internal.h"
#include "command/command_text.h"

namespace cmd = command::cmd;

namespace {

constexpr int STEPS = 64;
// A DOS environment holds a few kilobytes; values are kept to that, so that
// a loop of "SET X=%X%%X%" cannot double a value for ever.
constexpr size_t VALUEMAX = 1024;

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t e = text.find('\n', i);
    if (e == std::string_view::npos) e = text.size();
    std::string line(text.substr(i, e - i));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    i = e + 1;
  }
  return lines;
}

// The label a GOTO target names, found by reading the file from the top as
// DOS does: the first label line whose name matches in its first eight
// characters, ignoring case. The interpreter's index must agree with it.
size_t firstLabel(const std::vector<std::string>& lines, std::string_view target) {
  constexpr std::string_view ends = " \t,;=+";
  auto name = [&](std::string_view text, size_t from) {
    const size_t b = text.find_first_not_of(ends, from);
    if (b == std::string_view::npos) return std::string();
    const size_t e = std::min(text.find_first_of(ends, b), text.size());
    return cmd::upper(text.substr(b, std::min<size_t>(e - b, 8)));
  };
  size_t from = target.find_first_not_of(ends);
  if (from != std::string_view::npos && target[from] == ':') ++from;
  const std::string wanted = from == std::string_view::npos ? std::string() : name(target, from);
  if (wanted.empty()) return std::string::npos;
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t colon = lines[i].find_first_not_of(" \t");
    if (colon != std::string::npos && lines[i][colon] == ':' && name(lines[i], colon + 1) == wanted) return i;
  }
  return std::string::npos;
}

void parse(const cmd::Text& text) {
  std::vector<cmd::Stage> stages;
  if (!cmd::parsePipeline(text, stages)) return;
  for (const cmd::Stage& stage : stages) {
    for (bool dos : {true, false})
      for (const cmd::Word& w : cmd::splitWords(stage.command, dos))
        if (w.begin > w.end || w.end > stage.command.size()) std::abort();
    for (const cmd::Redirect& r : stage.redirects)
      if (r.target.empty()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines = splitLines(std::string_view(reinterpret_cast<const char*>(data), size));
  if (lines.empty()) return 0;
  std::vector<std::string> params;
  for (const cmd::Word& w : cmd::splitWords(cmd::plainText(lines[0]), true)) params.push_back(w.value);
  lines.erase(lines.begin());

  cmd::Batch batch;
  batch.lines = lines;
  std::map<std::string, std::string> variables;
  size_t shift = 0;
  size_t next = 0;
  for (int step = 0; step < STEPS && next < lines.size(); ++step) {
    const std::string& line = lines[next++];
    parse(cmd::typed(line));
    cmd::Text text = cmd::trim(cmd::expandBatchLine(
        line,
        [&](int n) { return shift + size_t(n) < params.size() ? params[shift + size_t(n)] : std::string(); },
        [&](std::string_view name) {
          const auto it = variables.find(cmd::upper(name));
          return it == variables.end() ? std::string() : it->second;
        }));
    parse(text);
    const std::vector<cmd::Word> words = cmd::splitWords(text, true, 2);
    if (words.empty()) continue;
    const std::string verb = cmd::upper(words[0].value);
    const std::string rest = cmd::str(cmd::trim(cmd::slice(text, words[0].end)));
    if (verb == "GOTO") {
      const size_t label = cmd::findLabel(batch, rest);
      if (label != firstLabel(lines, rest)) std::abort();
      if (label == std::string::npos) break;
      if (label >= lines.size()) std::abort();
      next = label + 1;
    } else if (verb == "SHIFT") {
      ++shift;
    } else if (verb == "SET") {
      const size_t eq = rest.find('=');
      if (eq != std::string::npos && eq > 0)
        variables[cmd::upper(rest.substr(0, eq))] = rest.substr(eq + 1, VALUEMAX);
    }
  }
  return 0;
}
