// News page pictures: the input is a fetched picture body, decoded within the
// news window's pixel bounds; whatever comes back holds them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "app/dialogs/InternetNews.h"
#include "app/dialogs/NewsPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Half the page's budget already spent, as when earlier pictures came first.
    const int64_t left = TNewsBrowser::kPagePixels / 2;
    const auto picture = DecodeNewsPicture(body, TNewsBrowser::kImagePixels, left);
    if (picture && int64_t{picture->width()} * picture->height() > std::min(TNewsBrowser::kImagePixels, left))
        std::abort();
    return 0;
}
