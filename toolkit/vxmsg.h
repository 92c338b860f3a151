// The IDE's numbered one-line messages and the framed box that shows one.
// The box only shows the text: the caller beeps, waits for an answer and puts
// the display back from its screen slot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The text of message MSGNO (1..19); any other number gives an empty text.
void GETMSG(int16_t MSGNO, std::string& MESSAGE);
// Shows message MSGNO in a three-row box with its top-left corner at (X, Y),
// frame in colour entry 11, text in entry 10 (which stays set). Does not wait.
void MSG(int X, int Y, int16_t MSGNO);
// The same box for any text: frame in entry 11, text in entry 10.
void TEXTBOX(int X, int Y, std::string_view TEXT);
// TEXTBOX, then the warning, the cursor hidden and a key, which it returns.
uint8_t ANSWERBOX(int X, int Y, std::string_view TEXT);
