// The host calls of the file steps (write, fsync, rename, unlink) made by the
// program's code in this test process, counted once KillAtStep is set; the
// call numbered KillAtStep is not made: the process is killed by SIGKILL
// instead, as a kill from outside would stop it there.
#pragma once

extern int KillAtStep;
extern int StepCount;
