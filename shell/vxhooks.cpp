/*
 * Joins the toolkit's hook names to the units that do the work: each function hands its call on to
 * a routine of the menu bar, editor, help or colour screen.
 */
#include "toolkit/vxhooks.h"

#include "editor/editmenu.h"
#include "editor/vxedit.h"
#include "help/vxhelp.h"
#include "shell/hello.h"
#include "shell/menubar.h"
#include "shell/vxcolors.h"
#include "toolkit/vxvars.h"

void BARREDRAW() { SEEWHERE(TITLEOF(PLACE)); }
void PULLDOWNREDRAW(int16_t MENUNO) { SEEWHERE(TITLEOFMENU(MENUNO)); }
// Only the sign of STEP counts: +1 and +3 both give the next place, 0 and -1 the previous one.
int16_t BARNEIGHBOUR(int16_t PLACE, int STEP) { return STEP > 0 ? NEXTPLACE(PLACE) : PREVIOUSPLACE(PLACE); }
int16_t BARPLACEAT(int COL) { return PLACEATCOLUMN(COL); }
void BANNER() { HELLO(); }
void STATISTICS() { STATSDISPLAY(); }

void EDITORSETUP() { EDITORINITIALIZE(); }
void EDITORFROMBAR() { EDITFROMBAR(); }
void EDITORONFILE(std::string_view NAME) { LOADBATCHFILE(NAME); }
void EDITORFROMMENU() { EDITFROMMENU(); }
bool EDITORCLOSEDOWN() { return CHECKTOSAVEEDITORFILE(); }
void HELPTOPIC(int16_t TOPIC) { HELPDISPLAY(TOPIC); }
void HELPONLINE(int16_t LINENO, int16_t MENUNO) { CALLHELPSCREEN(LINENO, MENUNO); }
void COLORSCREEN() { CHANGECOLORS(); }
