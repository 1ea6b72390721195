// Poster hand-over messages: the input's first byte sets the size of the pieces
// the rest arrives in; a frame that is read whole must be the one its path makes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/PosterHandOver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = data[0] % 16 + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    CPosterFrameReader reader;
    size_t fed = 0;
    for (; fed < bytes.size() && reader.state() == CPosterFrameReader::State::More; fed += piece)
        reader.Feed(bytes.substr(fed, std::min(piece, bytes.size() - fed)));
    if (reader.state() == CPosterFrameReader::State::Done) {
        if (reader.path().size() > kPosterMaxPath) std::abort();
        if (EncodePosterFrame(reader.path()) != bytes.substr(0, kPosterHeaderSize + reader.path().size())) std::abort();
    }
    return 0;
}
