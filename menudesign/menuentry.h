// The data entry form of the personal menu: the title and fourteen rows of
// key and item text, edited in a ring, then "Save this data?".
#pragma once

// Menu > Enter data for menu. Starts from "VxMenu.dta" when it exists (else
// an empty form), and on Y writes the whole file with the text height 2. A
// save that fails says so and goes back to the form with everything typed.
void ENTERMENUDATA();
