// The command line as the interpreter reads it: text whose every character
// remembers where it came from, so that text put in by an expansion (a batch
// parameter, a FOR value, a variable) can never act as a pipe, a redirection
// or, for parameters, a quote or a word break.
#pragma once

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
using Text = std::vector<Ch>;

Text typed(std::string_view s);
Text plainText(std::string_view s);
std::string str(const Text& t);
Text slice(const Text& t, size_t begin, size_t end = std::string::npos);
// Drops blanks and tabs at both ends; a text with none is moved, not copied.
Text trim(const Text& t);
Text trim(Text&& t);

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
// Splits a line at its pipes and takes out the redirections with their file
// names. False when a pipe or redirection lacks its command or name.
bool parsePipeline(const Text& line, std::vector<Stage>& stages);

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
