// VXHELP: the on-line help of VORNAX. A topic is shown in one framed help box
// with one or two pages of text, or as a help menu from which the user picks
// a further topic. All texts are built in (help/helptexts.cpp).
//
// Topic codes: 0 the main help menu, 1-5 the overviews of the five
// pull-downs, 6 the editor, 7 the pick lists, menu * 10 + line an item of a
// pull-down. A code without a topic shows nothing.
#pragma once

#include <cstdint>

// The last code CALLHELPSCREEN worked out.
extern int16_t CODE;

// Shows the topic of TOPICCODE and returns when the user leaves it. The
// caller saves the display before and puts it back afterwards: help draws
// over it and never restores it. Help inside help (F1 in a topic) nests.
void HELPDISPLAY(int16_t TOPICCODE);
// CODE := the help code of line LINENO of pull-down MENUNO (LINENO + 10 *
// MENUNO, from the pull-downs' table), then HELPDISPLAY(CODE): with MENUNO 0
// the overview of pull-down LINENO.
void CALLHELPSCREEN(int16_t LINENO, int16_t MENUNO);
