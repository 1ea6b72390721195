/*
 * Checks the commands that change the layer stack: clone, delete, collapse, link and pan, along
 * with the undo and redo of some of them. Clone, delete and pan start from the current layer, so
 * the tests select or create that layer first. Deleting has two stages: the first delete sets
 * deletedInHistory and leaves the layer in the list, and a second one destroys it. The list runs
 * from bottom to top.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/MireloUndoRedo.h"
#include "engine/MireloZUV.h"
#include "layers/text/TextRecord.h"
#include "tests/engine/LayerCommandsFixture.h"

namespace {

class LayerStructureTest : public LayerCommandsFixture {
protected:
    void Clone() { Send(0x1003, "commandLayerClone"); }
    void Delete() { Send(0x1004, "commandLayerDelete"); }
};

// Builds a list of heap copies, one object for each value, and leaves the list to the caller. Each
// object has an address of its own, which matters below where bezier segments refer to points by
// pointer.
template <typename T>
cList<T*>* ListOf(std::initializer_list<T> items) {
    auto* list = new cList<T*>;
    for (const T& v : items) list->Append(new T(v));
    return list;
}

}  // namespace

TEST_F(LayerStructureTest, CloneGoesDirectlyAboveItsSourceWithItsFields) {
    s_MireloLayer* bottom = Layers()[0];
    s_MireloLayer* middle = Solid(100, 80, 30, 40);
    s_MireloLayer* top = Insert();
    // Insert made the top layer current, so the middle one is selected again. That also lets the
    // test tell directly above the source from on top of the stack.
    Select(middle);
    middle->opacity = 55;
    engine.SetLayerCompositeEngine(middle, 3);
    middle->visible = 1;
    middle->locked = 1;
    middle->linkedTo = middle;
    middle->dpi = 123;
    middle->surface->ApplyFilter(0, nullptr, nullptr, nullptr, 0, 0);  // a second history state
    // Read after the inserts and before the clone, because the copy takes the next number for its
    // name.
    const int counter = engine.m_LayerCounter;

    Clone();
    s_MireloLayer* copy = engine.GetCurrentLayer();
    ASSERT_NE(copy, middle);
    EXPECT_EQ(Layers(), (std::vector<s_MireloLayer*>{bottom, middle, copy, top}));
    EXPECT_EQ(copy->name, "Layer " + std::to_string(counter + 1));
    EXPECT_EQ(copy->position, (s_Point<int>{30, 40}));
    EXPECT_EQ(copy->opacity, 55);
    EXPECT_EQ(copy->blendMode, 3);
    EXPECT_EQ(copy->blendKernel, middle->blendKernel);
    EXPECT_EQ(copy->locked, 1);
    // The link is copied as it stands: the source is linked to itself, and its copy is linked to
    // the source, not to itself.
    EXPECT_EQ(copy->linkedTo, middle);
    EXPECT_EQ(copy->dpi, 123);
    // Its own pixels, only the current state, and its own eraser source.
    EXPECT_NE(copy->surface->GetData(), middle->surface->GetData());
    EXPECT_EQ(Pixels(copy), Pixels(middle));
    // The source has two states by now, so a count of 1 shows that its history was not copied
    // along.
    EXPECT_EQ(copy->surface->GetHistory()->Count(), 1);
    ASSERT_NE(copy->eraserSource, nullptr);
    EXPECT_NE(copy->eraserSource.get(), middle->eraserSource.get());

    // The history takes the copy back and gives it again.
    Undo();
    // Undoing a clone marks the copy and does not destroy it. That is why the pointer can still be
    // read here and why redo can give the same object back.
    EXPECT_EQ(copy->deletedInHistory, 1);
    EXPECT_EQ(engine.GetCurrentLayer(), middle);
    Redo();
    EXPECT_EQ(copy->deletedInHistory, 0);
    EXPECT_EQ(engine.GetCurrentLayer(), copy);
}

TEST_F(LayerStructureTest, CloneInFreeTransformKeepsTheFrameButNotTheRatio) {
    s_MireloLayer* src = Solid(200, 100, 10, 20);
    Send(0x1508, "commandLayerEnableTransform");
    // The ratio, the saved position and the clone mark get values other than zero, so that the
    // zeros found in the copy show a reset and not an unset source.
    src->transformRatio = 2.0;
    src->flip = 1;
    src->mirror = 1;
    src->savedFrame.position = {7, 7};
    src->cloneSourceMark = 1;
    Clone();
    s_MireloLayer* copy = engine.GetCurrentLayer();
    EXPECT_EQ(copy->kind, src->kind);
    EXPECT_EQ(copy->corners, src->corners);
    EXPECT_EQ(copy->uv, src->uv);
    EXPECT_EQ(copy->flip, 1);
    EXPECT_EQ(copy->mirror, 1);
    EXPECT_EQ(copy->transformRatio, 0.0);
    EXPECT_EQ(copy->savedFrame.position, (s_Point<int>{0, 0}));
    EXPECT_EQ(copy->cloneSourceMark, 0);
}

// Each kind record is copied into objects of the copy's own; changing the copy
// leaves the source as it was.
TEST_F(LayerStructureTest, CloneCopiesEachKindRecordIntoItsOwnObjects) {
    // One row for each kind of layer: make fills the source's record and check compares it with
    // the copy's. Both are plain function pointers, so the lambdas can't capture anything and have
    // to work from the layers passed in.
    struct Case {
        int16_t kind;
        void (*make)(s_MireloLayer&);
        void (*check)(const s_MireloLayer& src, s_MireloLayer& copy);
    };
    const Case cases[] = {
        {kLayerRetino,
         [](s_MireloLayer& l) {
             l.halftone = std::make_unique<s_MireloRetino>();
             l.halftone->pattern = std::make_unique<CSurfaceData>(8, 8, 4);
             l.halftone->pattern->Fill(9, 9, 9, 9);
             l.halftone->alphaMask = std::make_unique<CSurface>(1);
             auto* mask = new CSurfaceData(4, 4, 1);
             mask->Fill(77, 77, 77, 77);
             // A surface built from a format alone has no pixels. A state must be pushed before
             // the mask has anything to clone.
             l.halftone->alphaMask->GetHistory()->Push(mask);
             l.halftone->ratio = 2.5;
             l.halftone->colour[0] = 12;
         },
         [](const s_MireloLayer& s, s_MireloLayer& c) {
             // ASSERT inside a lambda leaves that lambda and not the test, so the remaining kinds
             // are still tried after a failure here.
             ASSERT_NE(c.halftone, nullptr);
             EXPECT_NE(c.halftone->pattern.get(), s.halftone->pattern.get());
             EXPECT_EQ(Bytes(c.halftone->pattern.get()), Bytes(s.halftone->pattern.get()));
             ASSERT_NE(c.halftone->alphaMask->GetData(), nullptr);
             EXPECT_NE(c.halftone->alphaMask->GetData(), s.halftone->alphaMask->GetData());
             EXPECT_EQ(c.halftone->alphaMask->GetPixelFormat(), 1);
             // The mask has one byte per pixel, so it is read through PixelPtr8 and a single value
             // is compared.
             EXPECT_EQ(*c.halftone->alphaMask->GetData()->PixelPtr8(1, 1), 77);
             EXPECT_EQ(c.halftone->ratio, 2.5);
             EXPECT_EQ(c.halftone->colour[0], 12);
         }},
        {kLayerDividiFoglio,
         [](s_MireloLayer& l) { l.pageSplit = std::make_unique<s_MireloDividiFoglio>(); },
         [](const s_MireloLayer&, s_MireloLayer& c) {
             EXPECT_EQ(c.kind, kLayerDividiFoglio);
             // This record is the exception: the copy keeps the kind but gets no record, even
             // though the source has one.
             EXPECT_EQ(c.pageSplit, nullptr);
         }},
        {kLayerProporzioniDivine,
         [](s_MireloLayer& l) {
             l.golden = std::make_unique<s_MireloProporzioniDivine>();
             l.golden->figure = 0x1603;
             l.golden->rect = {1, 2, 3, 4, 2, 2};
             l.golden->lineWidth = 4;
         },
         [](const s_MireloLayer& s, s_MireloLayer& c) {
             ASSERT_NE(c.golden, nullptr);
             EXPECT_NE(c.golden.get(), s.golden.get());
             EXPECT_EQ(c.golden->figure, 0x1603);
             EXPECT_EQ(c.golden->rect, s.golden->rect);
             EXPECT_EQ(c.golden->lineWidth, 4);
         }},
        {kLayerPuntiFuga,
         [](s_MireloLayer& l) {
             l.vanishing = std::make_unique<s_MireloPuntiFuga>();
             l.vanishing->count = 2;
             l.vanishing->vanish2 = {5, 6};
             l.vanishing->points.reset(ListOf<s_Point<int>>({{1, 2}, {3, 4}}));
             l.vanishing->lines.reset(ListOf<s_Line2D<int>>({{1, 2, 3, 4}}));
         },
         [](const s_MireloLayer& s, s_MireloLayer& c) {
             ASSERT_NE(c.vanishing, nullptr);
             EXPECT_EQ(c.vanishing->count, 2);
             EXPECT_EQ(c.vanishing->vanish2, (s_Point<int>{5, 6}));
             ASSERT_EQ(c.vanishing->points->Count(), 2);
             EXPECT_NE(c.vanishing->points->First(), s.vanishing->points->First());
             EXPECT_EQ(*c.vanishing->points->Last(), (s_Point<int>{3, 4}));
             ASSERT_EQ(c.vanishing->lines->Count(), 1);
             EXPECT_EQ(*c.vanishing->lines->First(), (s_Line2D<int>{1, 2, 3, 4}));
             // Writes through the copy and reads the source. A list that shared its point objects
             // would show 99 on both sides.
             c.vanishing->points->First()->x = 99;
             EXPECT_EQ(s.vanishing->points->First()->x, 1);
         }},
        {kLayerBalloon,
         [](s_MireloLayer& l) {
             l.balloon = std::make_unique<s_MireloBalloon>();
             l.balloon->type = 3;
             l.balloon->points.reset(ListOf<s_Point<int>>({{10, 10}, {20, 10}, {20, 20}}));
             auto* shape = new s_Shape;
             shape->centre = {15, 15};
             auto* seg = new s_BezierLines;
             seg->type = 1;
             // Segments hold pointers to points in the balloon's list, here the first and the
             // third, and no coordinates of their own. Copying the pointers as they are would tie
             // the clone to the source's points.
             seg->points[0] = l.balloon->points->First();
             seg->points[1] = l.balloon->points->Last();
             shape->lines->Append(seg);
             l.balloon->shapes->Append(shape);
             l.balloon->textRecord = NewTextRecord(100, 50);
             l.balloon->textRecord->text = "hello";
             // The layer's text pointer is a second name for the record the balloon owns, so a
             // clone has to set it again to its own balloon's record.
             l.text = l.balloon->textRecord.get();
         },
         [](const s_MireloLayer& s, s_MireloLayer& c) {
             ASSERT_NE(c.balloon, nullptr);
             EXPECT_EQ(c.balloon->type, 3);
             // The copy's text commands act on its own text record.
             EXPECT_EQ(c.text, c.balloon->textRecord.get());
             EXPECT_NE(c.text, s.text);
             EXPECT_EQ(c.text->text, "hello");
             ASSERT_EQ(c.balloon->shapes->Count(), 1);
             const s_Shape* shape = c.balloon->shapes->First();
             EXPECT_EQ(shape->centre, (s_Point<int>{15, 15}));
             ASSERT_EQ(shape->lines->Count(), 1);
             // The segments name the copy's own points.
             const s_BezierLines* seg = shape->lines->First();
             EXPECT_EQ(seg->type, 1);
             // The pointers are compared, not the coordinates: the segment's end has to be the
             // very object at the same place in the copy's list. Equal values alone would also be
             // found in the source's points.
             EXPECT_EQ(seg->points[0], c.balloon->points->First());
             EXPECT_EQ(seg->points[1], c.balloon->points->Last());
             // The source set two of its points, and an unset one stays null in the copy.
             EXPECT_EQ(seg->points[2], nullptr);
         }},
        {kLayerText,
         [](s_MireloLayer& l) {
             l.text = NewTextRecord(100, 50).release();
             l.text->text = "source";
             l.text->font->face = "Serif";
             l.text->align = 8;
         },
         [](const s_MireloLayer& s, s_MireloLayer& c) {
             ASSERT_NE(c.text, nullptr);
             EXPECT_NE(c.text, s.text);
             // The font is a separate object inside the record, so it needs a copy of its own.
             // Otherwise the change to "Sans" below would show in the source.
             EXPECT_NE(c.text->font.get(), s.text->font.get());
             EXPECT_EQ(c.text->text, "source");
             EXPECT_EQ(c.text->align, 8);
             c.text->text = "copy";
             c.text->font->face = "Sans";
             EXPECT_EQ(s.text->text, "source");
             EXPECT_EQ(s.text->font->face, "Serif");
         }},
        {kLayerGradient,
         [](s_MireloLayer& l) {
             l.gradient = std::make_unique<s_MireloGradient>();
             l.gradient->type = 2;
             l.gradient->line = {1, 2, 3, 4};
             // The last two values are the position, 40, and the smoothness, 60, as read back in
             // the check.
             l.gradient->items->Append(new s_MireloGradientItem{{1, 2, 3, 4}, 40, 60});
         },
         [](const s_MireloLayer& s, s_MireloLayer& c) {
             ASSERT_NE(c.gradient, nullptr);
             EXPECT_EQ(c.gradient->type, 2);
             EXPECT_EQ(c.gradient->line, s.gradient->line);
             ASSERT_EQ(c.gradient->items->Count(), 1);
             EXPECT_NE(c.gradient->items->First(), s.gradient->items->First());
             EXPECT_EQ(c.gradient->items->First()->position, 40);
             EXPECT_EQ(c.gradient->items->First()->smooth, 60);
         }},
        {kLayerForme,
         [](s_MireloLayer& l) {
             l.shape = std::make_unique<s_MireloForme>();
             l.shape->borderWidth = 7;
             l.shape->points.reset(ListOf<s_Point<int>>({{1, 1}, {2, 2}}));
             l.shape->originalPoints.reset(ListOf<s_Point<int>>({{3, 3}}));
             auto* shape = new s_Shape;
             auto* seg = new s_BezierLines;
             // The two ends come from different lists, one from originalPoints and one from
             // points. A clone that looked in just one of them could not place both.
             seg->points[0] = l.shape->originalPoints->First();
             seg->points[1] = l.shape->points->Last();
             shape->lines->Append(seg);
             l.shape->shapes->Append(shape);
         },
         [](const s_MireloLayer& s, s_MireloLayer& c) {
             ASSERT_NE(c.shape, nullptr);
             EXPECT_EQ(c.shape->borderWidth, 7);
             ASSERT_EQ(c.shape->shapes->Count(), 1);
             const s_BezierLines* seg = c.shape->shapes->First()->lines->First();
             EXPECT_EQ(seg->points[0], c.shape->originalPoints->First());
             EXPECT_EQ(seg->points[1], c.shape->points->Last());
             EXPECT_NE(seg->points[1], s.shape->points->Last());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Solid leaves the new layer current, so Clone works on it. Each row gets a fresh source
        // and carries nothing over from the row before.
        s_MireloLayer* src = Solid(100, 50, 0, 0);
        src->kind = c.kind;
        c.make(*src);
        Clone();
        s_MireloLayer* copy = engine.GetCurrentLayer();
        // If nothing was cloned, the current layer would still be the source, and comparing it
        // with itself would let many of the checks pass.
        ASSERT_NE(copy, src);
        EXPECT_EQ(copy->kind, c.kind);
        c.check(*src, *copy);
    }
    // A text layer in free transform keeps its record too.
    s_MireloLayer* src = Solid(100, 50, 0, 0);
    // The kind is a set of bits here. Comparing the whole value with kLayerText would not
    // recognise this layer as text.
    src->kind = kLayerText | kLayerTransformOn;
    src->text = NewTextRecord(100, 50).release();
    Clone();
    EXPECT_NE(engine.GetCurrentLayer()->text, nullptr);
}

TEST_F(LayerStructureTest, DeleteHidesIntoTheHistoryAndRefusesTheLastVisibleLayer) {
    // Two layers, the upper one hidden: the visible one cannot go, the hidden one can.
    s_MireloLayer* bottom = Layers()[0];
    s_MireloLayer* hidden = Insert();
    hidden->visible = 0;
    Select(bottom);
    Delete();
    EXPECT_EQ(bottom->deletedInHistory, 0);
    EXPECT_EQ(engine.GetCurrentLayer(), bottom);
    // The hidden layer can go because the bottom one remains visible. What counts is whether a
    // visible layer is left, not how many layers there are.
    Select(hidden);
    Delete();
    EXPECT_EQ(hidden->deletedInHistory, 1);
    EXPECT_EQ(engine.GetCurrentLayer(), bottom);

    // Deleting the bottom of three makes the one above it current; undo brings it back.
    NewProject(800, 600);
    // The layers are fetched again, since those above belong to the earlier project.
    s_MireloLayer* first = Layers()[0];
    s_MireloLayer* second = Insert();
    Insert();
    Select(first);
    Delete();
    EXPECT_EQ(first->deletedInHistory, 1);
    // Nothing lies below the first layer, so the choice goes upwards. In the case above it fell to
    // the layer underneath.
    EXPECT_EQ(engine.GetCurrentLayer(), second);
    // The count still includes the layer that is marked as deleted.
    EXPECT_EQ(engine.GetLayerCount(), 3);
    Undo();
    EXPECT_EQ(first->deletedInHistory, 0);
    EXPECT_EQ(engine.GetCurrentLayer(), first);
    Redo();
    EXPECT_EQ(first->deletedInHistory, 1);
}

// A second delete destroys the layer; the entries that named it forget it, so
// undo and redo touch nothing freed.
TEST_F(LayerStructureTest, SecondDeleteDestroysAndTheHistoryForgetsTheLayer) {
    s_MireloLayer* bottom = Layers()[0];
    s_MireloLayer* gone = Solid(50, 50, 0, 0);
    Delete();
    ASSERT_EQ(gone->deletedInHistory, 1);
    // Plants the layer as the clone source, as a link target and as the current layer. The current
    // layer has to be set by hand because the first delete moved it to the bottom one.
    engine.m_Project.cloneSource = gone;
    bottom->linkedTo = gone;
    engine.m_CurrentLayer = gone;
    Delete();
    EXPECT_EQ(Layers(), std::vector<s_MireloLayer*>{bottom});
    EXPECT_EQ(engine.GetCurrentLayer(), bottom);
    EXPECT_EQ(engine.m_Project.cloneSource, nullptr);
    EXPECT_NE(bottom->linkedTo, nullptr);
    // Walks back over the steps that created and deleted the layer and then forward again. None of
    // them may put it back into the list.
    for (int i = 0; i < 4; ++i) Undo();
    for (int i = 0; i < 4; ++i) Redo();
    EXPECT_EQ(Layers(), std::vector<s_MireloLayer*>{bottom});
}

TEST_F(LayerStructureTest, CollapseAllFlattensIntoOneOpaqueLayerAndClosesTheProject) {
    Solid(100, 100, 50, 50, 255, 0, 0);
    // Partly transparent in its pixels and in its opacity, so the merged result depends on real
    // blending.
    s_MireloLayer* half = Insert(0, 0, 255, 128);
    half->opacity = 50;
    auto paper = std::make_unique<CSurfaceData>(16, 16, 4);
    paper->Fill(128, 128, 128, 255);
    engine.m_Project.paper = std::move(paper);
    double where = 100;
    uint8_t unit = 3, align = 4;
    int horizontal = 0;
    engine.Command(0x800, "commandGuidesAdd", &where, &unit, &horizontal, &align);
    // Rendered before the command, because afterwards neither the layers nor the paper are there
    // to compare with. Alpha is set to 255 because the merged layer is opaque.
    std::unique_ptr<CSurfaceData> expected = Render(0);
    expected->SetAlpha(255);

    Send(0x1303, "commandLayerCollapseAll");
    ASSERT_EQ(engine.GetLayerCount(), 1);
    s_MireloLayer* merged = engine.GetCurrentLayer();
    EXPECT_EQ(merged->name, "Layer 1");
    EXPECT_EQ(Pixels(merged), Bytes(expected.get()));  // opaque, and it carries the paper
    // The paper is now part of the merged pixels. If it stayed on the project as well, it would be
    // applied a second time.
    EXPECT_EQ(engine.m_Project.paper, nullptr);
    EXPECT_EQ(engine.m_Project.guides.list->Count(), 0);
    // The history is emptied along with the layers its entries referred to, so this command can't
    // be undone.
    EXPECT_EQ(engine.GetUndoRedo()->EntryCount(), 0);
    EXPECT_EQ(engine.IsModified(), 0);
    ASSERT_NE(merged->eraserSource, nullptr);
    EXPECT_EQ(merged->previewRect.left >= 0, true);
}

TEST_F(LayerStructureTest, CollapseVisibleKeepsHiddenAndDeletedLayersAndTheHistory) {
    s_MireloLayer* bottom = Layers()[0];
    s_MireloLayer* hidden = Solid(40, 40, 0, 0, 0, 255, 0);
    hidden->visible = 0;
    s_MireloLayer* red = Solid(100, 100, 50, 50, 255, 0, 0);
    s_MireloLayer* deleted = Solid(10, 10, 0, 0);
    Send(0x1004, "commandLayerDelete");  // deleted in the history, still visible
    ASSERT_EQ(deleted->deletedInHistory, 1);
    // The merged pixels are the layers' without the paper, which stays the document's.
    std::unique_ptr<CSurfaceData> expected = Render(1);
    auto paper = std::make_unique<CSurfaceData>(16, 16, 4);
    paper->Fill(100, 100, 100, 255);
    engine.m_Project.paper = std::move(paper);

    Send(0x1304, "commandLayerCollapseVisible");
    const auto layers = Layers();
    // Four layers existed before, and the merged one is added on top. The test stops here on
    // another size because the indexes below rely on it.
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_EQ(layers[0], bottom);
    EXPECT_EQ(layers[1], hidden);
    EXPECT_EQ(layers[2], red);
    EXPECT_EQ(layers[3], deleted);  // not destroyed: the history still names it
    s_MireloLayer* merged = layers[4];
    EXPECT_EQ(engine.GetCurrentLayer(), merged);
    // The layers that were merged are marked as deleted, while the hidden one took no part and
    // keeps its state.
    EXPECT_EQ(bottom->deletedInHistory, 1);
    EXPECT_EQ(red->deletedInHistory, 1);
    EXPECT_EQ(hidden->deletedInHistory, 0);
    EXPECT_EQ(Pixels(merged), Bytes(expected.get()));
    EXPECT_NE(engine.m_Project.paper, nullptr);

    // The history still reaches every layer it names.
    Undo();
    // The first undo brings back the layer deleted before the merge, so the merge has no step of
    // its own in the history.
    EXPECT_EQ(deleted->deletedInHistory, 0);
    for (int i = 0; i < 8; ++i) Undo();
    EXPECT_EQ(red->deletedInHistory, 1);  // its insert undone
    // Nine redos answer the one undo and the eight after it, which ends with the delete applied
    // again.
    for (int i = 0; i < 9; ++i) Redo();
    EXPECT_EQ(deleted->deletedInHistory, 1);
}

TEST_F(LayerStructureTest, LinkAllMovesEveryUnlockedLayerWithThePan) {
    s_MireloLayer* bottom = Layers()[0];
    s_MireloLayer* locked = Solid(10, 10, 5, 5);
    // The lock is set before linking, and the layer is linked all the same. It is the pan that
    // passes it over.
    locked->locked = 1;
    s_MireloLayer* hidden = Solid(10, 10, 0, 0);
    hidden->visible = 0;
    s_MireloLayer* top = Solid(10, 10, 1, 1);
    Send(0x1301, "commandLayerLinkAll");
    // The current layer is the target for the whole stack, itself included.
    for (s_MireloLayer* l : Layers()) EXPECT_EQ(l->linkedTo, top);
    int dx = 10, dy = 20;
    Send(0x1005, "commandLayerPan", &dx, &dy);
    EXPECT_EQ(bottom->position, (s_Point<int>{10, 20}));
    EXPECT_EQ(hidden->position, (s_Point<int>{10, 20}));
    // The offset is added to the position: (1, 1) plus (10, 20). The hidden layer moves as well.
    EXPECT_EQ(top->position, (s_Point<int>{11, 21}));
    EXPECT_EQ(locked->position, (s_Point<int>{5, 5}));
    Send(0x1302, "commandLayerUnlinkAll");
    for (s_MireloLayer* l : Layers()) EXPECT_EQ(l->linkedTo, nullptr);
    Send(0x1305, nullptr);  // the merge changes nothing
    EXPECT_EQ(engine.GetLayerCount(), 4);
}
