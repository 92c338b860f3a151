// VORNAX in a pseudo-terminal: what its end-to-end tests share.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"

namespace testsupport {

// VORNAX started in `dir` with the display adapter `display` ("color" or
// "mono"), exact colours and no bell. Tests add what else they need to env.
PtyOptions vornaxOptions(const TempDir& dir, const char* display = "color");

// Waits for the start-up banner, ends it with a key and waits until the bar's
// legend and the File preview are there.
::testing::AssertionResult pastBanner(PtyScreen& s);

}  // namespace testsupport
