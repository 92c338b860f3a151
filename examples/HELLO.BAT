@ECHO OFF
REM Shows screen 1 of DEMO.SCR, then waits for a key.
VXSHOW 1 DEMO.SCR
PAUSE
CLS
ECHO Done.
