// The critical-error unit: the handler records, EDINT24RESULT combines the
// pending I/O result with the critical-error code and clears both.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dos/dos.h"
#include "dos/dospath.h"
#include "toolkit/int24.h"
#include "tests/support/tempdir.h"

class Int24 : public ::testing::Test {
 protected:
  testsupport::TempDir c;
  void SetUp() override {
    setenv("DOS_DRIVE_C", c.path().c_str(), 1);
    dos::resetDosState();
    SETIOCHECK(false);
    IORESULT();
  }
  void TearDown() override {
    EDINT24OFF();
    unsetenv("DOS_LPT1");
  }
};

TEST_F(Int24, ResultCombinesTheIoResultAndTheCriticalCode) {
  EDINT24ON();
  EXPECT_EQ(EDINT24RESULT(), 0);

  // A plain I/O error: the low byte only.
  DOSFILE f;
  ASSIGN(f, "C:\\MISSING.SCR");
  RESET(f, 4000);
  EXPECT_EQ(EDINT24RESULT(), 2);
  EXPECT_EQ(EDINT24RESULT(), 0);

  // A printer that cannot be reached is "not ready" (critical code 2): the
  // step fails with 152 and the handler has recorded the code.
  setenv("DOS_LPT1", (c.path() / "no/such/dir/out.prn").c_str(), 1);
  ASSIGN(f, "PRN");
  REWRITETEXT(f);
  EXPECT_TRUE(CRITICALERROR);
  EXPECT_EQ(CRITICALCODE, 2);
  EXPECT_EQ(EDINT24RESULT(), 2 << 8 | 152);
  EXPECT_FALSE(CRITICALERROR);
  EXPECT_EQ(EDINT24RESULT(), 0);
}

TEST_F(Int24, AWriteProtectCodeOfZeroShowsAsThirteen) {
  EDINT24ON();
  GETCRITICALHANDLER()(0);             // as the file layer calls it for EROFS
  EXPECT_TRUE(CRITICALERROR);
  EXPECT_EQ(EDINT24RESULT(), 13 << 8);
  EXPECT_EQ(EDINT24RESULT(), 0);
}

TEST_F(Int24, InstallClearsTheStateAndRemovePutsThePreviousHandlerBack) {
  static int calls = 0;
  const CRITICALHANDLER previous = [](uint8_t) { ++calls; };
  SETCRITICALHANDLER(previous);
  EDINT24ON();
  EXPECT_NE(GETCRITICALHANDLER(), previous);
  GETCRITICALHANDLER()(9);
  EXPECT_EQ(calls, 0);
  EDINT24ON();                         // installing again clears what was recorded
  EXPECT_FALSE(CRITICALERROR);
  EXPECT_EQ(CRITICALCODE, 0);
  GETCRITICALHANDLER()(9);
  EDINT24OFF();
  EXPECT_FALSE(CRITICALERROR);
  EXPECT_EQ(GETCRITICALHANDLER(), previous);
  SETCRITICALHANDLER(nullptr);
}
