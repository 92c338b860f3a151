@ECHO OFF
REM The personal menu runs this file with the chosen key: CUSTMENU 3.
REM Each key has its label; an empty answer never gets here.
IF "%1"=="" GOTO END
GOTO %1
:1
VXSHOW 1 DEMO.SCR
PAUSE
GOTO END
:2
DIR
PAUSE
GOTO END
:3
TYPE HELLO.BAT
PAUSE
GOTO END
:4
VER
PAUSE
:END
