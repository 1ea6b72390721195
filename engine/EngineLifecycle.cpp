// Project lifecycle.
// Until these commands are built they answer the neutral result of their form
// and change nothing.
#include "engine/MireloUndoRedo.h"
#include "engine/MireloZUV.h"

int CMireloZUV::NuovoPrj(int /*width*/, int /*height*/, int /*dpi*/, int /*bleed*/, int /*pages*/, uint8_t /*unit*/, int /*makeBackground*/) { return 0; }
int CMireloZUV::NuovoPrjFromFile(const char* /*path*/, int /*dpi*/) { return 0; }
int CMireloZUV::LoadPrj(const char* /*path*/) { return 0; }
void CMireloZUV::MakePrjThumb(std::unique_ptr<CSurfaceData>& /*thumb*/, int /*boxWidth*/, int /*boxHeight*/) {}
void CMireloZUV::GetPrjThumbPreview(const char* /*path*/, Bitmap32* /*target*/, int /*width*/, int /*height*/, uint32_t /*background*/) {}
int CMireloZUV::GetPrjInfo(void* /*s1*/, void* /*s2*/, void* /*s3*/, void* /*s4*/, void* /*s5*/, void* /*s6*/, void* /*s7*/, void* /*s8*/) { return 0; }
void CMireloZUV::UnitChange(uint8_t /*unit*/) {}

// Closing frees every layer with its records and empties the history.
void CMireloZUV::ClosePrj() {
    if (m_Layers) {
        DeleteItems(*m_Layers);
    }
    m_CurrentLayer = nullptr;
    m_EnumStarted = false;
    if (m_UndoRedo) m_UndoRedo->Reset();
    m_Modified = 0;
}
