// The numbered messages and their box.
#include <gtest/gtest.h>

#include "tests/shell/vxfixture.h"
#include "toolkit/vxmsg.h"

namespace hl = console::headless;
using vxtest::ENTRYATTR;

class Messages : public vxtest::Scenario {};

TEST_F(Messages, TextsKeepTheirBlanksAndUnknownNumbersAreEmpty) {
  std::string m;
  GETMSG(4, m);
  EXPECT_EQ(m, " File already exists, continue? Y/N ");
  GETMSG(12, m);
  EXPECT_EQ(m, " Cannot locate batch file ( CustMenu.bat ), hit any key to continue.");
  GETMSG(19, m);
  EXPECT_EQ(m, " Reading data file, please wait. ");
  // The numbers just outside 1 to 19 are tried. m still holds message 19 at first, so an empty
  // result shows that GETMSG clears it.
  for (int16_t n : {0, 20, -1}) {
    GETMSG(n, m);
    EXPECT_EQ(m, "") << n;
  }
  // Message 12 is exactly 68 characters long, the limit checked here.
  for (int16_t n = 1; n <= 19; ++n) {
    GETMSG(n, m);
    EXPECT_LE(m.size(), 68u) << n;
    EXPECT_EQ(m[0], ' ') << n;
  }
}

// The 36 characters of the text cover columns 5 to 40 of row 9. Column 41 is spare and the border
// stands in 42, so 43 must be untouched.
TEST_F(Messages, MessageFourAtFourEightFillsColumnsFourToFortyTwo) {
  MSG(4, 8, 4);
  EXPECT_EQ(hl::compare(4, 8, {"╔═════════════════════════════════════╗",
                               "║ File already exists, continue? Y/N  ║",
                               "╚═════════════════════════════════════╝"}),
            "");
  EXPECT_EQ(hl::text(43, 9, 1), " ");
  EXPECT_EQ(hl::attrAt(4, 8), ENTRYATTR(11));
  EXPECT_EQ(hl::attrAt(6, 9), ENTRYATTR(10));
  EXPECT_EQ(hl::attrAt(41, 9), ENTRYATTR(11));  // the spare interior column
  EXPECT_EQ(TEXTATTR, ENTRYATTR(10));
  EXPECT_EQ(hl::keysRead(), 0u);  // showing does not wait
}
