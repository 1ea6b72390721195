#pragma once
// TMyColorLayer: a grid of rows, each with a text label on the left and colour
// cells on the right. Every cell shows a brush stroke in its colour, made from
// the stroke template "PENNELLATA" (red channel: 0 background, 255 body, any
// other value outline). A press on a label opens the drop-down "Combo" over it;
// the item chosen becomes the row's label.
#include <array>
#include <cstdint>

#include <QComboBox>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include "controls/ControlCommon.h"

class QPainter;

class TMyColorLayer : public QWidget {
    Q_OBJECT

public:
    enum PropertyId { idWidth = 0, idHeight = 1, idColor = 20 };
    static constexpr int kMaxCells = 10;

    // One cell; only the cell of column 0 of a row carries the row's label.
    struct s_MyColorLayerData {
        QImage stroke;  // the stroke sample in the cell's colour, cell width x cell height
        TColor color = 0;
        QString text;
    };

    explicit TMyColorLayer(QWidget* parent = nullptr);
    ~TMyColorLayer() override;

    // The property scheme: Width (0) and Height (1) resize the grid; Color (20)
    // is stored; the rest only repaint.
    void SetIProperty(int id, int value);
    void SetCProperty(int id, TColor value);
    void SetDProperty(int id, double value);
    void SetBProperty(int id, bool value);
    void SetASProperty(int id, const QString& value);
    double GetDProperty(int id);

    int Width() const { return width_; }
    int Height() const { return height_; }
    TColor Color() const { return color_; }
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool on);
    int CellWidth() const { return cellWidth_; }
    int CellHeight() const { return cellHeight_; }
    int Gap() const { return gap_; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int SelectedRow() const { return selectedRow_; }
    TColor GridColor() const { return gridColor_; }
    TColor StrokeBackground() const { return strokeBackground_; }
    const QRect& RowRect(int row) const { return rowRects_.at(static_cast<size_t>(row)); }
    const QRect& CellRect(int column, int row) const { return cellRects_.at(static_cast<size_t>(column * 10 + row)); }
    const s_MyColorLayerData& Cell(int column, int row) const {
        return cells_.at(static_cast<size_t>(column)).at(static_cast<size_t>(row));
    }
    const QImage& StrokeTemplate() const { return template_; }
    const QImage& OffScreen() const { return offScreen_; }
    QComboBox* Combo() const { return combo_; }

    // Recomputes the rectangles and the off-screen bitmap from Width and Height.
    void SetSize();
    QComboBox* CreateComboChild(QWidget* owner);
    // Close-up of the drop-down: the chosen item becomes the selected row's label.
    void ComboCloseUp();
    // The colour as a 32-bit pixel value, blue in the low byte.
    static std::uint32_t ColorToRGBQUAD(TColor c);
    // Recolours a stroke bitmap by its red bytes: 0 the background, 255 the
    // colour, anything else black.
    static void ColorPennellate(QImage& bitmap, TColor color, TColor background);
    void CreateAllPennellate();
    QColor GetParentColor() const;

    void DrawGrid(QPainter& p) const;
    void DrawPalette(QPainter& p) const;
    void DrawCombo(QPainter& p) const;
    void DrawTextA(QPainter& p) const;

signals:
    void clicked();  // kept for the forms; never emitted
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void mouseMoved(Qt::KeyboardModifiers shift, int x, int y);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Compose();
    TColor ResolvedColor(TColor c) const;

    // One paint at a time across every grid.
    static bool s_painting;

    QImage offScreen_;
    QImage template_;
    std::array<std::array<s_MyColorLayerData, kMaxCells>, kMaxCells> cells_{};
    int width_ = 320;
    int height_ = 240;
    int cellWidth_ = 16;
    int cellHeight_ = 16;
    int gap_ = 4;
    int columns_ = 8;
    int rows_ = 8;
    int selectedRow_ = 0;
    TColor color_ = 0;
    bool parentColor_ = true;
    TColor strokeBackground_ = 0;
    TColor gridColor_ = packuibars::clBlack;
    std::array<QRect, kMaxCells> rowRects_{};
    std::array<QRect, kMaxCells * kMaxCells> cellRects_{};
    QComboBox* combo_ = nullptr;  // child widget
};
