// Dialing the current contact through a Hayes-command modem on the serial
// port of the configuration.
#pragma once

#include <string>

// Where a screen goes when it ends.
enum class After { ContactScreen, MainMenu };

// Dials the current contact and leaves the line to the handset. Returns to
// the contact screen, or to the main menu after taking a message.
After Dial();

// The number and prefix of a phone as dialled: a number in the user's own
// area loses its area code and prefix.
std::string DialLine(const std::string& phone);
