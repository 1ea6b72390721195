// The point lists of a project file's sections: pairs of integers x, y one
// after the other in one record.
#include <memory>

#include "classi/loadsave/LoadProject.h"
#include "classi/loadsave/TagTable.h"

namespace {

// How many integers are left in the record: each run of number characters
// gives one, or more when it is longer than a number is read.
long NumbersLeft(const std::string& rest) {
    constexpr size_t kLongest = 4095;
    long numbers = 0;
    size_t run = 0;
    auto close = [&] {
        if (run) numbers += static_cast<long>((run + kLongest - 1) / kLongest);
        run = 0;
    };
    for (char c : rest) {
        if ((c >= '0' && c <= '9') || c == '-')
            ++run;
        else
            close();
    }
    close();
    return numbers;
}

}  // namespace

int CLoadProject::ReadPointList(CRecordReader& r, int count, cList<s_Point<int>*>* list) {
    if (!list || count <= 0) return 1;
    // A count larger than the record would only add points of 0, 0.
    const long pairs = NumbersLeft(r.Rest()) / 2;
    const long n = count < pairs ? count : pairs;
    for (long i = 0; i < n; ++i) {
        auto p = std::make_unique<s_Point<int>>();
        p->x = r.ReadInt();
        p->y = r.ReadInt();
        list->Append(p.get());
        p.release();
    }
    return 1;
}
