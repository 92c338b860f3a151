#include "shell/vxhooks.h"

void EDITORSETUP() {}
void EDITORFROMBAR() {}
void EDITORFROMMENU() {}
void EDITORCLOSEDOWN() {}
void HELPTOPIC(int16_t) {}
void COLORSCREEN() {}
