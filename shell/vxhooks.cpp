#include "shell/vxhooks.h"

#include "editor/vxedit.h"
#include "shell/vxcolors.h"

void EDITORSETUP() { EDITORINITIALIZE(); }
void EDITORFROMBAR() { EDITFROMBAR(); }
void EDITORFROMMENU() { EDITFROMMENU(); }
void EDITORCLOSEDOWN() { CHECKTOSAVEEDITORFILE(); }
void HELPTOPIC(int16_t) {}
void COLORSCREEN() { CHANGECOLORS(); }
