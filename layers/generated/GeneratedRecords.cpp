/*
 * Builds the starting records of the golden-proportion and vanishing-point layers, and frees the
 * heap items their lists hold by raw pointer.
 */
#include "layers/generated/GoldenRecord.h"
#include "layers/generated/PageSplitRecord.h"
#include "layers/generated/VanishingRecord.h"

namespace {
template <typename T>
void FreeAll(cList<T*>* list) {
    if (!list) return;
    for (T* item : *list) delete item;
    // Drops the pointers just deleted, so a repeated call does not delete them twice.
    list->Clear();
}
}  // namespace

std::unique_ptr<s_MireloProporzioniDivine> NewGoldenRecord(int width, int height) {
    auto record = std::make_unique<s_MireloProporzioniDivine>();
    // Right and bottom are exclusive, so they equal the width and height here.
    record->rect = {0, 0, width, height, width, height};
    return record;
}

void s_MireloPuntiFuga::FreeLines() {
    FreeAll(points.get());
    FreeAll(lines.get());
}

std::unique_ptr<s_MireloPuntiFuga> NewVanishingRecord(int width, int height) {
    auto record = std::make_unique<s_MireloPuntiFuga>();
    record->vanish1 = {width / 2, height / 2};
    record->points->Append(new s_Point<int>{width / 2, height / 2});
    // Integer division: width 101 gives x 50 above and 25 here.
    record->points->Append(new s_Point<int>{width / 4, height / 2});
    return record;
}

void s_MireloDividiFoglio::FreeItems() { FreeAll(lines.get()); }
