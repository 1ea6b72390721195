/*
 * Lays out and paints a grid of rows in an off-screen image, then copies that image to the widget.
 * Size changes go through SetSize, which rebuilds the row and cell rectangles and the image that
 * drawing relies on. Each paint settles the background colour first, bakes it into fresh stroke
 * images, then draws grid lines, strokes and labels in that order. A press on a label records its
 * row and may open the drop-down there; the item picked is written into that row's first cell. A
 * static flag shared by the instances keeps paints from nesting.
 */
#include "controls/Mycolorlayer.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using packuibars::Ltrb;

namespace {

// The clamp comes before the cast because converting an out-of-range real to int is undefined.
// Within range the fraction is dropped, so 2.9 gives 2.
int Trunc(long double v) { return static_cast<int>(std::clamp(v, -1.0e9L, 1.0e9L)); }

// Clears the painting flag however the paint ends.
struct PaintGuard {
    bool& flag;
    explicit PaintGuard(bool& f) : flag(f) { flag = true; }
    ~PaintGuard() { flag = false; }
};

}  // namespace

bool TMyColorLayer::s_painting = false;

TMyColorLayer::TMyColorLayer(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    resize(width_, height_);
    combo_ = CreateComboChild(this);
    for (int i = 0; i < columns_; ++i)
        for (int j = 0; j < rows_; ++j) cells_[static_cast<size_t>(i)][static_cast<size_t>(j)].color = 0x00FFFF;
    // Called directly because Qt holds back the resize event of a widget that is not shown yet,
    // and the rectangles must be valid before then.
    SetSize();
    // RGB32 matches the QRgb rows that CreateAllPennellate copies. If the image does not load,
    // template_ stays null and the strokes come out as plain background.
    template_ = QImage(QStringLiteral(":/packUiBars/PENNELLATA")).convertToFormat(QImage::Format_RGB32);
    CreateAllPennellate();
}

TMyColorLayer::~TMyColorLayer() = default;

// ---- property scheme -------------------------------------------------------

void TMyColorLayer::SetIProperty(int id, int value) {
    // Negative sizes become 0; SetSize then makes no image and painting draws nothing.
    if (id == idWidth) width_ = std::max(0, value);
    else if (id == idHeight) height_ = std::max(0, value);
    SetSize();
    update();
}

// The stored colour shows only while parentColor_ is false; otherwise Compose takes the parent's
// colour.
void TMyColorLayer::SetCProperty(int id, TColor value) {
    if (id == idColor) color_ = value;
    update();
}

void TMyColorLayer::SetDProperty(int, double) { update(); }

void TMyColorLayer::SetBProperty(int, bool) { update(); }

void TMyColorLayer::SetASProperty(int, const QString&) { update(); }

double TMyColorLayer::GetDProperty(int) {
    update();
    return 0;
}

void TMyColorLayer::SetParentColor(bool on) {
    parentColor_ = on;
    update();
}

// ---- layout ----------------------------------------------------------------

void TMyColorLayer::SetSize() {
    const float h = static_cast<float>(height_) / static_cast<float>(rows_);
    // The cells are packed against the right edge and the labels get what is left. With width 320,
    // gap 4 and 8 columns of 16, x0 is 320 - 4 - 160 = 156; a width of 164 or less leaves no label
    // area.
    const int x0 = width_ - gap_ - (gap_ + cellWidth_) * columns_;
    for (int j = 0; j < rows_; ++j) {
        const int top = Trunc(static_cast<long double>(j) * h);
        rowRects_[static_cast<size_t>(j)] = Ltrb(0, top, x0, Trunc(top + static_cast<long double>(h) - 1));
        // Centres the cell in its row: with row height 30 and cell height 16, row 1 starts its
        // cells at 7 + 30 = 37.
        const int cellTop = Trunc((static_cast<long double>(h) - cellHeight_) * 0.5 + static_cast<long double>(j) * h);
        for (int i = 0; i < columns_; ++i) {
            const int left = x0 + i * (cellWidth_ + gap_);
            // The flat index is column * 10 + row, the same formula CellRect reads with, so column
            // 2, row 3 is entry 23. Change both together.
            cellRects_[static_cast<size_t>(i * 10 + j)] = Ltrb(left, cellTop, left + cellWidth_, cellTop + cellHeight_);
        }
    }
    offScreen_ = width_ > 0 && height_ > 0 ? QImage(width_, height_, QImage::Format_RGB32) : QImage();
    // A visible widget answers with resizeEvent, which calls SetSize again; by then the sizes
    // agree and the exchange ends.
    if (size() != QSize(width_, height_)) resize(width_, height_);
}

// The new size must be copied into the fields first, or SetSize would resize the widget back to
// the old values.
void TMyColorLayer::resizeEvent(QResizeEvent*) {
    width_ = width();
    height_ = height();
    SetSize();
    update();
}

// ---- strokes ---------------------------------------------------------------

std::uint32_t TMyColorLayer::ColorToRGBQUAD(TColor c) {
    // Swaps the red and blue bytes and leaves green in place: 0x00FFFF becomes 0xFFFF00, which is
    // yellow in both layouts.
    return (c & 0xFFu) << 16 | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// Works in place and destroys the red-channel mask it reads, so it needs a fresh template copy
// each time. On a second pass the black outline, now red 0, would be taken for background.
void TMyColorLayer::ColorPennellate(QImage& bitmap, TColor color, TColor background) {
    if (bitmap.isNull()) return;
    if (bitmap.format() != QImage::Format_RGB32) bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
    const QRgb body = 0xFF000000u | ColorToRGBQUAD(color);
    const QRgb outline = 0xFF000000u | ColorToRGBQUAD(packuibars::clBlack);
    const QRgb back = 0xFF000000u | ColorToRGBQUAD(background);
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x) {
            const int red = qRed(row[x]);
            row[x] = red == 0 ? back : red == 255 ? body : outline;
        }
    }
}

// Rebuilds each stroke from the template with the current strokeBackground_. A template larger
// than the cell is cropped to its top left part, and a smaller one leaves a margin in the
// background colour.
void TMyColorLayer::CreateAllPennellate() {
    for (int i = 0; i < columns_; ++i) {
        for (int j = 0; j < rows_; ++j) {
            s_MyColorLayerData& cell = cells_[static_cast<size_t>(i)][static_cast<size_t>(j)];
            cell.stroke = QImage(cellWidth_, cellHeight_, QImage::Format_RGB32);
            cell.stroke.fill(Qt::black);  // red 0: background where the template does not reach
            if (!template_.isNull()) {
                const int w = std::min(cellWidth_, template_.width()), h = std::min(cellHeight_, template_.height());
                for (int y = 0; y < h; ++y)
                    std::copy_n(reinterpret_cast<const QRgb*>(template_.constScanLine(y)), w,
                                reinterpret_cast<QRgb*>(cell.stroke.scanLine(y)));
            }
            ColorPennellate(cell.stroke, cell.color, strokeBackground_);
        }
    }
}

// ---- painting --------------------------------------------------------------

QColor TMyColorLayer::GetParentColor() const {
    if (const QWidget* p = parentWidget()) return p->palette().color(p->backgroundRole());
    return palette().color(QPalette::Window);
}

TColor TMyColorLayer::ResolvedColor(TColor c) const {
    const QColor q = packuibars::ToQColor(c, palette());
    return static_cast<TColor>(q.red()) | static_cast<TColor>(q.green()) << 8 | static_cast<TColor>(q.blue()) << 16;
}

void TMyColorLayer::paintEvent(QPaintEvent*) {
    // A paint that begins while another grid is still painting returns without drawing. This test
    // must precede the guard, whose destructor would otherwise clear the outer paint's flag.
    if (s_painting) return;
    const PaintGuard guard(s_painting);
    Compose();
    if (offScreen_.isNull()) return;
    QPainter screen(this);
    screen.drawImage(0, 0, offScreen_);
}

void TMyColorLayer::Compose() {
    // Catches an image that no longer matches the fields; if it is still null afterwards, the size
    // is empty and there is nothing to compose.
    if (offScreen_.isNull() || offScreen_.size() != QSize(width_, height_)) SetSize();
    if (offScreen_.isNull()) return;
    const QColor back = parentColor_ ? GetParentColor() : packuibars::ToQColor(color_, palette());
    offScreen_.fill(back);
    // Packed with red in the low byte, as ColorPennellate expects. It has to be set before
    // CreateAllPennellate, or the strokes would carry the previous background.
    strokeBackground_ = static_cast<TColor>(back.red()) | static_cast<TColor>(back.green()) << 8 |
                        static_cast<TColor>(back.blue()) << 16;
    CreateAllPennellate();
    QPainter p(&offScreen_);
    p.setFont(font());
    DrawGrid(p);
    DrawPalette(p);
    DrawCombo(p);
    DrawTextA(p);
}

// Draws a line at the top of each row, a closing line at the bottom, and verticals at both edges
// and at x0, where the labels end.
void TMyColorLayer::DrawGrid(QPainter& p) const {
    const QColor pen = packuibars::ToQColor(gridColor_, palette());
    const int x0 = width_ - gap_ - (gap_ + cellWidth_) * columns_;
    for (int j = 0; j < rows_; ++j) packuibars::FillBox(p, QRect(0, rowRects_[static_cast<size_t>(j)].y(), width_, 1), pen);
    packuibars::FillBox(p, QRect(0, height_ - 1, width_, 1), pen);
    for (int x : {x0, 0, width_ - 1}) packuibars::FillBox(p, QRect(x, 0, 1, height_), pen);
}

void TMyColorLayer::DrawPalette(QPainter& p) const {
    for (int i = 0; i < columns_; ++i) {
        for (int j = 0; j < rows_; ++j) {
            const QRect& r = CellRect(i, j);
            // The extra gap_ moves the stroke off the line at x0: with x0 at 156 the first column
            // is drawn from 160 and the eighth ends at 316, 4 pixels short of a 320 wide edge.
            p.drawImage(gap_ + r.x(), r.y(), cells_[static_cast<size_t>(i)][static_cast<size_t>(j)].stroke);
        }
    }
}

void TMyColorLayer::DrawCombo(QPainter&) const {}

void TMyColorLayer::DrawTextA(QPainter& p) const {
    p.save();
    p.setPen(palette().color(QPalette::WindowText));
    const int textHeight = p.fontMetrics().height();
    for (int j = 0; j < rows_; ++j) {
        const QRect& r = RowRect(j);
        const QString& text = cells_[0][static_cast<size_t>(j)].text;
        if (text.isEmpty() || r.width() <= 0 || r.height() <= 0) continue;
        // Cuts long labels off at the end of the label area so they do not run over the strokes;
        // the final restore removes the clip.
        p.setClipRect(r);
        packuibars::TextOut(p, r.x() + gap_, r.y() + (r.height() - textHeight) / 2, text);
    }
    p.restore();
}

// ---- drop-down -------------------------------------------------------------

QComboBox* TMyColorLayer::CreateComboChild(QWidget* owner) {
    auto* combo = new QComboBox(owner);
    combo->setObjectName(QStringLiteral("Combo"));
    combo->setProperty("Tag", 0);
    combo->setFrame(false);
    combo->setEditable(false);
    combo->hide();
    // activated is emitted for a user's choice only, so the setCurrentIndex call in
    // mousePressEvent does not write a label.
    connect(combo, &QComboBox::activated, this, [this](int) { ComboCloseUp(); });
    return combo;
}

void TMyColorLayer::ComboCloseUp() {
    // Without a current item, or with a selected row outside the grid, the labels stay unchanged.
    if (combo_->currentIndex() < 0 || selectedRow_ < 0 || selectedRow_ >= rows_) return;
    cells_[0][static_cast<size_t>(selectedRow_)].text = combo_->currentText();
}

// ---- mouse, keys and focus -------------------------------------------------

void TMyColorLayer::mousePressEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    for (int j = 0; j < rows_; ++j) {
        const QRect& r = RowRect(j);
        // Row rectangles stop at x0, so a press on the colour cells leaves selectedRow_ alone but
        // is still signalled below.
        if (!r.isValid() || !r.contains(pt)) continue;
        selectedRow_ = j;
        if (combo_->count() == 0) {
            // Nothing to choose from: the list closes at once.
            combo_->hide();
            continue;
        }
        const int comboHeight = combo_->sizeHint().height();
        combo_->setGeometry(r.x(), r.y() + (r.height() - comboHeight) / 2, r.width(), comboHeight);
        // findText gives -1 for a label that is not in the list, and the box then opens with no
        // current item.
        combo_->setCurrentIndex(combo_->findText(cells_[0][static_cast<size_t>(j)].text));
        combo_->show();
        combo_->showPopup();
    }
    emit mousePressed(event->button(), event->modifiers(), pt.x(), pt.y());
}

void TMyColorLayer::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking is on, so this also runs with no button held: moving over the grid is enough
    // to put the drop-down away.
    if (combo_->isVisible()) combo_->hide();
    const QPoint pt = event->position().toPoint();
    emit mouseMoved(event->modifiers(), pt.x(), pt.y());
}

void TMyColorLayer::mouseReleaseEvent(QMouseEvent* event) {
    combo_->hide();
    const QPoint pt = event->position().toPoint();
    emit mouseReleased(event->button(), event->modifiers(), pt.x(), pt.y());
}

// No key is consumed: every press goes on to the parent.
void TMyColorLayer::keyPressEvent(QKeyEvent* event) { event->ignore(); }

void TMyColorLayer::focusInEvent(QFocusEvent*) { update(); }

void TMyColorLayer::focusOutEvent(QFocusEvent*) { update(); }

void TMyColorLayer::showEvent(QShowEvent*) { update(); }
