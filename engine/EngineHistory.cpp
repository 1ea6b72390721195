// Undo and redo of the document history.
// Until these commands are built they answer the neutral result of their form
// and change nothing.
#include "engine/MireloZUV.h"

void CMireloZUV::UndoDraw() {}
void CMireloZUV::RedoDraw() {}
