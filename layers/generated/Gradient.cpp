/*
 * Turns a record's colour stops into a table of colours along its line, then paints a layer by
 * looking up an entry for each pixel. The stop edits project a point onto the line, get a percent
 * and change the list so that it stays in ascending order. BuildGradientRamp has to run before
 * DrawGradient or GradientPreviewStrip, and again after the line, the stops or the inversion
 * change, because both take their colours from the ramp alone. Linear and cylinder share
 * DrawLinear; the cylinder first rewrites the ramp, so that ramp must be rebuilt before it is
 * drawn again.
 */
#include "layers/generated/Gradient.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "imaging/core/SurfaceData.h"

namespace {

// At 4 bytes a pixel this holds the strip to 256 MiB.
constexpr int64_t kMaxStripPixels = int64_t{1} << 26;
constexpr double kHitDistance = 5.0;

// The copy keeps the bytes in memory order and needs no alignment of the source, which a cast to
// uint32_t* would.
uint32_t Packed(const uint8_t* bgra) {
    uint32_t v;
    std::memcpy(&v, bgra, 4);
    return v;
}

// A real cut toward zero into an int, held to the int range (NaN gives 0).
int SaturatedInt(long double v) {
    // NaN alone differs from itself. It is caught first because both range tests are false for it
    // and converting it to int is undefined.
    if (!(v == v)) return 0;
    if (v >= static_cast<long double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<long double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// The same into 64 bits, held well inside them.
int64_t SaturatedInt64(double v) {
    // Below 2^53, and so is the difference of two held values (at most 8e15), so DrawLinear can
    // subtract them and turn the result into a double exactly.
    constexpr double kLimit = 4.0e15;
    if (!(v == v)) return 0;
    return static_cast<int64_t>(std::clamp(v, -kLimit, kLimit));
}

// The caller must hand the stop to a record's list: FreeItems or RemoveGradientStop deletes it
// later.
s_MireloGradientItem* NewStop(const uint8_t* colour, int position, int smooth) {
    auto* stop = new s_MireloGradientItem;
    std::memcpy(stop->color, colour, 4);
    stop->position = position;
    stop->smooth = smooth;
    return stop;
}

// The cell of the first stop at the position, null when none is there.
cList<s_MireloGradientItem*>::Cell* StopAt(const s_MireloGradient& record, int position) {
    // Where stops share a position only the first is found, so the edits act on that one.
    for (auto* c = record.items->first; c; c = c->next)
        if (c->item->position == position) return c;
    return nullptr;
}

double LineLength(const s_Line2D<int>& line) {
    // Widened before subtracting, since the difference of two ints can overflow an int.
    const double dx = static_cast<double>(int64_t{line.x2} - line.x1);
    const double dy = static_cast<double>(int64_t{line.y2} - line.y1);
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

std::unique_ptr<s_MireloGradient> NewGradientRecord(int width, int height) {
    auto record = std::make_unique<s_MireloGradient>();
    record->limit = {0, 0, width, height, width, height};
    // Whole-number division comes first: a width of 101 gives 25 and 75, a width of 10 gives 2 and
    // 6.
    record->line = {width / 4, height / 2, 3 * (width / 4), height / 2};
    static constexpr uint8_t kBlue[4] = {255, 0, 0, 255}, kWhite[4] = {255, 255, 255, 255};
    record->items->Append(NewStop(kBlue, 0, 50));
    record->items->Append(NewStop(kWhite, 100, 50));
    return record;
}

std::unique_ptr<s_MireloGradient> CopyGradientRecord(const s_MireloGradient& record) {
    auto copy = std::make_unique<s_MireloGradient>();
    copy->type = record.type;
    copy->limit = record.limit;
    copy->line = record.line;
    copy->repeat = record.repeat;
    copy->invert = record.invert;
    // Each stop is made anew because both records delete their own stops when destroyed. A record
    // without a list gives a copy with an empty one.
    if (record.items)
        for (const s_MireloGradientItem* stop : *record.items)
            copy->items->Append(NewStop(stop->color, stop->position, stop->smooth));
    return copy;
}

void HoldGradientStops(s_MireloGradient& record) {
    if (!record.items) return;
    int previous = 0;
    for (s_MireloGradientItem* stop : *record.items) {
        // A stop lying before its predecessor is pulled up to it, not sorted: 30, 20, 70 becomes
        // 30, 30, 70.
        stop->position = std::max(std::clamp(stop->position, 0, 100), previous);
        previous = stop->position;
        stop->smooth = std::clamp(stop->smooth, 0, 100);
    }
}

// ---- stops -------------------------------------------------------------------------

s_MireloGradientItem* HitGradientStop(const s_MireloGradient& record, s_Point<int> point) {
    if (!record.items) return nullptr;
    const s_Line2D<int>& l = record.line;
    const int64_t dx = int64_t{l.x2} - l.x1, dy = int64_t{l.y2} - l.y1;
    for (s_MireloGradientItem* stop : *record.items) {
        // Markers sit on whole pixels: on a line from x 0 to x 200 the stop at 25 percent has its
        // marker at x 50. A point 3 across and 4 down from it is exactly 5 away and misses.
        const long double p = static_cast<long double>(stop->position) * 0.01;
        const int mx = SaturatedInt(l.x1 + p * static_cast<long double>(dx));
        const int my = SaturatedInt(l.y1 + p * static_cast<long double>(dy));
        const double ex = static_cast<double>(int64_t{point.x} - mx), ey = static_cast<double>(int64_t{point.y} - my);
        if (std::sqrt(ex * ex + ey * ey) < kHitDistance) return stop;
    }
    return nullptr;
}

bool ProjectOnGradientLine(const s_Line2D<int>& line, s_Point<int> point, int* position) {
    const int64_t dx = int64_t{line.x2} - line.x1, dy = int64_t{line.y2} - line.y1;
    // Each difference can need 33 bits with its sign, so the products and their sums can outgrow
    // 64 bits.
    const __int128 squared = static_cast<__int128>(dx) * dx + static_cast<__int128>(dy) * dy;
    if (squared == 0) return false;
    const __int128 dot = static_cast<__int128>(int64_t{point.x} - line.x1) * dx +
                         static_cast<__int128>(int64_t{point.y} - line.y1) * dy;
    // The foot as a fraction of the line, from the dot product over the squared length. For a line
    // (0,0) to (200,0) and the point (50,30) it is 10000 / 40000 = 0.25, giving 25 percent; the
    // distance from the line plays no part.
    const long double u = static_cast<long double>(dot) / static_cast<long double>(squared);
    if (u < 0 || u > 1) return false;
    // The foot is cut to a whole pixel before its percent is measured, as the markers in
    // HitGradientStop are. On failure the caller's position stays untouched.
    const int fx = SaturatedInt(line.x1 + u * static_cast<long double>(dx));
    const int fy = SaturatedInt(line.y1 + u * static_cast<long double>(dy));
    const double ex = static_cast<double>(int64_t{fx} - line.x1), ey = static_cast<double>(int64_t{fy} - line.y1);
    *position = SaturatedInt(std::sqrt(ex * ex + ey * ey) * 100 / LineLength(line));
    return true;
}

void AddGradientStop(s_MireloGradient& record, const uint8_t* colour, s_Point<int> point) {
    if (!colour || !record.items || record.items->IsEmpty()) return;
    int pos = 0;
    if (!ProjectOnGradientLine(record.line, point, &pos)) return;
    // The new stop goes before the first one lying further on, thus after any at the same
    // position. When none lies further, as at 100 percent with the last stop there, nothing is
    // added.
    for (auto* c = record.items->first; c; c = c->next)
        if (c->item->position > pos) {
            record.items->InsertBefore(c, NewStop(colour, pos, 50));
            return;
        }
}

void MoveGradientStop(s_MireloGradient& record, int* position, s_Point<int> point) {
    if (!position || !record.items || record.items->IsEmpty()) return;
    int pos = 0;
    if (!ProjectOnGradientLine(record.line, point, &pos)) return;
    // The position passed in is what identifies the stop; the new one is written back so that the
    // next step of a drag finds it again.
    auto* cell = StopAt(record, *position);
    if (!cell || !cell->prev || !cell->next) return;  // the first and last stops stay
    // The stop is kept off its neighbours so that the order survives: between stops at 20 and 60
    // it can reach 21 to 59.
    if (pos <= cell->prev->item->position) pos = cell->prev->item->position + 1;
    if (pos >= cell->next->item->position) pos = cell->next->item->position - 1;
    cell->item->position = pos;
    *position = pos;
}

void RemoveGradientStop(s_MireloGradient& record, int position) {
    if (!record.items || record.items->IsEmpty() || position == 0 || position == 100) return;
    auto* cell = StopAt(record, position);
    if (!cell || !cell->prev || !cell->next) return;
    // The stop is deleted while the cell still holds its address; the cell itself goes afterwards.
    delete cell->item;
    record.items->Delete(cell);
}

// ---- ramp ------------------------------------------------------------------------------

void BuildGradientRamp(const s_MireloGradient& record, int factor, GradientRamp& ramp) {
    const double L = LineLength(record.line);
    double F = factor > 0 ? factor : 4;
    // A long line gets a smaller factor instead of a cut ramp, so the whole line stays covered.
    // The factor can then fall below 1.
    if ((L + 8) * F > static_cast<double>(kMaxGradientRamp)) F = static_cast<double>(kMaxGradientRamp) / (L + 8);
    const int64_t N = static_cast<int64_t>(L * F);
    // At least eight entries follow entry N, which DrawGradient demands. A line of 100 pixels at
    // factor 4 gives N = 400 and 432 entries; N + 8 is there for factors below 1.
    const int64_t size = std::max(static_cast<int64_t>((L + 8) * F), N + 8);
    ramp.entries.assign(static_cast<size_t>(size), 0);
    ramp.last = N;
    ramp.factor = F;
    if (!record.items || record.items->IsEmpty()) return;

    // The stops as the ramp takes them: positions 0 ... 100 ascending, smoothing 0 ... 100.
    struct Stop {
        uint8_t c[4];
        int position, smooth;
    };
    // Positions are held here as well as in HoldGradientStops because the record is const and may
    // not have been through it.
    std::vector<Stop> stops;
    int previous = 0;
    for (const s_MireloGradientItem* s : *record.items) {
        Stop t{{s->color[0], s->color[1], s->color[2], s->color[3]}, 0, std::clamp(s->smooth, 0, 100)};
        t.position = std::max(std::clamp(s->position, 0, 100), previous);
        previous = t.position;
        stops.push_back(t);
    }

    // K is pixels per percent, so idx turns a percent into an entry: with length 100 and factor 4,
    // position 25 is entry 100.
    const long double K = L * 0.01;
    auto idx = [&](long double p) { return static_cast<int64_t>(p * K * F); };
    const int64_t top = size - 1;
    // Entries outside the ramp are ignored, so the loops below may run past its end. Only B, G and
    // R are written: the whole ramp keeps the first stop's alpha.
    auto setColour = [&](int64_t i, const uint8_t* c) {
        if (i < 0 || i > top) return;
        uint8_t* e = reinterpret_cast<uint8_t*>(&ramp.entries[static_cast<size_t>(i)]);
        e[0] = c[0], e[1] = c[1], e[2] = c[2];
    };

    // Every entry the drawing reads starts as the first stop, its alpha included.
    const uint32_t first = Packed(stops.front().c);
    for (int64_t i = 0; i < size && static_cast<double>(i) < (L + 1) * F; ++i) ramp.entries[static_cast<size_t>(i)] = first;

    for (size_t k = 1; k < stops.size(); ++k) {
        const Stop& P = stops[k - 1];
        const Stop& S = stops[k];
        const int d = S.position - P.position;
        int a, b;
        // Smoothing places the blend a ... b between the two stops. From 0 to 100, a smoothing of
        // 25 blends over 0 to 50 and then holds the new colour; 75 holds the old colour to 50 and
        // blends over 50 to 100; 50 blends all the way.
        if (S.smooth <= 50) {
            a = P.position;
            b = static_cast<int>(P.position + d * 0.01L * (2 * S.smooth));
        } else {
            a = static_cast<int>(P.position + d * 0.01L * (200 - 2 * S.smooth));
            b = S.position;
        }
        for (int64_t i = idx(P.position), e = idx(a); i <= e; ++i) setColour(i, P.c);
        // The number of entries in the blend, zero when a and b coincide; the step is then 1, so
        // the new colour comes at once without a division by zero.
        const long double n = b * K * F - a * K * F;
        const long double step = n == 0 ? 1 : 1 / n;
        long double t = 0;
        for (int64_t i = idx(a), e = idx(b); i <= e; ++i) {
            // The step is added before the colour is taken. With n = 400 the first entry is
            // already 1/400 of the way, and the cap keeps the extra entry of the inclusive loop
            // from going past the new colour.
            t = std::min<long double>(t + step, 1);
            uint8_t c[3];
            for (int ch = 0; ch < 3; ++ch) c[ch] = static_cast<uint8_t>(P.c[ch] + (S.c[ch] - P.c[ch]) * t);
            setColour(i, c);
        }
        // Runs on by about one pixel's entries to cover what truncation in idx leaves short. A
        // following stop overwrites the surplus.
        for (int64_t i = idx(b), e = idx(S.position) + static_cast<int64_t>(F); i <= e; ++i) setColour(i, S.c);
    }

    // Only entries 0 ... N turn round, so that entry 0 and entry N change places; the spare tail
    // would otherwise land at the start.
    if (record.invert == 1) std::reverse(ramp.entries.begin(), ramp.entries.begin() + (N + 1));
}

void GradientPreviewStrip(const GradientRamp& ramp, Bitmap32& target, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Tested in 64 bits before anything is allocated; too large a strip leaves the target as it
    // was, while a zero size does resize it.
    if (int64_t{width} * height > kMaxStripPixels) return;
    target.Resize(width, height);
    if (width == 0 || height == 0 || ramp.entries.empty()) return;
    // Entries per column: 400 over 200 columns is 2, so the last column reads entry 398.
    const double q = static_cast<double>(ramp.last) / width;
    uint8_t* row = target.Row(0);
    for (int x = 0; x < width; ++x) {
        const int64_t i = std::clamp<int64_t>(static_cast<int64_t>(x * q), 0, ramp.last);
        const uint32_t v = ramp.At(i);
        std::memcpy(row + 4 * static_cast<size_t>(x), &v, 4);
    }
    // Every row is the same, so the first is copied down.
    for (int y = 1; y < height; ++y) std::memcpy(target.Row(y), row, static_cast<size_t>(target.stride));
}

// ---- drawing ----------------------------------------------------------------------------

namespace {

// Keeps a reference, so the ramp must outlive the reader.
class RampReader {
public:
    explicit RampReader(const GradientRamp& ramp) : ramp_(ramp), last_(ramp.last) {}
    // The entry of the parameter t (0 at the start, 1 at the end), held to the ramp.
    uint32_t operator()(double t) const {
        const double i = static_cast<double>(last_) * t;
        // Written as a negated test so that NaN also gives entry 0 and never reaches the cast.
        if (!(i > 0)) return ramp_.At(0);
        return ramp_.At(i >= static_cast<double>(last_) ? last_ : static_cast<int64_t>(i));
    }
    uint32_t Entry(int64_t i) const { return ramp_.At(std::clamp<int64_t>(i, 0, last_)); }
    int64_t Last() const { return last_; }

private:
    const GradientRamp& ramp_;
    int64_t last_;
};

void FillRow(uint32_t* row, int from, int to, uint32_t v) { std::fill(row + from, row + to, v); }

uint32_t* Row(CSurfaceData& layer, int y) { return reinterpret_cast<uint32_t*>(layer.RowPtr(y)); }

// Every pixel takes the parameter of its foot on the line, held to 0 ... 1: the
// way of lines whose perpendiculars hardly leave their row.
void DrawProjected(const s_Line2D<int>& l, const RampReader& entry, CSurfaceData& layer) {
    const int W = layer.GetWidth(), H = layer.GetHeight();
    const double dx = static_cast<double>(int64_t{l.x2} - l.x1), dy = static_cast<double>(int64_t{l.y2} - l.y1);
    // Needs a line with length; DrawLinear has already dealt with the zero case.
    const double inverse = 1 / (dx * dx + dy * dy);
    const double perColumn = dx * inverse;
    for (int y = 0; y < H; ++y) {
        uint32_t* row = Row(layer, y);
        // The parameter at column 0 of this row; each column adds perColumn. For a line (10,0) to
        // (10,100), row 25 gives 2500 / 10000 = 0.25 throughout, which the single fill below uses.
        const double t0 = (static_cast<double>(-int64_t{l.x1}) * dx + static_cast<double>(int64_t{y} - l.y1) * dy) * inverse;
        if (perColumn == 0) {
            FillRow(row, 0, W, entry(std::clamp(t0, 0.0, 1.0)));
            continue;
        }
        for (int x = 0; x < W; ++x) row[x] = entry(std::clamp(t0 + x * perColumn, 0.0, 1.0));
    }
}

void DrawLinear(const s_Line2D<int>& l, const RampReader& entry, CSurfaceData& layer) {
    const int W = layer.GetWidth(), H = layer.GetHeight();
    const double x1 = l.x1, y1 = l.y1, x2 = l.x2, y2 = l.y2;
    const double L = LineLength(l);
    if (L == 0) {
        for (int y = 0; y < H; ++y) FillRow(Row(layer, y), 0, W, entry.Entry(0));
        return;
    }
    const double ux = (x2 - x1) / L, uy = (y2 - y1) / L;
    const double angle = 90 * 3.14159265358979323846 / 180;
    const double nx = ux * std::cos(angle) - uy * std::sin(angle);
    const double ny = ux * std::sin(angle) + uy * std::cos(angle);
    // A point 100 pixels from the start along the perpendicular, cut to whole pixels; the slope
    // below comes from it.
    const double qx = std::trunc(x1 + 100 * nx), qy = std::trunc(y1 + 100 * ny);
    // With both points on one row the slope below would divide by zero.
    if (qy == y1) {
        DrawProjected(l, entry, layer);
        return;
    }
    const double k = (qx - x1) / (qy - y1);
    // A and B are where the perpendiculars through the start and the end cross row 0; k moves both
    // on for each row. For a line (25,50) to (75,50), k is 0 and every row blends from column 25
    // to column 75, with t = 0.5 at column 50.
    double A = x1 - y1 * k, B = x2 - y2 * k;
    for (int y = 0; y < H; ++y, A += k, B += k) {
        uint32_t* row = Row(layer, y);
        int64_t xa = SaturatedInt64(std::trunc(A)), xb = SaturatedInt64(std::trunc(B));
        double ta = 0, tb = 1;
        // Rows are painted left to right, so when the end lies on the left the parameters are
        // swapped too and t falls from 1 to 0.
        if (xa > xb) {
            std::swap(xa, xb);
            std::swap(ta, tb);
        }
        const double dt = xa == xb ? 1 : (tb - ta) / static_cast<double>(xb - xa);
        if (xb > 0 && xa < W) {
            if (xa < 0) {
                // Moves the parameter on by the columns cut off at the left: a band from -10 to 90
                // has dt = 0.01 and starts at 0.1.
                ta += static_cast<double>(-xa) * dt;
                if (ta > 1) ta = std::fmod(ta, 1.0);
                if (ta < 0) ta = 0;
                xa = 0;
            }
            if (xb >= W) xb = W - 1;
            const int a = static_cast<int>(xa), b = static_cast<int>(xb);
            FillRow(row, 0, a, entry(ta));
            double t = ta;
            for (int x = a; x < b; ++x, t += dt) row[x] = entry(t);
            FillRow(row, b, W, entry(tb));
        } else {
            // The band misses this row, so one colour fills it: that of the end fewer rows away,
            // the start's when they are equal.
            const bool nearerEnd = std::fabs(y1 - y) > std::fabs(y2 - y);
            FillRow(row, 0, W, nearerEnd ? entry.Entry(entry.Last()) : entry.Entry(0));
        }
    }
}

void DrawCircle(const s_Line2D<int>& l, const GradientRamp& ramp, const RampReader& entry, CSurfaceData& layer) {
    const int W = layer.GetWidth(), H = layer.GetHeight();
    // The start of the line is the centre and its whole-pixel length the radius.
    const double R = std::trunc(LineLength(l));
    const double F = ramp.factor;
    const uint32_t outside = entry.Entry(ramp.last);
    std::vector<double> columns(static_cast<size_t>(W));
    // The horizontal squares are the same for every row, so they are worked out once.
    for (int x = 0; x < W; ++x) {
        const double d = static_cast<double>(int64_t{l.x1} - x);
        columns[static_cast<size_t>(x)] = d * d;
    }
    for (int y = 0; y < H; ++y) {
        uint32_t* row = Row(layer, y);
        const double e = static_cast<double>(int64_t{l.y1} - y), rows = e * e;
        for (int x = 0; x < W; ++x) {
            const double d = std::sqrt(columns[static_cast<size_t>(x)] + rows);
            // The ramp's own factor turns pixels into entries, since a long line may have lowered
            // it: at factor 4 a distance of 10 reads entry 40.
            row[x] = d < R ? entry.Entry(static_cast<int64_t>(F * d)) : outside;
        }
    }
}

// The ramp runs to the end colour at the middle of the line and back.
void FoldForCylinder(GradientRamp& ramp) {
    const int64_t N = ramp.last, h = N / 2;
    auto& e = ramp.entries;
    // Takes every second entry, in place: going upward, each read lies at or ahead of the write,
    // so no source is lost. With N = 400, entry 100 takes entry 200, and the last read, 402, is in
    // the spare tail.
    for (int64_t j = 0; j <= h + 1; ++j) e[static_cast<size_t>(j)] = e[static_cast<size_t>(2 * j)];
    // Mirrors the squeezed half: with N = 400, entry 300 takes entry 100.
    for (int64_t j = h + 1; j <= N - 1; ++j) e[static_cast<size_t>(j)] = e[static_cast<size_t>(2 * h - j)];
    for (int64_t j = N; j <= N + 2; ++j) e[static_cast<size_t>(j)] = e[0];
}

}  // namespace

void DrawGradient(const s_MireloGradient& record, GradientRamp& ramp, CSurfaceData& layer) {
    if (layer.GetBytesPerPixel() != 4) return;
    layer.Fill(255, 255, 255, 0);
    // A ramp that was never built is empty and fails the size test, leaving the layer transparent.
    // The spare entries are what FoldForCylinder reads and writes past the end.
    if (!record.items || record.items->IsEmpty() || ramp.entries.size() < static_cast<size_t>(ramp.last + 8)) return;
    switch (record.type) {
    case 1: DrawLinear(record.line, RampReader(ramp), layer); break;
    case 3: DrawCircle(record.line, ramp, RampReader(ramp), layer); break;
    case 5:
        FoldForCylinder(ramp);
        DrawLinear(record.line, RampReader(ramp), layer);
        break;
    default: break;
    }
}
