// Tool options panel: construction, section layout, tool modes, hint line and help box.
#include "app/panels/FrameRight.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "app/common/MainHost.h"
#include "engine/MireloZUV.h"
#include "services/Language.h"

namespace {

// Section table: title text, title hint and expanded height, in table order.
struct SectionRow {
    // The two text ids are looked up again at each ApplyLanguage call; the height is copied once
    // into the Section entry by the constructor.
    int titleText, titleHint, height;
};
// A row's index is the section's identity. The titles, boxes and kTitleNames arrays in the
// constructor, the kModes rows and the literal indexes in SetToolMode and stTitleLabelClick all
// count in this order, so moving a row means changing all of them.
constexpr SectionRow kSectionRows[TframeRight::kSections] = {
    {5058, 5059, 60},  {5052, 5053, 597}, {5056, 5057, 570}, {5054, 5055, 140}, {5060, 5061, 142},
    {5070, 5071, 89},  {5064, 5065, 400}, {5074, 5075, 295}, {5062, 5063, 150}, {5050, 5051, 433},
    {5068, 5069, 433}, {5072, 5073, 132}, {5066, 5067, 497}, {5076, 5077, 497}, {5078, 5079, 192}};

// Red sits in the low byte here, so 0x0000FF is pure red. The brush colour is packed the other way
// round, with blue lowest, and must not go through this helper.
QColor Vcl(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

void Colour(QWidget* w, QPalette::ColorRole role, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

// Mode button pictures: 0 page, 1 layers, 2 brush, 3 paper, 4 shapes, 5 filters, 6 photo, 7 text.
QIcon ModeGlyph(int glyph) {
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    switch (glyph) {
        case 0:
            p.setBrush(Qt::white);
            p.drawRect(8, 3, 16, 26);
            break;
        case 1:
            p.setBrush(QColor(200, 200, 240));
            // The sheets land at (5,18), (8,12) and (11,6), each drawn over the one before, which
            // gives a stack rising to the right.
            for (int i = 0; i < 3; ++i) p.drawRect(5 + 3 * i, 18 - 6 * i, 18, 10);
            break;
        case 2:
            p.drawLine(6, 26, 22, 8);
            p.setBrush(QColor(30, 30, 30));
            p.drawEllipse(QPointF(24, 6), 3, 3);
            break;
        case 3:
            p.setBrush(QColor(230, 215, 180));
            p.drawRect(4, 4, 24, 24);
            // The remainder scatters the grain: the dots fall at (13,8), (14,14), (10,20) and
            // (11,26).
            for (int y = 8; y < 28; y += 6) p.drawPoint(10 + y % 5, y);
            break;
        case 4:
            p.setBrush(QColor(80, 140, 220));
            p.drawEllipse(4, 4, 14, 14);
            p.setBrush(QColor(220, 120, 60));
            p.drawRect(14, 14, 14, 14);
            break;
        case 5: {
            QLinearGradient g(0, 0, 32, 32);
            g.setColorAt(0, QColor(240, 200, 40));
            g.setColorAt(1, QColor(200, 40, 120));
            p.setBrush(g);
            p.drawEllipse(4, 4, 24, 24);
            break;
        }
        case 6:
            p.setBrush(QColor(90, 90, 90));
            p.drawRoundedRect(3, 9, 26, 18, 3, 3);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(16, 18), 6, 6);
            break;
        default: {
            QFont f("Arial");
            f.setPixelSize(24);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, "T");
            break;
        }
    }
    // The painter is closed first, so the image is finished and no longer a paint target when it
    // is converted.
    p.end();
    return QIcon(QPixmap::fromImage(img));
}

}  // namespace

TSectionTitle::TSectionTitle(QWidget* parent) : QLabel(parent) {}

// A click counts on release: left button, pointer still over the title, and a TframeRight as
// direct parent. Pressing and dragging off the title cancels it.
void TSectionTitle::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (clickable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        parentWidget()) {
        if (auto* frame = dynamic_cast<TframeRight*>(parentWidget())) frame->stTitleLabelClick(this);
    }
}

// ---- construction ---------------------------------------------------------------------------

TframeRight::TframeRight(QWidget* parent) : QWidget(parent) {
    // The panel is not visible yet, so Qt holds the resize event back until it is shown.
    // FrameResize reaches imgBrush, which does not exist at this point.
    resize(321, 941);
    // Without tracking, moves with no button pressed would not reach mouseMoveEvent, and the hint
    // line would keep its last text over empty panel space.
    setMouseTracking(true);
    lblCoordinate = new QLabel("0.00 : 0.00", this);
    lblCoordinate->resize(225, 13);
    lblCoordinate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblUnita = new QLabel(this);
    lblUnita->resize(89, 13);
    lblComment = new QLabel(this);
    QFont commentFont("Arial");
    commentFont.setPixelSize(13);
    lblComment->setFont(commentFont);
    lblComment->setAlignment(Qt::AlignCenter);
    lblComment->setWordWrap(true);
    lblComment->setAutoFillBackground(true);
    Colour(lblComment, QPalette::WindowText, Qt::white);

    toolbarBrush = new QWidget(this);
    // ModeButton uses both the strip and this group, so they come first. The order of the calls
    // below fixes each button's place from left to right.
    toolbarBrushGroup = new QButtonGroup(this);
    toolbarBrushGroup->setExclusive(true);
    toolbutGestPage = ModeButton(5000, 0);
    toolbutLayer = ModeButton(5005, 1);
    toolbutDraw = ModeButton(5001, 2);
    toolbutMotivi = ModeButton(5002, 3);
    toolbutForme = ModeButton(5007, 4);
    toolbutFiltri = ModeButton(5003, 5);
    toolbutPhoto = ModeButton(5006, 6);
    toolbutText = ModeButton(5004, 7);
    toolbarBrush->setGeometry(2, 62, 8 * 39, 39);

    gbHelp = new QGroupBox(this);
    gbHelp->setObjectName("gbHelp");
    lblHelp = new QLabel(gbHelp);
    QFont helpFont("Arial");
    helpFont.setPixelSize(11);
    lblHelp->setFont(helpFont);
    lblHelp->setWordWrap(true);
    lblHelp->setAutoFillBackground(true);
    Colour(lblHelp, QPalette::Window, Vcl(0xC0DCC0));  // clMoneyGreen
    lblHelp->setGeometry(6, 18, 304, 120);
    gbHelp->resize(316, 146);
    gbHelp->hide();

    // 1-3: section constants, the labels at the top.
    panelWidth = 318;
    titleHeight = 23;
    collapsedHeight = 12;
    sectionsBottom = 0;
    lblCoordinate->move(2, 0);
    // The unit label starts at 318 - 89 - 2 = 227, exactly where the coordinate label (x 2, width
    // 225) ends.
    lblUnita->move(318 - lblUnita->width() - 2, 0);
    Colour(lblCoordinate, QPalette::Window, Vcl(0xC0C0C0));
    Colour(lblUnita, QPalette::Window, Vcl(0xC0C0C0));
    // The hint line covers y 13 to 61, the mode buttons start at 62 and end at 101, and the
    // sections start at kTop, 104. A change to one of these heights has to be carried through the
    // others.
    lblComment->setGeometry(2, lblCoordinate->height(), 316, 48);
    Colour(lblComment, QPalette::Window, Vcl(0x999999));

    // 5: the section table.
    TSectionTitle** titles[kSections] = {&stModify, &stDisegna, &stFiltri, &stDividiFoglio, &stFoglioUtility,
                                         &stGestLayer, &stPaper, &stGradient, &stScontorno, &stBalloon,
                                         &stTesto, &stPhoto, &stRetini, &stForme, &stGuides};
    QGroupBox** boxes[kSections] = {&gbModify, &gbDisegna, &gbFiltri, &gbDividiFoglio, &gbFoglioUtility,
                                    &gbGestLayer, &gbPaper, &gbGradient, &gbScontorno, &gbBalloon,
                                    &gbTesto, &gbPhoto, &gbRetini, &gbForme, &gbGuides};
    static constexpr const char* kTitleNames[kSections] = {
        "stModify", "stDisegna", "stFiltri",  "stDividiFoglio", "stFoglioUtility", "stGestLayer", "stPaper", "stGradient",
        "stScontorno", "stBalloon", "stTesto", "stPhoto", "stRetini", "stForme", "stGuides"};
    QFont titleFont("Arial");
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    for (int i = 0; i < kSections; ++i) {
        auto* title = new TSectionTitle(this);
        title->resize(302, 25);
        title->setFrameStyle(QFrame::Box | QFrame::Plain);
        title->setFont(titleFont);
        title->setAlignment(Qt::AlignCenter);
        title->setAutoFillBackground(true);
        Colour(title, QPalette::Window, Vcl(0x808080));
        title->installEventFilter(this);
        auto* box = new QGroupBox(this);
        box->setMouseTracking(true);
        // The filter clears the hint line when the pointer is over the box. Tracking is on because
        // coming back from a child control to its box sends moves but no new enter event.
        box->installEventFilter(this);
        *titles[i] = title;
        *boxes[i] = box;
        title->setObjectName(kTitleNames[i]);
        // Only the first kSections of the 25 entries are filled. The rest keep null pointers, so
        // loops that touch title or box must stop at sectionCount.
        sections[static_cast<size_t>(i)] = {title, box, 0, kSectionRows[i].height};
        box->resize(316, kSectionRows[i].height);
    }
    // A release on this title never reaches stTitleLabelClick, so the current tool stays. Mode 4
    // shows this section alone and opens it itself.
    stFiltri->clickable = false;
    sectionCount = kSections;

    // The brush strip and preview of the drawing section.
    imgTools = new QLabel(gbDisegna);
    imgTools->setGeometry(6, 16, 306, 40);
    imgBrush = new QLabel(gbDisegna);
    imgBrush->setGeometry(6, 60, 306, 32);
    // 4: the brush preview in its canvas colour.
    QImage brush(imgBrush->size(), QImage::Format_RGB32);
    brush.fill(Qt::white);
    imgBrush->setPixmap(QPixmap::fromImage(brush));
    BuildDrawingSection();

    // 6: first placement.
    int y = kTop;
    // The boxes still have their full height here, so the first title is at 104, its box at 119
    // and the next title at 119 + 60 + 2 = 181. LayoutSections recomputes the positions of the
    // sections it shows.
    for (int i = 0; i < sectionCount; ++i) {
        Section& s = sections[static_cast<size_t>(i)];
        s.title->move(s.title->x(), y);
        s.title->tag = i;
        y += titleHeight - 8;
        s.box->move(s.box->x(), y);
        y += s.box->height() + 2;
    }
    // 7: every section hidden.
    SetToolMode(0);
    // 8, 9: the brush strip pictures (the main window loads them), the chosen brush.
    selectedBrush = 0;
    brushColour = 0xFF000000u;

    for (QWidget* w : {static_cast<QWidget*>(lblCoordinate), static_cast<QWidget*>(lblUnita),
                       static_cast<QWidget*>(lblComment), static_cast<QWidget*>(imgTools),
                       static_cast<QWidget*>(imgBrush)})
        w->installEventFilter(this);
    // The filter and photo sections' contents.
    BuildFilterSections();
    BuildModifySection();
    BuildObjectSections();
    BuildPaperSections();
    BuildLayerSections();
    BuildTextSection();
    BuildBalloonSection();
}

TframeRight::~TframeRight() = default;

// The number of buttons already in the group becomes the new button's column, its group id and its
// slot in modeHints_. That array has eight slots and the index is not checked, so at most eight
// calls are allowed.
QToolButton* TframeRight::ModeButton(int hintId, int glyph) {
    static constexpr const char* kModeNames[8] = {"toolbutGestPage", "toolbutDraw", "toolbutMotivi", "toolbutFiltri",
                                                  "toolbutText",     "toolbutLayer", "toolbutPhoto", "toolbutForme"};
    auto* b = new QToolButton(toolbarBrush);
    // Names are ordered by hint id, not by position: the second button has hint 5005 and so takes
    // entry 5, "toolbutLayer".
    if (hintId >= 5000 && hintId < 5008) b->setObjectName(kModeNames[hintId - 5000]);
    const int index = static_cast<int>(toolbarBrushGroup->buttons().size());
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setIcon(ModeGlyph(glyph));
    b->setIconSize(QSize(32, 32));
    b->setGeometry(index * 39, 0, 39, 39);
    b->installEventFilter(this);
    toolbarBrushGroup->addButton(b, index);
    modeHints_[static_cast<size_t>(index)] = hintId;
    // The clicked signal comes from the user and not from setChecked, so code can change the
    // checked button without running the handler. The group has already updated its checked button
    // when the signal arrives.
    connect(b, &QToolButton::clicked, this, [this, b] { toolbarBrushClick(b); });
    return b;
}

void TframeRight::ApplyLanguage(const CLanguage& language) {
    auto text = [&language](int id) { return QString::fromUtf8(language.GetString(id)); };
    // The group returns its buttons in the order they were added, which is the order of
    // modeHints_.
    const auto buttons = toolbarBrushGroup->buttons();
    for (int i = 0; i < buttons.size() && i < static_cast<int>(modeHints_.size()); ++i)
        buttons[i]->setToolTip(text(modeHints_[static_cast<size_t>(i)]));
    for (int i = 0; i < kSections; ++i) {
        sections[static_cast<size_t>(i)].title->setText(text(kSectionRows[i].titleText));
        sections[static_cast<size_t>(i)].title->setToolTip(text(kSectionRows[i].titleHint));
    }
    gbHelp->setTitle(text(10600));
    // Kept as UTF-8 strings because the size captions are put together later, when the sizes are
    // known.
    modifyWidthPrefix = language.GetString(5312);
    modifyHeightPrefix = language.GetString(5313);
    // An empty label means the box was opened without text, and it stays that way. ShowHelpBox
    // takes its strings from the engine's catalogue, not from the argument of this method.
    if (gbHelp->isVisible() && !lblHelp->text().isEmpty()) ShowHelpBox(1, 0);
}

// ---- sections and modes ------------------------------------------------------------------------

void TframeRight::LayoutSections(int expanded) {
    // Stacks the shown sections from kTop down and collapses all but `expanded`. An index of -1,
    // or of a hidden section, leaves everything collapsed. With sections 0, 4 and 14 shown and 0
    // expanded, the titles land at 104, 181 and 210, and the bottom is 239.
    int y = kTop;
    for (int i = 0; i < sectionCount; ++i) {
        Section& s = sections[static_cast<size_t>(i)];
        if (s.shown == 1) {
            s.title->setGeometry(2, y, 316, 23);
            s.title->raise();
            s.title->show();
            // The box starts 15 pixels down, 8 pixels behind the 23-pixel title. That is why the
            // title is raised and the box lowered; a collapsed box of 12 pixels shows only its
            // last 4 below the title.
            y += titleHeight - 8;
            s.box->setGeometry(2, y, 316, collapsedHeight);
            s.box->lower();
            s.box->show();
            if (i == expanded) s.box->resize(316, s.height);
            y += s.box->height() + 2;
        } else {
            s.title->hide();
            s.box->hide();
        }
    }
    // The first free y under the stack. ShowHelpBox places the help box here, and an already
    // visible one moves along with the sections.
    sectionsBottom = y;
    if (gbHelp->isVisible()) gbHelp->move(gbHelp->x(), y);
}

int TframeRight::CurrentKind() const {
    // Without an engine or a layer the result is -1, which matches none of the kinds tested, so
    // callers fall into their default branch.
    const s_MireloLayer* layer = g_Engine ? g_Engine->GetCurrentLayer() : nullptr;
    return layer ? layer->kind : -1;
}

void TframeRight::SetToolMode(int mode) {
    struct ModeRow {
        std::array<int, 3> shown;  // -1: none
    };
    // Indexed by mode, with the section indexes of kSectionRows. Modes 6 and 7 show the same three
    // sections and differ only in which one opens.
    static constexpr ModeRow kModes[10] = {
        {{-1, -1, -1}}, {{1, -1, -1}}, {{0, 4, 14}}, {{6, 7, 12}}, {{2, -1, -1}},
        {{9, 10, -1}},  {{0, 5, 8}},   {{0, 5, 8}},  {{11, -1, -1}}, {{13, -1, -1}}};
    // An unknown mode keeps the sections that are shown and only opens section 0, if it is among
    // them.
    if (mode < 0 || mode > 9) {
        LayoutSections(0);
        return;
    }
    SetModifyIcons(mode == 6 || mode == 7);
    for (Section& s : sections) s.shown = 0;
    for (int i : kModes[mode].shown)
        if (i >= 0) sections[static_cast<size_t>(i)].shown = 1;
    if (sections[6].shown) ReadPaperSection();  // the paper section shows the project's paper
    // The layer's kind picks the section to open where a mode has several: in mode 2, kind 4 or 5
    // opens section 4 and anything else opens 0. The chosen index must be in the mode's row above,
    // or nothing opens.
    const int kind = CurrentKind();
    int expanded = -1;
    switch (mode) {
        case 1: expanded = 1; break;
        case 2: expanded = kind == 4 || kind == 5 ? 4 : 0; break;
        case 3: expanded = kind == 2 ? 12 : 6; break;
        case 4: expanded = 2; break;
        case 5: expanded = kind == 6 ? 9 : 10; break;  // a balloon opens its own section, else the text
        case 6: expanded = 5; break;
        case 7: expanded = 0; break;
        case 8: expanded = 11; break;
        case 9: expanded = 13; break;
        default: break;
    }
    LayoutSections(expanded);
}

void TframeRight::ShowHelpBox(int show, int noText) {
    // isHidden looks at the box's own flag, unlike isVisible, which is also false while the panel
    // itself is not on screen. A box switched on before the panel is shown can therefore still be
    // switched off.
    if (gbHelp->isHidden() && show == 0) return;
    if (show == 1) gbHelp->setGeometry(2, sectionsBottom, 316, gbHelp->height());
    QString text;
    if (noText == 0 && g_Engine) {
        const CLanguage& lang = *g_Engine->GetLanguage();
        text = QString::fromUtf8(lang.GetString(10601));
        // Six strings, 10601 to 10606, one per line. With noText set or no engine the label is
        // emptied, which ApplyLanguage relies on later.
        for (int id = 10602; id <= 10606; ++id) text += "\r\n" + QString::fromUtf8(lang.GetString(id));
    }
    lblHelp->setText(text);
    gbHelp->setVisible(show == 1);
}

void TframeRight::RestoreToolImage(int keep) {
    // Any other value puts back the plain strip, dropping a highlighted brush. Until the pictures
    // are loaded, this empties the label.
    if (keep == 1) return;
    imgTools->setPixmap(toolPictures[0].isNull() ? QPixmap() : QPixmap::fromImage(toolPictures[0]));
}

MainHost* TframeRight::Host() const { return HostOf(this); }

// ---- handlers -------------------------------------------------------------------------------------

void TframeRight::toolbarBrushClick(QObject* /*sender*/) {
    MainHost* const host = Host();
    if (!host) return;
    // SetToolMode reads the current layer and, in mode 3, the project's paper, so the project is
    // ensured before any mode is chosen.
    host->EnsureProject();
    host->toolbutClick(1);
    // The sender is ignored; the group decides. With no button checked, the mode stays as it is.
    QAbstractButton* down = toolbarBrushGroup->checkedButton();
    if (down == toolbutGestPage) SetToolMode(2);
    else if (down == toolbutDraw) SetToolMode(1);
    else if (down == toolbutMotivi) SetToolMode(3);
    else if (down == toolbutFiltri) SetToolMode(4);
    else if (down == toolbutPhoto) SetToolMode(8);
    else if (down == toolbutForme) SetToolMode(9);
    else if (down == toolbutText) {
        host->SetTool(0);
        SetToolMode(5);
    } else if (down == toolbutLayer) {
        SetToolMode(6);
    }
}

void TframeRight::stTitleLabelClick(QObject* sender) {
    MainHost* const host = Host();
    auto* title = dynamic_cast<TSectionTitle*>(sender);
    if (!title || !host) return;
    // The repaint is requested while the old tool is still set, and is skipped when no tool was
    // active.
    if (host->GetTool() != 0) host->PaintView(0);
    host->SetTool(0);
    const int kind = CurrentKind();
    if (title == stModify) LayoutSections(0);
    else if (title == stDividiFoglio) LayoutSections(3);
    else if (title == stScontorno) LayoutSections(8);
    else if (title == stPaper) LayoutSections(6);
    else if (title == stGradient) LayoutSections(7);
    else if (title == stRetini) LayoutSections(12);
    else if (title == stGestLayer) LayoutSections(5);
    else if (title == stFoglioUtility) {
        LayoutSections(4);
        toolbarFoglioUtilityClick(nullptr);
    } else if (title == stBalloon) {
        if (kind == 6) {
            // The layer is read into the controls before ApplyBalloon runs, so that it works with
            // this layer's values and not with those left from another one. For other kinds the
            // section just opens.
            ReadBalloonLayer();
            host->SetTool(707);
            ApplyBalloon();
        }
        LayoutSections(9);
    } else if (title == stTesto) {
        if (kind == 6) {
            ReadTextLayer();
            host->SetTool(704);
            host->PaintView(0);
        }
        LayoutSections(10);
    } else if (title == stGuides) {
        // The fields are filled before the section opens, so it does not appear with old values.
        OpenGuidesSection();
        LayoutSections(14);
    }
}

void TframeRight::lblCommentMouseMove(QObject* sender) {
    auto* w = qobject_cast<QWidget*>(sender);
    // A widget without a tooltip blanks the line, so the previous hint does not linger.
    if (w) lblComment->setText(w->toolTip());
}

void TframeRight::FrameMouseMove() { lblComment->clear(); }

void TframeRight::FrameResize() {
    // The colour the user chose stays; the engine gets it again.
    if (g_Engine) SetBrushColor(static_cast<int>(brushColour));
}

void TframeRight::SetBrushColor(int colour) {
    MainHost* const host = Host();
    brushColour = static_cast<uint32_t>(colour);
    QImage brush(imgBrush->size(), QImage::Format_RGB32);
    // The preview is painted before the host check, so it follows the colour even without a main
    // window. Alpha has no effect on it: 0xFFFF8000 shows as red 255, green 128, blue 0.
    brush.fill(QColor((brushColour >> 16) & 0xFF, (brushColour >> 8) & 0xFF, brushColour & 0xFF));
    imgBrush->setPixmap(QPixmap::fromImage(brush));
    if (!host) return;
    int index = brushIndex;
    // Shifting the bytes out one by one fixes the order as blue, green, red, alpha on any
    // processor; 0xFFFF8000 gives 00 80 FF FF.
    uint8_t bytes[4] = {static_cast<uint8_t>(brushColour & 0xFF), static_cast<uint8_t>((brushColour >> 8) & 0xFF),
                        static_cast<uint8_t>((brushColour >> 16) & 0xFF),
                        static_cast<uint8_t>((brushColour >> 24) & 0xFF)};
    // Both arguments point to locals, so they are valid only until this method returns.
    host->Send(0x60004, "commandSetBrushColor", &index, bytes);
}

void TframeRight::SetBrushFromImage(int fromImage) {
    MainHost* const host = Host();
    // An unchanged value returns here and leaves the current tool alone; only a real change resets
    // it to 0. The comparison is on the low byte.
    if (static_cast<uint8_t>(fromImage) == brushFromImage) return;
    brushFromImage = static_cast<uint8_t>(fromImage);
    if (host) host->SetTool(0);
}

// One filter drives the hint line for all watched widgets: group boxes clear it, anything else
// shows its tooltip. The event is only observed and goes on to the base class, so the widget still
// gets its own handling.
bool TframeRight::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    if (t == QEvent::Enter || t == QEvent::MouseMove) {
        if (qobject_cast<QGroupBox*>(watched)) FrameMouseMove();
        else lblCommentMouseMove(watched);
    }
    return QWidget::eventFilter(watched, event);
}

void TframeRight::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FrameResize();
}

void TframeRight::mouseMoveEvent(QMouseEvent* event) {
    FrameMouseMove();
    QWidget::mouseMoveEvent(event);
}
