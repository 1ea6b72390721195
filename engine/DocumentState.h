#pragma once
// What a document command that changes the project's size (cut, canvas size,
// resize, rotate) leaves in its history entry: the project's sizes, where every
// layer sits with its frame, and the guides, before and after the command.
// The layers' pixels go back and forth through their own pixel histories.
#include <cstdint>
#include <vector>

#include "engine/model/Model.h"

using DocumentState = std::vector<uint8_t>;

// Block of the history entry that holds the state (undo: before, do: after).
constexpr size_t kDocumentStateBlock = 9;

DocumentState SaveDocumentState(const s_MireloArtProject& project, const cList<s_MireloLayer*>* layers);
// Sizes and guides come back; each layer still in the list gets its placement
// and frame back. A state that is empty or short changes nothing.
void ApplyDocumentState(const DocumentState& state, s_MireloArtProject& project, cList<s_MireloLayer*>* layers);
// A layer destroyed for good is no longer named by the state.
void ForgetLayerInState(DocumentState& state, const s_MireloLayer* layer);
