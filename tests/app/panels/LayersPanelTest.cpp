// The layers panel against the real engine: rows in list order, blend mode and
// opacity, the option and utility strips, drag and drop, tabs, scrolling and the
// name edit.
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include "app/panels/FrameLeft.h"
#include "controls/Mytrackbarmac.h"
#include "engine/MireloZUV.h"
#include "tests/app/support/AppTestSupport.h"

namespace apptest {
namespace {

// Tests often write layer fields directly, without a command, and then call RefreshLayersPanel to
// bring the rows up to date. The engine is global, so each test that needs layers builds its own
// project with MakeDocument.
class LayersPanel : public AppTest {
protected:
    LayersPanel() : m(MakeMain()), panel(*m->frameLeftMain) {
        // Names such as "Layer 1" and "Xor" are compared as text, so the language is fixed before
        // anything is built.
        m->mnuLinguaIngleseClick();
        m->show();
        QApplication::processEvents();
    }

    // A 64 x 48 project of a background and `more` inserted layers; returns the list.
    std::vector<s_MireloLayer*> MakeDocument(int more) {
        // Command takes these values by address and in this order, so the variable types matter:
        // the unit is one byte, the others are int.
        int w = 64, h = 48, dpi = 300, bleed = 0, pages = 1;
        uint8_t unit = 3;
        g_Engine->Command(0x1, "commandNuovoPrj", &w, &h, &dpi, &bleed, &pages, &unit);
        // Each insert lands on top and becomes current, so with more = 2 the current layer is
        // layers[2].
        for (int i = 0; i < more; ++i) g_Engine->Command(0x1001, "commandLayerInsert", nullptr);
        // The project was made on the engine directly, so the window has to be told by hand. The
        // record is cleared afterwards so that a test sees just the commands it causes.
        m->hasDocument = 1;
        m->RefreshLayersPanel(0, 0, 1, 1);
        m->sent.clear();
        return Layers();
    }
    // Returns a snapshot of the pointers in list order, bottom layer first. It keeps its order
    // when the engine's list changes, which lets tests compare before and after; the layers
    // themselves are not copied.
    std::vector<s_MireloLayer*> Layers() const {
        std::vector<s_MireloLayer*> list;
        for (s_MireloLayer* l : *g_Engine->GetLayers()) list.push_back(l);
        return list;
    }
    // The row that shows a layer, -1 when none does.
    int RowOf(const s_MireloLayer* layer) const {
        // A row counts only if it is displayed too, so a hidden row that still carries a layer is
        // passed over.
        for (int i = 0; i < TframeLeft::kRows; ++i)
            if (panel.rows[static_cast<size_t>(i)].layer == layer && !panel.rows[static_cast<size_t>(i)].imgDocument->isHidden())
                return i;
        return -1;
    }
    const SentCommand* Last(int code) const {
        // Searches from the newest entry back. The result points into m->sent, so it must not be
        // used after the record is cleared or grows.
        for (auto it = m->sent.rbegin(); it != m->sent.rend(); ++it)
            if (it->code == code) return &*it;
        return nullptr;
    }
    void ClickOption(int row, QPoint at) {
        QTest::mouseClick(panel.rows[static_cast<size_t>(row)].imgOption, Qt::LeftButton, {}, at);
    }
    void ClickUtility(const QRect& icon) { QTest::mouseClick(panel.imgUtility, Qt::LeftButton, {}, icon.center()); }
    std::vector<std::string> ShownNames() const {
        std::vector<std::string> names;  // from the bottom row up
        // Row 0 is the topmost, so counting down yields the names in the same order as the layer
        // list.
        for (int i = TframeLeft::kRows - 1; i >= 0; --i)
            if (!panel.rows[static_cast<size_t>(i)].editLayer->isHidden())
                names.push_back(panel.rows[static_cast<size_t>(i)].editLayer->text().toStdString());
        return names;
    }

    // Declared before panel, which is bound to a frame reached through *m.
    std::unique_ptr<TestMain> m;
    TframeLeft& panel;
};

TEST_F(LayersPanel, OneRowPerLayerFromTheBottomInListOrder) {
    const int fitting = panel.VisibleRowCount();
    ASSERT_GE(fitting, 4);
    // Each row takes 54 pixels and 8 are set aside, with 20 rows at most. A panel 600 high gives
    // 592 / 54 = 10 rows.
    EXPECT_EQ(fitting, std::min((panel.panelLeft->height() - 8) / 54, 20));
    auto layers = MakeDocument(2);
    s_MireloLayer* current = g_Engine->GetCurrentLayer();
    ASSERT_EQ(current, layers[2]);
    // Written straight into the layer, so the panel knows nothing of it until the refresh below.
    // Code 27 is shown at combo position 16.
    current->opacity = 40;
    current->blendMode = 27;
    m->RefreshLayersPanel(0, 0, 1, 1);

    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Background", "Layer 1", "Layer 2"}));
    for (int i = 0; i < 3; ++i) {
        // Layer 0 sits in the last fitting row and later layers go up from there: with 10 fitting
        // rows, layers 0, 1 and 2 are in rows 9, 8 and 7.
        const TframeLeft::Row& r = panel.rows[static_cast<size_t>(fitting - 1 - i)];
        EXPECT_EQ(r.layer, layers[static_cast<size_t>(i)]);
        EXPECT_FALSE(r.imgOption->isHidden());
        // The thumbnail is the layer's preview: 48 x 36 for a 4:3 project.
        EXPECT_EQ(r.imgDocument->Picture().size(), QSize(48, 36));
        // Rows are 54 apart, the thumbnail after the option strip, the name beside it.
        EXPECT_EQ(r.imgOption->pos(), QPoint(2, panel.panelLeft->height() - (i + 1) * 54));
        EXPECT_EQ(r.imgDocument->x(), 20);
        EXPECT_EQ(r.editLayer->x(), 70);
        EXPECT_EQ(r.editLayer->y(), r.imgDocument->y() + 16);
    }
    for (int i = 0; i < fitting - 3; ++i) EXPECT_TRUE(panel.rows[static_cast<size_t>(i)].imgDocument->isHidden());

    // The current layer: the frame around its thumbnail, its opacity and blend mode.
    const TframeLeft::Row& top = panel.rows[static_cast<size_t>(fitting - 3)];
    // shapeDocumentTag holds the row index of the current layer, and the frame starts one pixel
    // left of and above that row's thumbnail.
    EXPECT_EQ(panel.shapeDocumentTag, fitting - 3);
    EXPECT_FALSE(panel.shapeDocument->isHidden());
    EXPECT_EQ(panel.shapeDocument->pos(), top.imgDocument->pos() - QPoint(1, 1));
    EXPECT_EQ(panel.tbOpacity->Position(), 40);
    EXPECT_EQ(panel.cbComposite->currentIndex(), 16);
    EXPECT_EQ(panel.cbComposite->currentText().toStdString(), "Xor");
    // Filling the slider by program sends nothing.
    EXPECT_FALSE(m->WasSent(0x100B));
}

TEST_F(LayersPanel, BlendModeAndOpacitySendTheirCommands) {
    MakeDocument(1);
    s_MireloLayer* current = g_Engine->GetCurrentLayer();
    // A combo position and the engine's blend code are different numbers without a common order:
    // position 5 is code 3, while position 16 is code 27. The table checks the mapping in both
    // directions.
    struct Case {
        int position, code;
    } cases[] = {{0, 0}, {1, 1}, {3, 20}, {5, 3}, {16, 27}, {17, 26}, {18, 12}, {27, 23}};
    for (const Case& c : cases) {
        m->sent.clear();
        panel.cbComposite->setCurrentIndex(c.position);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is emitted by hand.
        emit panel.cbComposite->activated(c.position);
        const SentCommand* s = Last(0x100D);
        ASSERT_NE(s, nullptr) << c.position;
        EXPECT_EQ(s->name, "commandSetLayerCompositeEngine");
        EXPECT_EQ(s->ints, std::vector<int>{c.code}) << c.position;
        EXPECT_EQ(current->blendMode, c.code) << c.position;
        EXPECT_TRUE(m->WasSent(12));  // repainted
        // The engine code shows as the same position again.
        EXPECT_EQ(TframeLeft::PositionOfBlendCode(c.code), c.position);
    }
    // The pop-up menu's blend item does the same and moves the combo.
    m->sent.clear();
    panel.popmnuLayerComposite[22]->trigger();
    EXPECT_EQ(panel.cbComposite->currentIndex(), 22);
    EXPECT_EQ(current->blendMode, 16);
    // An unknown code falls back to position 0. Positions run from 0 to 27, so 28 is the first one
    // outside and gives code 0.
    EXPECT_EQ(TframeLeft::PositionOfBlendCode(99), 0);
    EXPECT_EQ(TframeLeft::BlendCodeOfPosition(28), 0);

    m->sent.clear();
    panel.tbOpacity->SetDProperty(TMyTrackBarMac::idPosition, 37);
    emit panel.tbOpacity->changed();
    const SentCommand* s = Last(0x100B);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, "commandLayerOpacity");
    EXPECT_EQ(s->ints, std::vector<int>{37});
    EXPECT_EQ(current->opacity, 37);
    EXPECT_TRUE(m->WasSent(12));
}

TEST_F(LayersPanel, BlendCaptionsFollowTheLanguage) {
    EXPECT_EQ(panel.cbComposite->count(), 28);
    EXPECT_EQ(panel.cbComposite->itemText(1).toStdString(), "Average");
    EXPECT_EQ(panel.tabFilterLayer->count(), 10);
    m->mnuLinguaItalianoClick();
    EXPECT_EQ(panel.cbComposite->itemText(2).toStdString(), "Moltiplica");
    EXPECT_EQ(panel.tbOpacity->Label().toStdString(), "Opacità");
    EXPECT_EQ(panel.layerTabs[9].caption, "Trasformati");
    // 256 is 0x100, the bit that the tests set in kind for a transformed layer.
    EXPECT_EQ(panel.layerTabs[9].kind, 256);
    EXPECT_EQ(panel.layerTabs[9].includeTransformed, 1);
}

TEST_F(LayersPanel, OptionStripTogglesVisibilityAndLinks) {
    auto layers = MakeDocument(2);
    const int bottom = RowOf(layers[0]);
    ASSERT_GE(bottom, 0);
    // Held as a value, so it keeps the look from before the click when the strip is painted anew.
    const QImage shown = panel.rows[static_cast<size_t>(bottom)].imgOption->Picture();
    // The open eye over the panel's colour, at the visibility rectangle.
    QImage eye(16, 16, QImage::Format_RGB32);
    // The background has to be filled first, because the icon is drawn over it and its transparent
    // pixels let it show through. The temporary QPainter ends with its statement, so the image is
    // finished before it is compared.
    eye.fill(panel.panelLeft->palette().color(QPalette::Window));
    QPainter(&eye).drawImage(0, 0, panel.imglistOption[0]);
    EXPECT_EQ(shown.copy(panel.rectVisible), eye);
    ClickOption(bottom, panel.rectVisible.center());
    EXPECT_EQ(layers[0]->visible, 0);
    EXPECT_TRUE(m->WasSent(12));
    // The strip shows the other icon now.
    EXPECT_NE(panel.rows[static_cast<size_t>(RowOf(layers[0]))].imgOption->Picture().copy(panel.rectVisible),
              shown.copy(panel.rectVisible));
    // The row is looked up again for each click rather than reusing bottom, since a refresh may
    // assign rows anew.
    ClickOption(RowOf(layers[0]), panel.rectVisible.center());
    EXPECT_EQ(layers[0]->visible, 1);

    // A row without a link, another layer current: both point at the current layer.
    ClickOption(RowOf(layers[0]), panel.rectLink.center());
    // The current layer also points at itself, so both members of the link hold the same target.
    // The second click clears the clicked layer's pointer again.
    EXPECT_EQ(layers[0]->linkedTo, layers[2]);
    EXPECT_EQ(layers[2]->linkedTo, layers[2]);
    ClickOption(RowOf(layers[0]), panel.rectLink.center());
    EXPECT_EQ(layers[0]->linkedTo, nullptr);
    // Between the two icons nothing happens.
    ClickOption(RowOf(layers[0]), QPoint(8, 24));
    EXPECT_EQ(layers[0]->visible, 1);
    EXPECT_EQ(layers[0]->linkedTo, nullptr);
}

TEST_F(LayersPanel, UtilityStripActsOnTheCurrentLayer) {
    auto layers = MakeDocument(1);
    s_MireloLayer* current = layers[1];
    ClickUtility(panel.rectLock);
    EXPECT_EQ(current->locked, 1);
    ClickUtility(panel.rectLock);
    EXPECT_EQ(current->locked, 0);
    ClickUtility(panel.rectPan);
    EXPECT_EQ(m->GetTool(), 500);
    // The pan icon picks the tool from the layer's state at the click: 712 when kind has 0x100,
    // but 500 when the transform is suspended or the kind is plain.
    current->kind = 0x100;
    ClickUtility(panel.rectPan);
    EXPECT_EQ(m->GetTool(), 712);
    current->suspended = 1;
    ClickUtility(panel.rectPan);
    EXPECT_EQ(m->GetTool(), 500);
    // Back to a plain layer, so that duplicate and delete run without a transform in play.
    current->kind = 0;
    current->suspended = 0;
    m->sent.clear();
    ClickUtility(panel.rectDuplicate);
    EXPECT_TRUE(m->WasSent(0x1003));
    EXPECT_EQ(m->GetTool(), 0);
    // Delete acts on whichever layer the engine has current after the duplicate, so the pointer
    // held in current is not read any more.
    ClickUtility(panel.rectDelete);
    EXPECT_TRUE(m->WasSent(0x1004));
    EXPECT_TRUE(m->WasSent(12));
}

TEST_F(LayersPanel, DroppingTheFrameMovesTheCurrentLayer) {
    auto layers = MakeDocument(3);  // Background, Layer 1, 2, 3; Layer 3 current, on the top row
    TPanelImage* bottom = panel.rows[static_cast<size_t>(RowOf(layers[0]))].imgDocument;
    // Only the selection frame may be dropped, and only onto a thumbnail.
    EXPECT_FALSE(panel.imgDocumentDragOver(bottom, panel.imgUtility));
    EXPECT_TRUE(panel.imgDocumentDragOver(bottom, panel.shapeDocument));
    panel.imgDocumentDragDrop(bottom, panel.imgUtility);
    EXPECT_EQ(Layers(), layers);

    // Dropped on a lower row: the layer goes just below the target.
    panel.imgDocumentDragDrop(panel.rows[static_cast<size_t>(RowOf(layers[1]))].imgDocument, panel.shapeDocument);
    EXPECT_EQ(Layers(), (std::vector<s_MireloLayer*>{layers[0], layers[3], layers[1], layers[2]}));
    // The frame has to follow the moved layer, because the next drop again moves the layer it
    // surrounds.
    EXPECT_EQ(RowOf(layers[3]), panel.shapeDocumentTag);
    // Dropped on a higher row: just above it.
    panel.imgDocumentDragDrop(panel.rows[static_cast<size_t>(RowOf(layers[2]))].imgDocument, panel.shapeDocument);
    // Starts from the order 0, 3, 1, 2 left by the first drop: layer 3 goes up past layer 2 and
    // the original order is back.
    EXPECT_EQ(Layers(), (std::vector<s_MireloLayer*>{layers[0], layers[1], layers[2], layers[3]}));
    // On its own row nothing changes.
    panel.imgDocumentDragDrop(panel.rows[static_cast<size_t>(RowOf(layers[3]))].imgDocument, panel.shapeDocument);
    EXPECT_EQ(Layers(), layers);
}

TEST_F(LayersPanel, EditsOfLayersAreRefusedWhileTheEngineIsBusy) {
    auto layers = MakeDocument(2);
    s_MireloLayer* bottom = layers[0];
    // Each edit runs twice, first while busy and then not. The second run proves that the edit
    // works at all, so the first one failed because of the busy flag and not because the click
    // missed.
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::function<bool()> changed;
    } cases[] = {
        {"visibility", [&] { ClickOption(RowOf(bottom), panel.rectVisible.center()); }, [&] { return bottom->visible == 0; }},
        {"link", [&] { ClickOption(RowOf(bottom), panel.rectLink.center()); }, [&] { return bottom->linkedTo != nullptr; }},
        {"lock", [&] { ClickUtility(panel.rectLock); }, [&] { return layers[2]->locked == 1; }},
        {"order",
         [&] { panel.imgDocumentDragDrop(panel.rows[static_cast<size_t>(RowOf(bottom))].imgDocument, panel.shapeDocument); },
         [&] { return Layers().front() != bottom; }},
        {"name",
         [&] {
             QLineEdit* edit = panel.rows[static_cast<size_t>(RowOf(bottom))].editLayer;
             panel.editLayerEnter(edit);
             edit->setText("Sky");
             panel.editLayerExit(edit);
         },
         [&] { return bottom->name == "Sky"; }},
    };
    // The cases share one document and their effects add up. After "order" the bottom layer is no
    // longer in the last row, which is why the lambdas call RowOf when they run and not when the
    // table is built.
    for (const Case& c : cases) {
        m->busy = true;
        c.edit();
        EXPECT_FALSE(c.changed()) << c.what;
        m->busy = false;
        c.edit();
        EXPECT_TRUE(c.changed()) << c.what;
    }
    // The refused name went back to the layer's own.
    m->busy = true;
    // The enter and exit handlers are called directly, so this doesn't depend on keyboard focus.
    // "Sky" is the name left by the last case of the table.
    QLineEdit* edit = panel.rows[static_cast<size_t>(RowOf(bottom))].editLayer;
    panel.editLayerEnter(edit);
    edit->setText("Sea");
    panel.editLayerExit(edit);
    EXPECT_EQ(edit->text().toStdString(), "Sky");
}

TEST_F(LayersPanel, ANameGoesToTheLayerItWasStartedOnAfterARefresh) {
    auto layers = MakeDocument(2);
    m->activateWindow();
    // Focus can't be given in an inactive window, so the test stops here if the window never
    // becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m.get()));
    // Kept as a fixed index on purpose: after the move below, this row shows another layer while
    // its edit box still has the focus.
    const int row = RowOf(layers[0]);
    QLineEdit* edit = panel.rows[static_cast<size_t>(row)].editLayer;
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(edit->hasFocus());
    // With everything selected, the first key replaces the old name instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, "Sky");

    // Another layer moves into the edited row while the name is typed.
    g_Engine->MoveLayer(layers[2], layers[0], 0);
    m->RefreshLayersPanel(0, 0, 1, 1);
    ASSERT_EQ(panel.rows[static_cast<size_t>(row)].layer, layers[2]);
    EXPECT_EQ(edit->text().toStdString(), "Sky");  // the typed text stays
    ASSERT_TRUE(edit->hasFocus());

    // Enter ends the edit (the focus goes to the opacity slider).
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(panel.tbOpacity->hasFocus());
    // The name belongs to the layer that was in the row when the edit began. Afterwards the box is
    // reloaded from the layer the row shows now, so layers[2] keeps its name.
    EXPECT_EQ(layers[0]->name, "Sky");
    EXPECT_EQ(layers[2]->name, "Layer 2");
    EXPECT_EQ(edit->text().toStdString(), "Layer 2");

    // A layer deleted while its name was edited takes nothing and breaks nothing.
    panel.editLayerEnter(edit);
    // The rows are emptied and another layer is made current before the delete, so neither the
    // rows nor the selection refer to freed memory. Remove takes the layer out of the list;
    // freeing it is left to the caller.
    panel.ClearLayerRows();
    g_Engine->SelectLayer(layers[0]);
    g_Engine->GetLayers()->Remove(layers[2]);
    delete layers[2];
    // The edit begun above still belongs to the deleted layer. Leaving the box must notice that it
    // is gone and write to no other layer.
    panel.editLayerExit(edit);
    EXPECT_EQ(layers[0]->name, "Sky");
}

TEST_F(LayersPanel, TabsFilterTheListByKind) {
    auto layers = MakeDocument(3);
    // 0x107 is 7 with the 0x100 bit added. Tab 6 wants kind 7 alone and leaves Layer 3 out, tab 9
    // takes both layers with the bit, tab 1 shows the plain background and tab 0 shows everything.
    layers[1]->kind = 7;
    layers[2]->kind = 0x100;
    layers[3]->kind = 0x107;
    m->RefreshLayersPanel(0, 0, 1, 1);
    struct Case {
        int tab;
        std::vector<std::string> names;
    } cases[] = {{6, {"Layer 1"}},
                 {9, {"Layer 2", "Layer 3"}},
                 {1, {"Background"}},
                 {0, {"Background", "Layer 1", "Layer 2", "Layer 3"}}};
    for (const Case& c : cases) {
        panel.tabFilterLayer->setCurrentIndex(c.tab);
        EXPECT_EQ(ShownNames(), c.names) << c.tab;
    }
    // A later refill keeps the tab's filter.
    panel.tabFilterLayer->setCurrentIndex(6);
    m->RefreshLayersPanel(0, 0, 1, 1);
    EXPECT_EQ(ShownNames(), std::vector<std::string>{"Layer 1"});
}

TEST_F(LayersPanel, MoreLayersThanRowsScroll) {
    const int fitting = panel.VisibleRowCount();
    auto layers = MakeDocument(fitting + 4);  // fitting + 5 layers
    EXPECT_FALSE(panel.scrollbarLeft->isHidden());
    // The range is the negative number of layers that don't fit: fitting + 5 layers less fitting
    // rows gives -5. Value 0 shows the bottom of the list, and -5 puts layers[5] in the lowest row
    // and the last layer in the top one.
    EXPECT_EQ(panel.scrollbarLeft->minimum(), -5);
    EXPECT_EQ(panel.scrollbarLeft->maximum(), 0);
    EXPECT_EQ(ShownNames().size(), static_cast<size_t>(fitting));
    EXPECT_EQ(ShownNames().front(), "Background");
    panel.scrollbarLeft->setValue(-5);
    const auto names = ShownNames();
    ASSERT_EQ(names.size(), static_cast<size_t>(fitting));
    EXPECT_EQ(names.front(), layers[5]->name);
    EXPECT_EQ(names.back(), layers.back()->name);
}

TEST_F(LayersPanel, KindIconsAndMarksOnTheThumbnail) {
    auto layers = MakeDocument(2);
    // The unmarked thumbnail serves as the reference. The layers look alike otherwise, so a corner
    // that differs from it must carry a mark.
    const QImage plain = panel.rows[static_cast<size_t>(RowOf(layers[0]))].imgDocument->Picture();
    layers[1]->kind = 7;
    layers[2]->kind = 0x107;
    layers[2]->cloneSourceMark = 1;
    m->RefreshLayersPanel(0, 0, 1, 1);
    const QImage text = panel.rows[static_cast<size_t>(RowOf(layers[1]))].imgDocument->Picture();
    const QImage moved = panel.rows[static_cast<size_t>(RowOf(layers[2]))].imgDocument->Picture();
    const int w = plain.width(), h = plain.height();
    // The marks are 16 pixels square. For a 48 x 36 thumbnail the right corners start at x = 32
    // and the lower one at y = 20, so the three areas don't overlap.
    const QRect topLeft(0, 0, 16, 16), topRight(w - 16, 0, 16, 16), bottomRight(w - 16, h - 16, 16, 16);
    EXPECT_NE(text.copy(topLeft), plain.copy(topLeft));          // the kind icon
    EXPECT_EQ(text.copy(topRight), plain.copy(topRight));
    EXPECT_EQ(moved.copy(topLeft), plain.copy(topLeft));         // in free transform: no kind icon
    EXPECT_NE(moved.copy(topRight), plain.copy(topRight));       // but the transform mark
    EXPECT_NE(moved.copy(bottomRight), plain.copy(bottomRight)); // and the clone-source mark
}

TEST_F(LayersPanel, ThePopUpMenuFitsTheRowsLayer) {
    auto layers = MakeDocument(1);
    layers[0]->blendMode = 27;
    // Fits the items to a layer without opening the menu. Their isVisible is the item's own flag,
    // so it can be read while nothing is on screen.
    panel.PrepareLayerMenu(layers[0]);
    EXPECT_FALSE(panel.popmnuLayer_Raster->isVisible());
    EXPECT_FALSE(panel.popmnuLayer_TransformSuspend->isVisible());
    EXPECT_TRUE(panel.popmnuLayerComposite[16]->isChecked());
    layers[1]->kind = 0x100;
    // No menu item stands for code 99, so item 0 gets the check mark, and the mark that the
    // previous layer set on item 16 has to go.
    layers[1]->blendMode = 99;
    panel.PrepareLayerMenu(layers[1]);
    EXPECT_TRUE(panel.popmnuLayer_Raster->isVisible());
    EXPECT_TRUE(panel.popmnuLayer_TransformReset->isVisible());
    EXPECT_TRUE(panel.popmnuLayerComposite[0]->isChecked());
    EXPECT_FALSE(panel.popmnuLayerComposite[16]->isChecked());
    m->sent.clear();
    panel.popmnuLayer_LinkAll->trigger();
    EXPECT_TRUE(m->WasSent(0x1301));
    panel.popmnuLayer_CollapseVisible->trigger();
    EXPECT_TRUE(m->WasSent(0x1304));
}

// With a second window made after it, the panel still talks to the window it sits in.
TEST_F(LayersPanel, ItsCommandsGoToItsOwnWindow) {
    MakeDocument(1);
    const auto other = MakeMain();
    panel.tbOpacity->SetDProperty(TMyTrackBarMac::idPosition, 37);
    emit panel.tbOpacity->changed();
    emit panel.cbComposite->activated(1);
    panel.popmnuLayer_LinkAll->trigger();
    // Covers the slider, the combo and the menu, and also the repaint 12 that follows an edit.
    for (int code : {0x100B, 0x100D, 0x1301, 12}) {
        EXPECT_TRUE(m->WasSent(code)) << code;
        EXPECT_FALSE(other->WasSent(code)) << code;
    }
}

TEST_F(LayersPanel, ClickingAThumbnailSelectsItsLayer) {
    auto layers = MakeDocument(2);
    // Set without a refresh, so the slider can show 25 only if the click loads the values of the
    // newly selected layer.
    layers[0]->opacity = 25;
    QTest::mouseClick(panel.rows[static_cast<size_t>(RowOf(layers[0]))].imgDocument, Qt::LeftButton);
    EXPECT_EQ(g_Engine->GetCurrentLayer(), layers[0]);
    EXPECT_EQ(m->GetTool(), 500);
    EXPECT_EQ(panel.shapeDocumentTag, RowOf(layers[0]));
    EXPECT_EQ(panel.tbOpacity->Position(), 25);
}

TEST_F(LayersPanel, APanelTooSmallForARowLaysNothingOut) {
    MakeDocument(1);
    const QPoint before = panel.rows[0].imgOption->pos();
    panel.panelLeft->setFixedHeight(8);
    QApplication::processEvents();
    // (8 - 8) / 54 is 0 rows. The old positions stay, because with no fitting row there is no
    // place to compute.
    EXPECT_EQ(panel.VisibleRowCount(), 0);
    EXPECT_EQ(panel.rows[0].imgOption->pos(), before);
}

}  // namespace
}  // namespace apptest
