// The command line as the interpreter reads it: text whose every character
// remembers where it came from, so that text put in by an expansion (a batch
// parameter, a FOR value, a variable) can never act as a pipe, a redirection
// or, for parameters, a quote or a word break.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace command::cmd {

// What a character may do. Typed text may do everything; a variable's value
// may quote and separate words but never pipe or redirect; a parameter or a
// FOR value, and "%" from "%%", are plain characters.
constexpr uint8_t CANOPERATE = 1;   // "|", "<", ">" act as pipe and redirections
constexpr uint8_t CANQUOTE = 2;     // '"' quotes, blanks and ",;=" separate words
constexpr uint8_t CANFORVAR = 4;    // "%" may start a FOR variable
constexpr uint8_t TYPED = CANOPERATE | CANQUOTE | CANFORVAR;
constexpr uint8_t VARIABLE = CANQUOTE;
constexpr uint8_t ESCAPED = CANFORVAR;
constexpr uint8_t PLAIN = 0;

struct Ch {
  char c;
  uint8_t can;
};

// A line as two side-by-side arrays: its characters, and what each may do.
// The characters alone are a plain string, so searching and copying them is
// done a block at a time.
class Text {
 public:
  Text() = default;
  size_t size() const noexcept { return chars_.size(); }
  bool empty() const noexcept { return chars_.empty(); }
  Ch operator[](size_t i) const noexcept { return {chars_[i], uint8_t(can_[i])}; }
  // The characters without their origins.
  const std::string& chars() const noexcept { return chars_; }
  void reserve(size_t n) {
    chars_.reserve(n);
    can_.reserve(n);
  }
  void push_back(Ch ch) {
    chars_ += ch.c;
    can_ += char(ch.can);
  }
  // Appends text whose characters may all do the same.
  void append(std::string_view s, uint8_t can) {
    chars_.append(s);
    can_.append(s.size(), char(can));
  }
  void append(const Text& t) {
    chars_ += t.chars_;
    can_ += t.can_;
  }
  // Takes abilities away from one character.
  void withdraw(size_t i, uint8_t can) { can_[i] = char(uint8_t(can_[i]) & ~can); }
  // Characters begin to end (clipped to the text).
  Text sub(size_t begin, size_t end) const {
    Text t;
    if (begin < chars_.size()) {
      const size_t n = std::min(end, chars_.size()) - begin;
      t.chars_ = chars_.substr(begin, n);
      t.can_ = can_.substr(begin, n);
    }
    return t;
  }

  // Reading the characters in order, each with its origin.
  class Iterator {
   public:
    Iterator(const Text* t, size_t i) : t_(t), i_(i) {}
    Ch operator*() const { return (*t_)[i_]; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const Iterator& o) const { return i_ == o.i_; }

   private:
    const Text* t_;
    size_t i_;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, chars_.size()}; }

 private:
  std::string chars_;
  std::string can_;
};

Text typed(std::string_view s);
Text plainText(std::string_view s);
std::string str(const Text& t);
Text slice(const Text& t, size_t begin, size_t end = std::string::npos);
// Drops blanks and tabs at both ends; a text with none is moved, not copied.
Text trim(const Text& t);
Text trim(Text&& t);

// One piece of a batch line as expansion reads it: typed text up to the
// next "%", "%%", a parameter "%0"-"%9", a variable "%NAME%", or a "%" with
// no "%" after it, which is dropped. The batch-file checker reads lines
// through the same pieces.
struct LinePiece {
  enum Kind { TEXT, PERCENT, PARAMETER, VARIABLE, DROPPED } kind;
  size_t begin, end;  // the piece's bytes in the line
};
LinePiece nextLinePiece(std::string_view line, size_t at);

// Batch-file expansion: "%%" is "%", "%0"-"%9" the parameters (`param(n)`
// gives them, already shifted), "%NAME%" the variable (`variable` gives it,
// empty when unset). A "%" with nothing to expand is dropped.
Text expandBatchLine(std::string_view line, const std::function<std::string(int)>& param,
                     const std::function<std::string(std::string_view)>& variable);

struct Redirect {
  enum Kind { INPUT, OUTPUT, APPEND } kind;
  std::string target;   // the DOS name, unquoted
};
struct Stage {
  Text command;
  std::vector<Redirect> redirects;
};
// Why a line's pipes or redirections were refused, and where: the operator
// that lacks its file name, or the pipe next to nothing. `from` gives, for
// each character of each stage's command, its place in the line (a blank put
// in for a redirection has the place where the redirection ends).
struct PipelineInfo {
  enum Fault { NONE, NOTARGET, EMPTYSTAGE } fault = NONE;
  size_t at = 0;
  std::vector<std::vector<size_t>> from;
};
// A quote groups only when it is closed on the line, as DOS reads it: the
// last quote of an odd count becomes a plain character, so "ECHO one " two
// > F" still writes to F.
void plainLoneQuote(Text& line);

// Splits a line at its pipes and takes out the redirections with their file
// names. False when a pipe or redirection lacks its command or name; `info`,
// when given, says which and where.
bool parsePipeline(const Text& line, std::vector<Stage>& stages, PipelineInfo* info = nullptr);

struct Word {
  std::string raw;      // as written, quotes included
  std::string value;    // quotes taken away, "" inside quotes giving one quote
  size_t begin = 0;     // position in the text
  size_t end = 0;       // one past the word
};
// The words of a text. `dosDelimiters` also separates at "," ";" and "=" as
// DOS does for internal commands and batch parameters; otherwise only blanks
// and tabs separate, as a program's start-up code splits its arguments. At
// most `limit` words are taken.
std::vector<Word> splitWords(const Text& t, bool dosDelimiters, size_t limit = SIZE_MAX);
bool isDelimiter(const Ch& ch, bool dosDelimiters);

}  // namespace command::cmd
