// The internal commands about the system rather than files: PROMPT, BREAK,
// VERIFY, CHCP, CTTY, DATE, TIME, VOL, TRUENAME and LH.
#include "command/command_internal.h"

namespace command::cmd {

void cmdPrompt(const Text& tail) {
  // The text after the one delimiter that ends the name ("PROMPT $P$G",
  // "PROMPT=$N$G"); none puts the default back.
  const Text text = tail.empty() ? Text{} : slice(tail, 1);
  setVariable("PROMPT", str(trim(text)));
}

}  // namespace command::cmd
