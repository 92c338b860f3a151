// The two read-only windows of the IDE: the start-up banner and the
// statistics of the screen file in use and the current drive.
#pragma once

// Shows the banner until a key (which is taken and not passed on) or a few
// seconds have gone by, then puts the display back from slot 9.
void HELLO();
// Draws the banner as HELLO shows it, without saving, waiting or restoring.
void DRAWBANNER();
// Shows the statistics window and waits for a key. The window stays on the
// display; the caller puts the display back.
void STATSDISPLAY();
