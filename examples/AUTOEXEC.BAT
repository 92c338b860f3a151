@ECHO OFF
REM The start of a DOS session: the prompt, a variable, a greeting.
PROMPT $P$G
SET TOUR=%CD%
VER
ECHO Type DEMO for the tour, HELLO for one screen, EXIT to leave.
