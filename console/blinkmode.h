// What attribute bit 7 means on the display: blink, the PC's default, or a
// bright background (the adapter's background-intensity mode, which ANSI art
// calls iCE colours), chosen by DOS_BLINK=bright.
#pragma once

namespace console {

// Whether DOS_BLINK asks for bright backgrounds ("bright"); anything else,
// or nothing, keeps blink.
bool brightBackgrounds() noexcept;

}  // namespace console
