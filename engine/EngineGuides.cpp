// Document guides.
// Until these commands are built they answer the neutral result of their form
// and change nothing.
#include "engine/MireloZUV.h"

void CMireloZUV::GuidesAdd(double /*position*/, uint8_t /*unit*/, int /*orientation*/, uint8_t /*reference*/) {}
void CMireloZUV::GuidesMove(s_Point<int> /*point*/) {}
s_MireloGuidesItems* CMireloZUV::GuidesSelect(s_Point<int> /*point*/) { return nullptr; }

cList<s_MireloGuidesItems*>* CMireloZUV::GuidesGet() {
    return m_Options.guidesView != 0 ? m_Project.guides.list.get() : nullptr;
}
