#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "imaging/core/BezierCurve.h"
#include "imaging/core/List.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/core/ViewSurfaceData.h"

namespace {
std::vector<int> Items(const cList<int*>& list) {
    std::vector<int> out;
    for (int* p : list) out.push_back(*p);
    return out;
}
// The links agree in both directions.
void ExpectConsistent(const cList<int*>& list) {
    const cList<int*>::Cell* prev = nullptr;
    for (auto* c = list.first; c; c = c->next) {
        EXPECT_EQ(c->prev, prev);
        prev = c;
    }
    EXPECT_EQ(list.last, prev);
}
}  // namespace

TEST(List, AppendInsertMoveRemove) {
    int v[5] = {0, 1, 2, 3, 4};
    cList<int*> list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetAt(1), nullptr);
    for (int i = 0; i < 3; ++i) list.Append(&v[i]);
    EXPECT_EQ(Items(list), (std::vector<int>{0, 1, 2}));
    list.InsertAfter(nullptr, &v[3]);       // front
    list.InsertBefore(list.CellOf(&v[1]), &v[4]);
    EXPECT_EQ(Items(list), (std::vector<int>{3, 0, 4, 1, 2}));
    ExpectConsistent(list);

    list.Move(list.CellOf(&v[3]), list.CellOf(&v[2]), true);   // first to the end
    list.Move(list.CellOf(&v[1]), list.CellOf(&v[0]), false);  // before the new first
    list.Move(list.CellOf(&v[4]), list.CellOf(&v[4]), true);   // relative to itself: no change
    EXPECT_EQ(Items(list), (std::vector<int>{1, 0, 4, 2, 3}));
    ExpectConsistent(list);

    EXPECT_TRUE(list.Remove(&v[3]));
    EXPECT_TRUE(list.Remove(&v[1]));
    EXPECT_FALSE(list.Remove(&v[1]));
    EXPECT_EQ(Items(list), (std::vector<int>{0, 4, 2}));
    ExpectConsistent(list);
    EXPECT_EQ(list.Count(), 3);
    list.Clear();
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
    EXPECT_EQ(list.Count(), 0);
}

TEST(List, FindIndexAndPositions) {
    int v[3] = {10, 20, 30}, stranger = 99;
    cList<int*> list;
    for (int& x : v) list.Append(&x);
    auto it = list.Find(&v[1]);
    EXPECT_TRUE(it.started);
    EXPECT_FALSE(it.reverse);
    EXPECT_EQ(*it, &v[1]);
    ++it;
    EXPECT_EQ(it.Item(), &v[2]);
    ++it;
    EXPECT_TRUE(it.AtEnd());
    EXPECT_EQ(list.Find(&stranger).cell, list.first);  // not in the list: the first cell

    EXPECT_EQ(list.IndexOf(&v[2]), 3);
    EXPECT_EQ(list.IndexOf(&stranger), 0);
    // 1-based; any position outside the list gives the first item.
    struct Case {
        int index;
        int* item;
    } cases[] = {{1, &v[0]}, {3, &v[2]}, {4, &v[0]}, {0, &v[0]}, {-2, &v[0]}};
    for (auto c : cases) EXPECT_EQ(list.GetAt(c.index), c.item) << c.index;

    std::vector<int> backwards;
    for (auto r = list.rbegin(); !r.AtEnd(); ++r) backwards.push_back(**r);
    EXPECT_EQ(backwards, (std::vector<int>{30, 20, 10}));
}

TEST(BezierCurve, PointsOnTheCurve) {
    CSurfaceData s(200, 200, 4);
    cBezierCurva& c = *s.curve;
    EXPECT_EQ(c.PointAt(0.5), (s_Point<int>{0, 0}));  // no points
    c.AddPoint(5, 7);
    for (double t : {0.0, 0.3, 1.0}) EXPECT_EQ(c.PointAt(t), (s_Point<int>{5, 7})) << t;
    c.Clear();
    EXPECT_EQ(c.points->Count(), 0);
    c.AddPoint(0, 0);
    c.AddPoint(10, 20);
    EXPECT_EQ(c.PointAt(0.5), (s_Point<int>{5, 10}));
    EXPECT_EQ(c.PointAt(1.0), (s_Point<int>{10, 20}));
    c.Clear();
    c.AddPoint(0, 0);
    c.AddPoint(100, 0);
    c.AddPoint(100, 100);
    EXPECT_EQ(c.PointAt(0.5), (s_Point<int>{75, 25}));
}

TEST(BezierCurve, ResultsAreHeldInsideTheSurface) {
    CSurfaceData s(50, 50, 4);
    cBezierCurva& c = *s.curve;
    c.AddPoint(60, -3);
    EXPECT_EQ(c.PointAt(0.2), (s_Point<int>{49, 0}));
    EXPECT_EQ(c.PointAt(std::numeric_limits<double>::quiet_NaN()), (s_Point<int>{49, 0}));  // weight 1
    c.AddPoint(10, 10);
    EXPECT_EQ(c.PointAt(std::numeric_limits<double>::quiet_NaN()), (s_Point<int>{0, 0}));
}

TEST(BezierCurve, LongCurvesKeepExactWeights) {
    // Beyond 13 points 32-bit factorials overflow; the weights must still sum to 1,
    // so a curve whose points all lie on one spot stays there.
    EXPECT_EQ(cBezierCurva::Binomial(30, 15), 155117520.0);
    EXPECT_EQ(cBezierCurva::Binomial(60, 30), 118264581564861424.0);
    CSurfaceData s(1000, 1000, 4);
    for (int i = 0; i < 40; ++i) s.curve->AddPoint(500, 300);
    for (double t : {0.1, 0.5, 0.9}) {
        const s_Point<int> p = s.curve->PointAt(t);
        EXPECT_NEAR(p.x, 500, 1) << t;
        EXPECT_NEAR(p.y, 300, 1) << t;
    }
    // A straight line of evenly spaced points is walked at constant speed.
    s.curve->Clear();
    for (int i = 0; i < 21; ++i) s.curve->AddPoint(i * 40 + 1, 1);
    EXPECT_NEAR(s.curve->PointAt(0.5).x, 401, 1);
}

TEST(ChangedRegion, IncludeWidensSpansAndRows) {
    CViewSurfaceData t(100, 10);
    t.Include(2, 10, 20);  // never reset: the zeroed span starts at 0
    EXPECT_EQ(t.spans[2].left, 0);
    EXPECT_EQ(t.spans[2].right, 20);

    t.Reset();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.spans[9].left, 0x7FFF);
    EXPECT_EQ(t.spans[9].right, -0x8000);
    t.Include(3, 10, 20);
    t.Include(3, 5, 12);
    EXPECT_EQ(t.spans[3].left, 5);
    EXPECT_EQ(t.spans[3].right, 20);
    EXPECT_EQ(t.firstRow, 3);
    EXPECT_EQ(t.lastRow, 3);
    t.Include(8, 1, 1);
    EXPECT_EQ(t.firstRow, 3);
    EXPECT_EQ(t.lastRow, 8);
    // Rows outside the spans are ignored rather than written past the block.
    t.Include(-1, 0, 0);
    t.Include(12, 0, 0);
    EXPECT_EQ(t.lastRow, 8);
    t.Include(11, 0, 0);  // height + 1 still has a span
    EXPECT_EQ(t.lastRow, 11);
}
