/*
 * Gives LoadPath its body; the registry lives only for that call.
 */
#pragma once
#include "imaging/formats/FileFormat.h"
#include "tests/imaging/formats/FormatTestUtil.h"

inline FileFormatResult fmttest::LoadPath(const std::string& path, CSurfaceData** slot) {
    CFileFormat reg;
    return reg.Load(slot, path);
}
