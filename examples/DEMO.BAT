@ECHO OFF
REM A short tour: a stored screen, the menu screen, then the personal menu.
VXSHOW 1 DEMO.SCR
PAUSE
VXSHOW 1 MENUS.SCR
PAUSE
CLS
VXMENU
CLS
ECHO That was the tour.
