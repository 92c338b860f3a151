// A hook that runs once when the program is ended from outside (SIGHUP,
// SIGTERM) before the terminal is restored: the editor writes an unsaved text
// beside its file there.
#pragma once

// Replaces the hook; null removes it.
void SETSHUTDOWNHOOK(void (*hook)()) noexcept;
// The hook set now (null for none), for a part that puts its own in front
// for a while and calls this one from it.
void (*SHUTDOWNHOOK() noexcept)();
// Whether a hook is set; safe to ask from a signal handler.
bool SHUTDOWNHOOKSET() noexcept;
// Runs the hook once (later calls do nothing until a hook is set again).
// Called by the terminal back-end on a terminating signal.
void RUNSHUTDOWNHOOK() noexcept;
// Carries out a SIGTERM or SIGHUP that is waiting for the program to reach a
// safe point (the hook, the terminal restored, the signal's default action);
// nothing when none waits. The key loop does this by itself; code that runs
// long without reading keys, such as a batch file, calls it between steps.
void ENDIFSIGNALLED();
