// Expansion, pipes, redirections and words of an interpreter line.
#include "command/command_text.h"

#include <algorithm>

namespace command::cmd {
namespace {

// Turns a raw command line into marked text, then into pipeline stages, redirections and words.
// Expansion gives each character its abilities, and the later steps test those marks as well as
// the character, so a "|" from a variable's value stays ordinary text. plainLoneQuote has to run
// before parsePipeline to matter, because an unclosed quote would hide every operator after it.
// The functions share no state beyond the texts passed between them.
bool isQuote(const Ch& ch) { return ch.c == '"' && (ch.can & CANQUOTE); }
bool isOperator(const Ch& ch) {
  return (ch.can & CANOPERATE) && (ch.c == '|' || ch.c == '<' || ch.c == '>');
}
bool isBlank(const Ch& ch) { return (ch.can & CANQUOTE) && (ch.c == ' ' || ch.c == '\t'); }

void append(Text& t, std::string_view s, uint8_t can) { t.append(s, can); }

}  // namespace

Text typed(std::string_view s) {
  Text t;
  append(t, s, TYPED);
  return t;
}

Text plainText(std::string_view s) {
  Text t;
  append(t, s, PLAIN);
  return t;
}

std::string str(const Text& t) { return t.chars(); }

Text slice(const Text& t, size_t begin, size_t end) { return t.sub(begin, end); }

Text trim(const Text& t) {
  size_t b = 0, e = t.size();
  while (b < e && (t[b].c == ' ' || t[b].c == '\t')) ++b;
  while (e > b && (t[e - 1].c == ' ' || t[e - 1].c == '\t')) --e;
  return slice(t, b, e);
}

Text trim(Text&& t) {
  size_t b = 0, e = t.size();
  while (b < e && (t[b].c == ' ' || t[b].c == '\t')) ++b;
  while (e > b && (t[e - 1].c == ' ' || t[e - 1].c == '\t')) --e;
  // Only an untouched text can be moved whole; with a blank at either end the kept part is copied
  // out.
  if (b == 0 && e == t.size()) return std::move(t);
  return slice(t, b, e);
}

// `at` must lie inside the line. Every piece is at least one byte long, so a caller that goes on
// from `end` always finishes.
LinePiece nextLinePiece(std::string_view line, size_t at) {
  if (line[at] != '%') return {LinePiece::TEXT, at, std::min(line.find('%', at), line.size())};
  if (at + 1 < line.size() && line[at + 1] == '%') return {LinePiece::PERCENT, at, at + 2};
  if (at + 1 < line.size() && line[at + 1] >= '0' && line[at + 1] <= '9') return {LinePiece::PARAMETER, at, at + 2};
  const size_t close = line.find('%', at + 1);
  if (close == std::string_view::npos) return {LinePiece::DROPPED, at, at + 1};
  // Any text between two "%" counts as a name, blanks included: "50% of 20% x" gives the variable
  // " of 20". The name is never empty, since "%%" was taken above.
  return {LinePiece::VARIABLE, at, close + 1};
}

Text expandBatchLine(std::string_view line, const std::function<std::string(int)>& param,
                     const std::function<std::string(std::string_view)>& variable) {
  Text out;
  out.reserve(line.size());
  for (size_t i = 0; i < line.size();) {
    const LinePiece p = nextLinePiece(line, i);
    switch (p.kind) {
      case LinePiece::TEXT: append(out, line.substr(p.begin, p.end - p.begin), TYPED); break;
      // The mark lets this "%" still start a FOR variable, which a "%" out of a parameter or
      // variable cannot do.
      case LinePiece::PERCENT: out.push_back({'%', ESCAPED}); break;
      case LinePiece::PARAMETER: append(out, param(line[p.begin + 1] - '0'), PLAIN); break;
      // Both "%" are cut off: "%PATH%" spans 0 to 6, so the name is the 4 characters from 1.
      case LinePiece::VARIABLE: append(out, variable(line.substr(p.begin + 1, p.end - p.begin - 2)), VARIABLE); break;
      case LinePiece::DROPPED: break;
    }
    i = p.end;
  }
  return out;
}

bool parsePipeline(const Text& line, std::vector<Stage>& stages, PipelineInfo* info) {
  // Most lines have neither pipes nor redirections: one stage, the line.
  const std::string& chars = line.chars();
  // Quotes are not looked at here, so a quoted "|" merely sends the line through the full scan
  // below.
  bool operators = false;
  for (const char op : {'|', '<', '>'}) {
    for (size_t at = chars.find(op); at != std::string::npos && !operators; at = chars.find(op, at + 1)) {
      operators = isOperator(line[at]);
    }
  }
  std::vector<std::vector<size_t>>* from = info ? &info->from : nullptr;
  if (from) {
    from->assign(1, std::vector<size_t>());
    info->fault = PipelineInfo::NONE;
  }
  if (!operators) {
    stages.assign(1, Stage{line, {}});
    if (from) {
      for (size_t k = 0; k < line.size(); ++k) from->back().push_back(k);
    }
    return true;
  }
  // On failure `stages` keeps whatever was built so far, so its contents count only when the
  // result is true.
  auto fail = [&](PipelineInfo::Fault fault, size_t at) {
    if (info) info->fault = fault, info->at = at;
    return false;
  };
  stages.assign(1, Stage{});
  std::vector<size_t> pipes;  // where each stage after the first begins
  bool quoted = false;
  size_t i = 0;
  while (i < line.size()) {
    const Ch& ch = line[i];
    // The quote itself stays in the command, for splitWords to take away later.
    if (isQuote(ch)) quoted = !quoted;
    if (quoted || !isOperator(ch)) {
      stages.back().command.push_back(ch);
      if (from) from->back().push_back(i);
      ++i;
      continue;
    }
    if (ch.c == '|') {
      stages.emplace_back();
      if (from) from->emplace_back();
      pipes.push_back(i);
      ++i;
      continue;
    }
    const size_t op = i;
    Redirect r{ch.c == '<' ? Redirect::INPUT : Redirect::OUTPUT, {}};
    ++i;
    // The second ">" must follow at once: "> >" is an output redirection without a name, and is
    // refused.
    if (r.kind == Redirect::OUTPUT && i < line.size() && line[i].c == '>' && isOperator(line[i])) {
      r.kind = Redirect::APPEND;
      ++i;
    }
    while (i < line.size() && isBlank(line[i])) ++i;
    bool inName = false;
    for (; i < line.size(); ++i) {
      const Ch& n = line[i];
      if (isQuote(n)) {
        inName = !inName;
        continue;
      }
      // Only blanks and operators outside quotes end the name. A blank from a parameter cannot
      // separate, so it stays part of the name, and so does a comma.
      if (!inName && (isBlank(n) || isOperator(n))) break;
      r.target += n.c;
    }
    if (r.target.empty()) return fail(PipelineInfo::NOTARGET, op);
    stages.back().redirects.push_back(std::move(r));
    // The name ends the word; keep a blank so the words around stay apart.
    stages.back().command.push_back({' ', TYPED});
    if (from) from->back().push_back(i);
  }
  if (stages.size() > 1) {
    for (size_t k = 0; k < stages.size(); ++k) {
      // A stage holding only a redirection is just a blank, so it is refused beside a pipe but
      // accepted alone. Stages 0 and 1 both report the first pipe; stage k reports pipe k - 1.
      if (trim(stages[k].command).empty()) return fail(PipelineInfo::EMPTYSTAGE, pipes[k == 0 ? 0 : k - 1]);
    }
  }
  return true;
}

void plainLoneQuote(Text& line) {
  const std::string& chars = line.chars();
  size_t quotes = 0, last = std::string::npos;
  for (size_t at = chars.find('"'); at != std::string::npos; at = chars.find('"', at + 1)) {
    if (!isQuote(line[at])) continue;
    ++quotes;
    last = at;
  }
  // Only the quoting ability goes; the character stays in the text, and every position is
  // unchanged.
  if (quotes % 2) line.withdraw(last, CANQUOTE);
}

bool isDelimiter(const Ch& ch, bool dosDelimiters) {
  if (!(ch.can & CANQUOTE)) return false;
  if (ch.c == ' ' || ch.c == '\t') return true;
  return dosDelimiters && (ch.c == ',' || ch.c == ';' || ch.c == '=');
}

std::vector<Word> splitWords(const Text& t, bool dosDelimiters, size_t limit) {
  std::vector<Word> words;
  size_t i = 0;
  while (i < t.size() && words.size() < limit) {
    while (i < t.size() && isDelimiter(t[i], dosDelimiters)) ++i;
    if (i >= t.size()) break;
    Word w;
    w.begin = i;
    bool quoted = false;
    for (; i < t.size(); ++i) {
      const Ch& ch = t[i];
      if (!quoted && isDelimiter(ch, dosDelimiters)) break;
      w.raw += ch.c;
      if (!isQuote(ch)) {
        // Inside quotes a doubled quote gives one and the quoting goes on: "a""b" has the value
        // a"b. A bare "" opens and closes, leaving a word with an empty value.
        w.value += ch.c;
      } else if (quoted && i + 1 < t.size() && isQuote(t[i + 1])) {
        w.value += '"';
        w.raw += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
    }
    w.end = i;
    words.push_back(std::move(w));
  }
  return words;
}

}  // namespace command::cmd
