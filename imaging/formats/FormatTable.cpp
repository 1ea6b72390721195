// The registry table: extension -> kind -> format object. A new format kind
// adds its own header and source pair and fills its row here.
#include "imaging/formats/FileFormat.h"
#include "imaging/formats/FormatABR.h"
#include "imaging/formats/FormatBMP.h"
#include "imaging/formats/FormatDWG.h"
#include "imaging/formats/FormatHDR.h"
#include "imaging/formats/FormatIFF.h"
#include "imaging/formats/FormatJPG.h"
#include "imaging/formats/FormatPCX.h"
#include "imaging/formats/FormatPNG.h"
#include "imaging/formats/FormatPNM.h"
#include "imaging/formats/FormatPSD.h"
#include "imaging/formats/FormatRAS.h"
#include "imaging/formats/FormatRAW.h"
#include "imaging/formats/FormatRAWEX.h"
#include "imaging/formats/FormatTGA.h"
#include "imaging/formats/FormatTIFF.h"
#include "imaging/formats/FormatWBMP.h"
#include "imaging/formats/FormatWMF.h"

namespace {
template <class T>
std::unique_ptr<CFormatCodec> Make() {
    return std::make_unique<T>();
}
}  // namespace

const std::vector<FormatKindRow>& FormatKindTable() {
    static const std::vector<FormatKindRow> table = {
        {1, {"JPG", "JPEG", "J__"}, &Make<CFormat_JPG>},
        {2, {"BMP"}, &Make<CFormat_BMP>},
        {7, {"PCD"}, nullptr},  // recognised, neither reader nor writer
        {8, {"PCX", "XTP"}, &Make<CFormat_PCX>},
        {9, {"PNG", "PNX"}, &Make<CFormat_PNG>},
        {10, {"PNM", "PBM", "PGM", "PPM"}, &Make<CFormat_PNM>},
        {11, {"TGA"}, &Make<CFormat_TGA>},
        {12, {"RAW"}, &Make<CFormat_RAW>},  // headerless; without a size pair Load takes kind 13
        {13, {"DNG", "CR2", "CRW", "NEF", "ORF", "PEF", "ARW"}, &Make<CFormat_RAWEX>},
        {14, {"IFF"}, &Make<CFormat_IFF>},
        {15, {"PSD"}, &Make<CFormat_PSD>},
        {17, {"WBMP"}, &Make<CFormat_WBMP>},
        {18, {"WMF"}, &Make<CFormat_WMF>},
        {19, {"RAS"}, &Make<CFormat_RAS>},
        {20, {"HDR"}, &Make<CFormat_HDR>},
        {21, {"H"}, &Make<CFormat_H>},  // C-array text: written only; Load answers 0
        {22, {"ABR"}, &Make<CFormat_ABR>},
        {23, {"TIF", "TIFF"}, &Make<CFormat_TIFF>},
        {24, {}, &Make<CFormat_DWG>},  // drawing header reader: reached by kind only
    };
    return table;
}
