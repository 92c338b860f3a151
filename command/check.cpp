// The batch-file checker's reading: each line is taken as the interpreter
// takes it (label lines, %-expansion, "@", remarks, pipes and redirections,
// the command's name, IF, FOR, GOTO and CALL), with what a parameter or a
// variable will give at run time standing as an unknown character. Each
// character keeps its place in the line as written, so a problem is reported
// where the user wrote it.
#include "command/check.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "command/command_internal.h"

namespace command {
namespace {

using namespace cmd;

// What a parameter, a variable or a FOR variable gives: not known before the
// run, so nothing that holds it is looked up.
constexpr char UNKNOWN = '\x01';

bool holdsUnknown(std::string_view s) { return s.find(UNKNOWN) != std::string_view::npos; }

// A text with the place in the line of each of its characters.
struct Placed {
  Text text;
  std::vector<size_t> at;
};

Placed sub(const Placed& p, size_t begin, size_t end = std::string::npos) {
  Placed s;
  s.text = slice(p.text, begin, end);
  const size_t b = std::min(begin, p.at.size());
  s.at.assign(p.at.begin() + long(b), p.at.begin() + long(std::min(std::max(end, b), p.at.size())));
  return s;
}

struct Checker {
  Batch batch;  // the lines as the interpreter reads them
  std::string directory;
  std::vector<Problem> problems;
  size_t line = 0;        // the line being read, from 0
  size_t lineLength = 0;  // its bytes

  // The place of character i of a text in the line; past its end, the end
  // of its last character.
  size_t place(const Placed& p, size_t i) const {
    if (i < p.at.size()) return p.at[i];
    return p.at.empty() ? lineLength : p.at.back() + 1;
  }

  void report(size_t column, uint16_t code, bool error, std::string text) {
    Problem pr;
    pr.line = line + 1;
    pr.column = column + 1;
    pr.offset = batch.offsets[line] + column;
    pr.code = code;
    pr.error = error;
    pr.text = std::move(text);
    problems.push_back(std::move(pr));
  }

  // ==== Expansion ====

  // The line as expansion makes it, every parameter and variable an unknown
  // character at the place of its "%".
  Placed expand(const std::string& raw) {
    Placed out;
    for (size_t i = 0; i < raw.size();) {
      const LinePiece p = nextLinePiece(raw, i);
      switch (p.kind) {
        case LinePiece::TEXT:
          out.text.append(std::string_view(raw).substr(p.begin, p.end - p.begin), TYPED);
          for (size_t k = p.begin; k < p.end; ++k) out.at.push_back(k);
          break;
        case LinePiece::PERCENT:
          out.text.push_back({'%', ESCAPED});
          out.at.push_back(p.begin);
          break;
        case LinePiece::PARAMETER:
          out.text.push_back({UNKNOWN, PLAIN});
          out.at.push_back(p.begin);
          if (p.end < raw.size() && std::isdigit(uint8_t(raw[p.end]))) {
            report(p.begin, CHECKPARAMETER, false,
                   raw.substr(p.begin, 3) + " is " + raw.substr(p.begin, 2) + " and " + std::string(1, raw[p.end]) +
                       ": only %0 to %9 are parameters, SHIFT reaches the others");
          }
          break;
        case LinePiece::VARIABLE: {
          out.text.push_back({UNKNOWN, VARIABLE});
          out.at.push_back(p.begin);
          const std::string_view name = std::string_view(raw).substr(p.begin + 1, p.end - p.begin - 2);
          // A name SET can give starts with a letter, a digit or "_" and holds
          // no delimiter: anything else is text between two lone % signs.
          if (name.find_first_of(" \t,;=") != std::string_view::npos ||
              !(std::isalnum(uint8_t(name[0])) || name[0] == '_' || uint8_t(name[0]) >= 0x80)) {
            report(p.begin, CHECKLONEPERCENT, false,
                   "Lone % takes the text up to the next % as a variable: " + raw.substr(p.begin, p.end - p.begin));
          }
          break;
        }
        case LinePiece::DROPPED:
          report(p.begin, CHECKLONEPERCENT, false, "Lone % is dropped (%% gives a %)");
          break;
      }
      i = p.end;
    }
    return out;
  }

  // ==== Labels ====

  struct Seen {
    size_t line;
    std::string whole;
  };
  std::unordered_map<std::string, Seen> labels;

  void checkLabel(const std::string& raw) {
    const std::string name = labelOf(raw);
    // "::" starts a comment by custom, and ":" alone names nothing.
    if (name.empty() || name[0] == ':') return;
    const std::string whole = labelOf(raw, true);
    const size_t at = raw.find(':') + 1;
    const size_t word = raw.find_first_not_of(" \t,;=+", at);
    if (whole.find('%') != std::string::npos) {
      report(word, CHECKPARAMETER, false, "Labels are not expanded: " + whole);
    }
    const auto [it, added] = labels.emplace(name, Seen{line, whole});
    if (added) return;
    const std::string first = std::to_string(it->second.line + 1);
    if (it->second.whole == whole) {
      report(word, CHECKDUPLICATELABEL, false, "Label defined twice: " + whole + " (GOTO goes to line " + first + ")");
    } else {
      report(word, CHECKLONGLABEL, false,
             "Labels differ only after eight characters: " + whole + " is " + it->second.whole + " of line " + first);
    }
  }

  // ==== Lines and commands ====

  void checkLine(const std::string& raw) {
    if (isLabelLine(raw)) {
      checkLabel(raw);
      return;
    }
    const size_t before = problems.size();
    Placed t = expand(raw);
    // The blanks around the line and the "@" before it, as the run takes them.
    for (;;) {
      size_t b = 0, e = t.text.size();
      while (b < e && (t.text[b].c == ' ' || t.text[b].c == '\t')) ++b;
      while (e > b && (t.text[e - 1].c == ' ' || t.text[e - 1].c == '\t')) --e;
      t = sub(t, b, e);
      if (t.text.empty() || t.text[0].c != '@' || !(t.text[0].can & CANOPERATE)) break;
      t = sub(t, 1);
    }
    if (t.text.empty()) return;
    // A remark's % signs harm nothing: it is never run.
    if (isRemark(t.text)) {
      problems.resize(before);
      return;
    }
    plainQuote(t);
    std::vector<Stage> stages;
    PipelineInfo info;
    if (!parsePipeline(t.text, stages, &info)) {
      if (info.fault == PipelineInfo::NOTARGET) {
        report(place(t, info.at), CHECKREDIRECTION, true, "Redirection without a file name");
      } else {
        report(place(t, info.at), CHECKPIPE, true, "Pipe into nothing");
      }
      return;
    }
    for (size_t i = 0; i < stages.size(); ++i) {
      Placed c;
      c.text = stages[i].command;
      for (const size_t k : info.from[i]) c.at.push_back(place(t, k));
      checkCommand(c, false);
    }
  }

  // The line as the run takes it, a quote left open made a plain character
  // (plainLoneQuote), which is said where it stands: it groups nothing.
  void plainQuote(Placed& t) {
    Text plain = t.text;
    plainLoneQuote(plain);
    for (size_t i = 0; i < t.text.size(); ++i) {
      if (t.text[i].can != plain[i].can) {
        report(place(t, i), CHECKQUOTES, false, "Unbalanced double quote: taken as a plain character, it quotes nothing");
      }
    }
    t.text = std::move(plain);
  }

  void checkCommand(const Placed& c, bool call) {
    const CommandName n = readCommandName(c.text);
    if (n.none || n.drive) return;
    size_t end = c.text.size();
    while (end > n.tail && (c.text[end - 1].c == ' ' || c.text[end - 1].c == '\t')) --end;
    const Placed tail = sub(c, n.tail, end);
    if (n.run == cmdGoto) {
      checkGoto(tail, place(c, n.at));
    } else if (n.run == cmdCall) {
      checkCommand(tail, true);
    } else if (n.run == cmdIf) {
      checkIf(tail);
    } else if (n.run == cmdFor) {
      checkFor(tail, c, n.tail);
    } else if (!n.run && !holdsUnknown(n.program) && !found(n.program)) {
      if (call) {
        report(place(c, n.at), CHECKCALLNOTFOUND, false, "Batch file not found: " + n.program);
      } else {
        report(place(c, n.at), CHECKPROGRAMNOTFOUND, false, "Bad command or file name: " + n.program);
      }
    }
  }

  // Whether a command would find its program or batch file: in the file's
  // directory, or where the interpreter looks.
  bool found(const std::string& name) {
    if (findsCommand(name)) return true;
    if (directory.empty() || name.find_first_of("\\/:") != std::string::npos) return false;
    const char sep = directory.back() == '\\' || directory.back() == '/' ? '\0' : '\\';
    return findsCommand(directory + (sep ? std::string(1, sep) : std::string()) + name);
  }

  void checkGoto(const Placed& tail, size_t gotoAt) {
    const std::string target = str(tail.text);
    if (holdsUnknown(target)) return;
    if (targetName(target).empty()) {
      report(gotoAt, CHECKNOLABEL, true, "GOTO without a label");
      return;
    }
    if (findLabel(batch, target) != std::string::npos) return;
    const size_t word = target.find_first_not_of(" \t,;=+");
    report(place(tail, word), CHECKLABELNOTFOUND, true, "Label not found: " + targetName(target, true));
  }

  void checkIf(const Placed& tail) {
    IfParts p;
    if (!parseIf(tail.text, p) && p.fault == IfParts::BADNUMBER) {
      // DOS reads any text as ERRORLEVEL's number, and the line runs.
      if (!holdsUnknown(p.operand)) {
        report(place(tail, p.at), CHECKIFOPERAND, false,
               "ERRORLEVEL " + p.operand + " is read as the number " + std::to_string(errorlevelNumber(p.operand)));
      }
    } else if (p.fault != IfParts::NONE) {
      const size_t at = place(tail, p.at);
      switch (p.fault) {
        case IfParts::NOCONDITION: report(at, CHECKIFCONDITION, true, "IF without a condition"); break;
        case IfParts::NOEQUALS: report(at, CHECKIFCONDITION, true, "IF condition without =="); break;
        case IfParts::MISSINGSIDE: report(at, CHECKIFSIDE, true, "== with a missing side"); break;
        case IfParts::NOOPERAND: report(at, CHECKIFOPERAND, true, "IF ERRORLEVEL or EXIST without its operand"); break;
        case IfParts::MISPLACEDNOT: report(at, CHECKIFNOT, true, "NOT in the wrong place: IF NOT comes first"); break;
        case IfParts::NOCOMMAND: report(at, CHECKIFCOMMAND, true, "IF without a command"); break;
        case IfParts::BADNUMBER:
        case IfParts::NONE: break;
      }
      return;
    }
    if (p.kind == IfParts::EXIST && upper(p.operand) == "NOT") {
      // The file's name was read as the command: nothing more to say of it.
      report(place(tail, p.operandAt), CHECKIFNOT, true, "NOT in the wrong place: IF NOT EXIST, not IF EXIST NOT");
      return;
    }
    checkCommand(sub(tail, p.rest), false);
  }

  void checkFor(const Placed& tail, const Placed& c, size_t tailAt) {
    ForParts p;
    if (!parseFor(tail.text, p)) {
      static constexpr std::string_view kFaults[] = {
          "", "FOR without a %%V variable", "FOR without IN", "FOR without a (set)", "FOR set without )",
          "FOR without DO", "FOR without a command"};
      std::string text(kFaults[p.fault]);
      // "FOR %A" in a batch file: the "%A ... %" was taken as a variable.
      const std::string& raw = batch.lines[line];
      const size_t forAt = place(c, tailAt);
      const size_t percent = raw.find_first_not_of(" \t", forAt);
      if (p.fault == ForParts::NOVARIABLE && percent != std::string::npos && raw[percent] == '%' &&
          percent + 1 < raw.size() && raw[percent + 1] != '%') {
        text = "FOR in a batch file needs %%" + std::string(1, raw[percent + 1]) + ", not %" + raw[percent + 1];
        // Said instead of the lone % that expansion saw there.
        std::erase_if(problems, [&](const Problem& q) {
          return q.line == line + 1 && q.column == percent + 1 && q.code == CHECKLONEPERCENT;
        });
        report(percent, CHECKFORSYNTAX, true, text);
        return;
      }
      report(place(tail, p.at), CHECKFORSYNTAX, true, text);
      return;
    }
    // The command with FOR's variable as an unknown; another %% variable is
    // left as text by FOR and is a mistake.
    Placed body;
    for (size_t i = p.body; i < p.bodyEnd; ++i) {
      const Ch ch = tail.text[i];
      if (ch.c == '%' && (ch.can & CANFORVAR) && i + 1 < p.bodyEnd) {
        const char v = tail.text[i + 1].c;
        if (v == p.var) {
          body.text.push_back({UNKNOWN, PLAIN});
          body.at.push_back(place(tail, i));
          ++i;
          continue;
        }
        if (std::isalpha(uint8_t(v))) {
          report(place(tail, i), CHECKFORVARIABLE, false,
                 std::string("FOR variable %%") + v + " does not match %%" + p.var);
        }
      }
      body.text.push_back(ch);
      body.at.push_back(place(tail, i));
    }
    checkCommand(body, false);
  }

  // ==== The whole text ====

  void checkText(std::string_view text) {
    std::string data(text);
    const size_t eof = data.find('\x1a');
    if (eof != std::string::npos) data.resize(eof);
    appendLines(batch, data, 0, data.size());
    for (line = 0; line < batch.lines.size(); ++line) {
      lineLength = batch.lines[line].size();
      checkLine(batch.lines[line]);
    }
    if (batch.lines.empty()) return;
    line = batch.lines.size() - 1;
    if (data.back() != '\n' && !batch.lines.back().empty()) {
      report(batch.lines.back().size(), CHECKLASTLINE, false,
             "Last line has no line end (CR LF): older DOS versions do not run it");
    }
    if (eof != std::string::npos && text.find_first_not_of("\x1a\r\n \t", eof) != std::string_view::npos) {
      // The mark's own line: after the last line's end it begins a line of its own.
      if (data.back() == '\n') {
        batch.offsets.push_back(data.size());
        batch.lines.emplace_back();
        line = batch.lines.size() - 1;
      }
      report(eof - batch.offsets[line], CHECKAFTEREOF, false, "Text after the end-of-file mark (^Z) is never run");
    }
  }
};

}  // namespace

std::vector<Problem> checkBatchText(std::string_view text, std::string_view dosDirectory) {
  Checker c;
  c.directory = std::string(dosDirectory);
  c.checkText(text);
  // A line's problems in the order of their columns.
  std::stable_sort(c.problems.begin(), c.problems.end(),
                   [](const Problem& a, const Problem& b) { return a.offset < b.offset; });
  return std::move(c.problems);
}

}  // namespace command
