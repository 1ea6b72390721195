// The alarm window: the payments falling due, in a grid under a yellow title.
#include "app/planner/Planning.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

// The children are positioned from kClientWidth and kClientHeight, and the fixed size keeps that
// arithmetic valid. FormCreate comes last because it needs sgAllarm to exist.
TfrmAllarm::TfrmAllarm(QWidget* owner) : TForm(owner) {
    setObjectName("frmAllarm");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);
    stAllarm = new QLabel(this);
    stAllarm->setObjectName("stAllarm");
    stAllarm->setGeometry(0, 0, kClientWidth, 24);
    stAllarm->setAlignment(Qt::AlignCenter);
    // A label normally leaves its background to the parent, so the yellow of the palette appears
    // only with this switched on.
    stAllarm->setAutoFillBackground(true);
    QPalette p = stAllarm->palette();
    p.setColor(QPalette::Window, QColor(255, 255, 0));
    p.setColor(QPalette::WindowText, Qt::black);
    stAllarm->setPalette(p);
    QFont bold = stAllarm->font();
    bold.setBold(true);
    stAllarm->setFont(bold);
    gbAllarm = new QGroupBox(this);
    gbAllarm->setObjectName("gbAllarm");
    gbAllarm->setGeometry(4, 28, kClientWidth - 8, kClientHeight - 72);
    sgAllarm = new QTableWidget(1, 4, gbAllarm);
    sgAllarm->setObjectName("sgAllarm");
    sgAllarm->setGeometry(6, 8, gbAllarm->width() - 12, gbAllarm->height() - 14);
    sgAllarm->verticalHeader()->hide();
    sgAllarm->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgAllarm->setSelectionBehavior(QAbstractItemView::SelectRows);
    butOk = new QPushButton(this);
    butOk->setObjectName("butOk");
    butOk->setGeometry((kClientWidth - 100) / 2, kClientHeight - 36, 100, 28);
    connect(butOk, &QPushButton::clicked, this, [this] { butOkClick(); });
    FormCreate();
}

// The columns add up to 90 + 60 + 168 + 168 = 486 pixels, which fits the grid's width of 513 - 8 -
// 12 = 493.
void TfrmAllarm::FormCreate() {
    for (int c = 0; c < 4; ++c) sgAllarm->setColumnWidth(c, kColumnWidths[c]);
}

int TfrmAllarm::ShowModal() {
    // Without a primary screen the window keeps its position.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    setResult(mrNone);
    // butOkClick ends the loop with mrOk. Other ways of closing, such as Escape or the title bar,
    // are reported as mrCancel.
    return exec() == mrOk ? mrOk : mrCancel;
}

void TfrmAllarm::butOkClick() { done(mrOk); }
