// Filter options palette.
#include "app/panels/FiltriOption.h"

#include <algorithm>
#include <cmath>

#include <QGroupBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "app/common/MainHost.h"
#include "controls/Mytrackbarmac.h"
#include "engine/MireloZUV.h"
#include "filters/framework/FilterTemplate.h"
#include "services/Language.h"
#include "surface/Surface.h"

namespace {

// The pixels of the current layer: a filter that went through replaced them.
const CSurfaceData* CurrentPixels() {
    // Null without an engine, a current layer or a surface. butApplicaClick uses the pointer only
    // for its identity, comparing it before and after a filter run.
    const s_MireloLayer* layer = g_Engine ? g_Engine->GetCurrentLayer() : nullptr;
    return layer && layer->surface ? layer->surface->GetData() : nullptr;
}

constexpr int kCaptionHeight = 18;
constexpr int kButtonWidth = 265, kButtonHeight = 32;
constexpr int kPreviewWidth = 260, kPreviewHeight = 195;
constexpr int kChannelButton = 39, kChannelBarHeight = 38;

// The slider position as the edit shows it: no decimals for whole values.
QString PositionText(double v) {
    // 12.0 is shown as "12" and 0.5 as "0.5". The bound keeps the cast within the range of long
    // long, and infinities or NaN fall through to the general format.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<long long>(v));
    return QString::number(v, 'g', 15);
}

// Cuts towards zero, so -3.7 gives -3. The clamp comes before the cast because converting a double
// outside the range of int is undefined; NaN and infinity become 0.
int TruncPosition(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

// Null for a null pointer and for controls of another kind, so callers can test the result instead
// of the kind.
s_FiltroSlider* AsSlider(cFilterControl* c) {
    return c && c->kind == cFilterControl::kSlider ? dynamic_cast<s_FiltroSlider*>(c) : nullptr;
}

QPixmap ChannelPicture(int tag) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(40, 40, 40));
    auto cell = [&p](int x, int y, int w, int h, QColor c) {
        p.setBrush(c);
        p.drawRect(x, y, w, h);
    };
    if (tag == kChannelAll) {
        cell(2, 2, 13, 13, QColor(220, 40, 40));
        cell(17, 2, 13, 13, QColor(40, 180, 40));
        cell(2, 17, 13, 13, QColor(40, 80, 220));
        cell(17, 17, 13, 13, QColor(230, 230, 230));
    } else {
        // A tag that is neither all, red nor green is drawn as blue.
        const QColor c = tag == kChannelRed ? QColor(220, 40, 40) : tag == kChannelGreen ? QColor(40, 180, 40)
                                                                                          : QColor(40, 80, 220);
        cell(4, 4, 24, 24, c);
    }
    return pm;
}

// The bucket beside apply and the brush beside the filter brush.
QPixmap IconPicture(bool brush) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 30), 2));
    if (brush) {
        p.drawLine(8, 26, 22, 8);
        p.setBrush(QColor(200, 120, 40));
        p.drawEllipse(QPointF(23, 7), 4, 4);
    } else {
        p.setBrush(QColor(90, 140, 210));
        p.drawRoundedRect(8, 12, 16, 16, 3, 3);
        // Qt counts arc angles in sixteenths of a degree, so this is the upper half circle, the
        // bucket's handle.
        p.drawArc(8, 4, 16, 16, 0, 180 * 16);
    }
    return pm;
}

}  // namespace

// ---- picture button -------------------------------------------------------------------

TPictureButton::TPictureButton(QWidget* parent) : QWidget(parent), caption(new QLabel(this)) {
    // The label covers the whole button; without this it would take the mouse events and `clicked`
    // would not be emitted.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->setAlignment(Qt::AlignCenter);
    QFont f("Arial", 10);
    f.setBold(true);
    caption->setFont(f);
    setCursor(Qt::PointingHandCursor);
}

void TPictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(235, 235, 235));
    g.setColorAt(1, QColor(170, 170, 170));
    p.setBrush(g);
    p.setPen(QColor(90, 90, 90));
    // The half-pixel inset keeps the one-pixel outline inside the widget, where it would otherwise
    // be cut at the edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

void TPictureButton::mouseReleaseEvent(QMouseEvent* event) {
    // The release has to fall inside the button, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

// ---- preview picture --------------------------------------------------------------------

TPreviewImage::TPreviewImage(QWidget* parent) : QWidget(parent) {}

QImage TPreviewImage::Picture() const {
    if (bitmap.width <= 0 || bitmap.height <= 0) return {};
    // A QImage built on a foreign buffer only refers to it. The copy gives the caller a picture
    // that survives the next preview written into `bitmap`.
    return QImage(bitmap.pixels.data(), bitmap.width, bitmap.height, bitmap.stride, QImage::Format_RGB32).copy();
}

void TPreviewImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    if (bitmap.width > 0 && bitmap.height > 0) {
        // No copy is needed here because the image is used only within this call. It is stretched
        // to the widget's size, whatever the size of the bitmap.
        const QImage img(bitmap.pixels.data(), bitmap.width, bitmap.height, bitmap.stride, QImage::Format_RGB32);
        p.drawImage(rect(), img);
    }
}

// ---- the palette ------------------------------------------------------------------------------

TfrmFiltriOption* frmFiltriOption = nullptr;

TfrmFiltriOption::TfrmFiltriOption(QWidget* owner) : TForm(owner) {
    // A child of the main window, floating inside its client area.
    setWindowFlags(Qt::Widget);
    setObjectName("frmFiltriOption");
    BuildComponents();
    // Needs the finished components, so BuildComponents runs first. Button height 32 and preview
    // height 195 give 64 + 195 + 164 = 423, and each row adds 40: a filter with three controls
    // gets a height of 543.
    const int base = 2 * butApplica->height() + imgPreview->height() + 164;
    for (int n = 0; n <= kRows; ++n) rowHeights[static_cast<size_t>(n)] = base + 40 * n;
    resize(kClientWidth, kClientHeight);
    gbOption->setGeometry(0, kCaptionHeight, width(), height() - kCaptionHeight);
    hide();
}

TfrmFiltriOption::~TfrmFiltriOption() {
    // Clears the global pointer only if it names this palette, so destroying another instance does
    // not disturb it.
    if (frmFiltriOption == this) frmFiltriOption = nullptr;
}

void TfrmFiltriOption::BuildComponents() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(160, 160, 160));
    setPalette(pal);
    setAutoFillBackground(true);

    stCaption = new QLabel(this);
    stCaption->setGeometry(0, 0, kClientWidth, kCaptionHeight);
    stCaption->setAutoFillBackground(true);
    QPalette cp = stCaption->palette();
    cp.setColor(QPalette::Window, QColor(90, 90, 110));
    cp.setColor(QPalette::WindowText, Qt::white);
    stCaption->setPalette(cp);
    stCaption->setIndent(6);
    stCaption->setCursor(Qt::SizeAllCursor);
    // Mouse events of the caption go to eventFilter, which turns them into dragging the palette.
    stCaption->installEventFilter(this);

    gbOption = new QGroupBox(this);
    gbOption->installEventFilter(this);

    lblNome = new QLabel(gbOption);
    lblNome->setGeometry(8, 12, 200, 16);
    QPalette np = lblNome->palette();
    np.setColor(QPalette::WindowText, QColor(192, 192, 192));
    lblNome->setPalette(np);
    QFont bold = lblNome->font();
    bold.setBold(true);
    lblNome->setFont(bold);
    editNome = new QLineEdit(gbOption);
    editNome->setReadOnly(true);
    editNome->setGeometry(8, 30, 278, 21);

    for (int k = 0; k < kRows; ++k) {
        Row& r = rows[static_cast<size_t>(k)];
        r.edit = new QLineEdit(gbOption);
        r.edit->setGeometry(8, 80 + 40 * k, 44, 21);
        r.edit->setText("0");
        // The row number, which editOpzioneKeyUp reads back to find the row a box belongs to.
        r.edit->setProperty("tag", k);
        r.edit->installEventFilter(this);
        r.slider = new TMyTrackBarMac(gbOption);
        r.slider->setGeometry(56, 72 + 40 * k, 233, 31);
        r.slider->SetIProperty(TMyTrackBarMac::idSliderWidth, 8);
        r.slider->SetIProperty(TMyTrackBarMac::idSliderHeight, 16);
        r.slider->SetIProperty(TMyTrackBarMac::idBarHeight, 6);
        r.slider->setFocusPolicy(Qt::StrongFocus);
        // The pointer is copied for the lambdas, which outlive this loop pass and its local names.
        TMyTrackBarMac* s = r.slider;
        connect(s, &TMyTrackBarMac::mousePressed, this, [this, s] { tbOpzioneMouseDown(s); });
        connect(s, &TMyTrackBarMac::mouseReleased, this, [this, s] { tbOpzioneMouseUp(s); });
        // Rows start hidden; ShowFilter shows those that get a slider control.
        r.edit->hide();
        r.slider->hide();
    }

    // The y position 0 is provisional, since LayOutLower places the buttons by the height of the
    // box. Label and icon are children of the button and let the mouse through to it.
    auto makeButton = [this](TPictureButton*& button, QLabel*& label, QLabel*& icon, bool brush) {
        button = new TPictureButton(gbOption);
        button->setGeometry(16, 0, kButtonWidth, kButtonHeight);
        label = button->caption;
        icon = new QLabel(button);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->setPixmap(IconPicture(brush));
        icon->setGeometry(4, 0, 32, 32);
    };
    makeButton(butApplica, lblApplica, imgIconSecchiello, false);
    makeButton(butBrush, lblBrush, imgIconPennello, true);
    connect(butApplica, &TPictureButton::clicked, this, [this] { butApplicaClick(); });
    connect(butBrush, &TPictureButton::clicked, this, [this] { butBrushClick(); });

    toolbarChannel = new QWidget(gbOption);
    toolbarChannel->setGeometry(16, 0, 4 * kChannelButton + 8, kChannelBarHeight);
    int x = 0;
    // `x` runs on from button to button: all at 0, red at 47 after the gap of 8, green at 86, blue
    // at 125. The last ends at 164, the width given to the bar.
    auto makeChannel = [this, &x](QToolButton*& b, int tag) {
        b = new QToolButton(toolbarChannel);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setIconSize(QSize(32, 32));
        b->setIcon(ChannelPicture(tag));
        b->setGeometry(x, 0, kChannelButton, kChannelBarHeight);
        // The tag is the channel value itself, which toolbutChannelClick writes into the filter's
        // block.
        b->setProperty("tag", tag);
        QToolButton* self = b;
        connect(b, &QToolButton::clicked, this, [this, self] { toolbutChannelClick(self); });
        x += kChannelButton;
    };
    makeChannel(toolbutChannel_All, kChannelAll);
    x += 8;  // the separator
    makeChannel(toolbutChannel_Red, kChannelRed);
    makeChannel(toolbutChannel_Green, kChannelGreen);
    makeChannel(toolbutChannel_Blu, kChannelBlue);
    toolbarChannel->hide();

    imgPreview = new TPreviewImage(gbOption);
    imgPreview->setGeometry(16, 0, kPreviewWidth, kPreviewHeight);
}

MainHost* TfrmFiltriOption::Main() const { return HostOf(this); }

// The result is null without a main window, so each caller tests it before reading a result code
// or an option block.
void* TfrmFiltriOption::Send(int code, const char* name, void* a1, void* a2, void* a3) {
    MainHost* m = Main();
    return m ? m->Send(code, name, a1, a2, a3) : nullptr;
}

int16_t TfrmFiltriOption::Tool() const {
    const MainHost* m = Main();
    return m ? m->GetTool() : 0;
}

void TfrmFiltriOption::SetTool(int16_t tool) {
    if (MainHost* m = Main()) m->SetTool(tool);
}

// The catalogue supplies the fixed texts, while the slider captions come from the main window by
// each control's key and are skipped without one.
void TfrmFiltriOption::ApplyLanguage(const CLanguage& lang) {
    stCaption->setText(QString::fromUtf8(lang.GetString(4300)));
    lblNome->setText(QString::fromUtf8(lang.GetString(4301)));
    lblApplica->setText(QString::fromUtf8(lang.GetString(4302)));
    lblBrush->setText(QString::fromUtf8(lang.GetString(4303)));
    // The rows of an open filter take their captions in the new language.
    const MainHost* m = Main();
    if (!m) return;
    for (Row& r : rows)
        if (const s_FiltroSlider* s = r.control ? AsSlider(r.control) : nullptr)
            r.slider->SetASProperty(TMyTrackBarMac::idLabel, QString::fromUtf8(m->FilterOptionCaption(s->key)));
}

void TfrmFiltriOption::RenameFilter(const std::string& name) {
    // Changes only the name shown, and only while a filter is loaded.
    if (current) editNome->setText(QString::fromStdString(name));
}

// Stores a slider's value in the loaded filter's own block. This has to happen before
// RenderPreviews, which passes on just the filter's number and no values. Other controls, and
// indexes beyond the slots, are ignored.
void TfrmFiltriOption::WriteSlot(const cFilterControl* control, int value) {
    const auto* slider = dynamic_cast<const s_FiltroSlider*>(control);
    if (!current || !slider || slider->valueIndex >= s_FiltriParam::kSlots) return;
    // A block keeps real and whole numbers in separate arrays, and valueKind tells which of them
    // this slider uses.
    if (slider->valueKind != 0) current->values.realValue[slider->valueIndex] = static_cast<float>(value);
    else current->values.value[slider->valueIndex] = value;
}

void TfrmFiltriOption::RenderPreviews() {
    int16_t id = static_cast<int16_t>(filterId);
    // Mode 0 draws into the palette's small picture. Mode 1, used below, draws into the main view
    // and only for filters with live preview.
    int mode = 0;
    Send(0x10, "commandFilterPrjPreview", &id, &imgPreview->bitmap, &mode);
    imgPreview->update();
    MainHost* m = Main();
    Bitmap32* view = m ? m->ViewBitmap() : nullptr;
    if (current && current->livePreview == 1 && view) {
        mode = 1;
        Send(0x10, "commandFilterPrjPreview", &id, view, &mode);
        // The view is repainted only after the filter has written into its bitmap.
        m->PaintView(1);
    }
}

void TfrmFiltriOption::LayOutLower() {
    // Counts upwards from the lower edge. For three rows the box is 543 - 18 = 525 high, so top is
    // 525 - 64 - 32 - 38 - 195 = 196. The third slider ends at 72 + 80 + 31 = 183, which leaves 13
    // pixels above the apply button.
    const int top = gbOption->height() - 2 * butApplica->height() - 32 - toolbarChannel->height() - imgPreview->height();
    butApplica->move(butApplica->x(), top);
    // The captions cover their pictures, centred on them.
    lblApplica->setGeometry(0, 0, butApplica->width(), butApplica->height());
    butBrush->move(butBrush->x(), top + butBrush->height() + 8);
    lblBrush->setGeometry(0, 0, butBrush->width(), butBrush->height());
    toolbarChannel->move(toolbarChannel->x(), butBrush->y() + butBrush->height() + 16);
    // The height of the channel bar is included even when the bar is hidden, so the preview keeps
    // its place for filters without a channel choice.
    imgPreview->move(imgPreview->x(), butBrush->y() + butBrush->height() + toolbarChannel->height() + 18);
}

// Tool 2 for the fish-eye and the caricature, else the preview-position tool.
void TfrmFiltriOption::AfterPreviewTool() {
    // The other branch restores the normal preview tool after one of these two filters; any other
    // tool is left as it is.
    if (current && (current->id == 202 || current->id == 203)) SetTool(kToolPreviewPosOff);
    else if (Tool() == kToolPreviewPosOff) SetTool(kToolPreviewPos);
}

// Loads a filter's block into the palette: previous live preview off, size, channels, rows, then
// one preview. A null `option` gives a palette with just the name and no rows. The block is kept
// by pointer and not owned, so ClearFilter must be called before it goes away.
void TfrmFiltriOption::ShowFilter(int id, s_FiltriOption* option, const std::string& name, int fullHeight) {
    // While this tool is set, ReloadOptions, UpdatePreview and the two buttons return at once, so
    // none of them can interfere with a half-loaded palette.
    SetTool(kToolFilterBusy);
    // The block loaded before may have gone with its layer: its flag was kept when it was loaded.
    if (MainHost* m = Main(); current && currentLivePreview == 1 && m) m->PaintView(0);
    // Makes tbOpzioneMouseUp ignore releases until all rows are filled.
    updating = 1;
    current = option;
    currentLivePreview = option ? option->livePreview : 0;
    filterId = id;
    editNome->setText(QString::fromStdString(name));

    // Any number of controls: the table ends at six rows.
    const int count = option ? std::clamp(option->count, 0, kRows) : 0;
    // A fullHeight of 1 reserves space for the whole table whatever the number of controls, so the
    // palette can keep one size.
    const int h = rowHeights[static_cast<size_t>(fullHeight == 1 ? kRows : count)];
    resize(kClientWidth, h);
    gbOption->setGeometry(0, kCaptionHeight, width(), h - kCaptionHeight);
    if (isVisible()) KeepInside();  // a taller filter stays on screen
    rowsInUse = count;

    if (option && option->channelChoice != 0) {
        toolbarChannel->show();
        for (QToolButton* b : {toolbutChannel_All, toolbutChannel_Red, toolbutChannel_Green, toolbutChannel_Blu})
            b->setChecked(false);
        const int mask = option->values.channels;
        // The value for all channels is compared as a whole and lights only its own button. Any
        // other mask is tested bit by bit and may light several.
        if (mask == kChannelAll) {
            toolbutChannel_All->setChecked(true);
        } else {
            if (mask & kChannelRed) toolbutChannel_Red->setChecked(true);
            if (mask & kChannelGreen) toolbutChannel_Green->setChecked(true);
            if (mask & kChannelBlue) toolbutChannel_Blu->setChecked(true);
        }
    } else {
        toolbarChannel->hide();
    }

    // Drops all pointers into the previous block before any row is filled from the new one.
    for (Row& r : rows) {
        r.slider->hide();
        r.edit->hide();
        r.control = nullptr;
    }
    // Filters numbered 10000 and above show no rows, even if their block lists controls.
    if (option && id < 10000 && option->count > 0) {
        const MainHost* m = Main();
        int k = 0;
        // k moves on for every control, shown or not. With slider, colour, slider, the sliders
        // land in rows 0 and 2, which agrees with a height and a rowsInUse of three.
        for (cFilterControl* c = option->first; c && k < kRows; c = c->next, ++k) {
            s_FiltroSlider* s = AsSlider(c);
            if (!s) continue;  // colour controls are not shown; the row stays empty
            Row& r = rows[static_cast<size_t>(k)];
            // Ends the key inside its buffer before it is read as a C string.
            s->key[cFilterControl::kKeySize - 1] = '\0';
            r.slider->SetASProperty(TMyTrackBarMac::idLabel,
                                    QString::fromUtf8(m ? m->FilterOptionCaption(s->key) : std::string(" ")));
            r.slider->SetDProperty(TMyTrackBarMac::idMin, s->minimum);
            r.slider->SetDProperty(TMyTrackBarMac::idMax, s->maximum);
            r.slider->SetDProperty(TMyTrackBarMac::idPosition, s->defaultValue);
            // The text is taken from the slider rather than from the control, so box and slider
            // show the same value.
            r.edit->setText(PositionText(r.slider->Position()));
            // Puts the value into the block as well, so the first preview is made with what the
            // rows show.
            WriteSlot(s, s->defaultValue);
            // The starting value for comparison: a release or a typed number that changes nothing
            // causes no new preview.
            r.pressValue = TruncPosition(r.slider->Position());
            r.slider->show();
            r.edit->show();
            r.control = c;
        }
    }
    LayOutLower();
    updating = 0;
    // One rendering after all rows are written, instead of one for each slider.
    RenderPreviews();
    SetTool(kToolFilterDone);
    AfterPreviewTool();
}

// Fetches the block again by number, because the old pointer may no longer hold. ClearFilter
// leaves filterId alone, so a filter forgotten there can be loaded again here; a negative number
// means there is none.
void TfrmFiltriOption::ReloadOptions() {
    if (Tool() == kToolFilterBusy || filterId < 0) return;
    int16_t id = static_cast<int16_t>(filterId);
    auto* option = static_cast<s_FiltriOption*>(Send(0x20003, "commandGetFilterOption", &id));
    if (option) ShowFilter(filterId, option, editNome->text().toStdString(), 0);
}

void TfrmFiltriOption::UpdatePreview() {
    if (Tool() == kToolFilterBusy) return;
    SetTool(kToolFilterBusy);
    // isHidden asks about the row itself and not about the palette around it, so the values are
    // also written while the palette is closed.
    for (const Row& r : rows)
        if (!r.slider->isHidden() && r.control) WriteSlot(r.control, TruncPosition(r.slider->Position()));
    RenderPreviews();
    SetTool(kToolFilterDone);
    // Ends brush mode and may choose the preview-position tool. AfterPreviewTool has to follow,
    // since it switches that off again for the two filters that do without it.
    SetEditMode(0);
    AfterPreviewTool();
}

// Mode 1 is brush mode: the buttons disappear and the rest is disabled. Any other value means
// editing. The enabled state of lblNome doubles as the record of the mode, which gbOptionClick
// reads.
void TfrmFiltriOption::SetEditMode(int mode) {
    const bool editing = mode != 1;
    for (QWidget* w : std::initializer_list<QWidget*>{butApplica, lblApplica, butBrush, lblBrush})
        w->setVisible(editing);
    lblNome->setEnabled(editing);
    editNome->setEnabled(editing);
    for (Row& r : rows) r.slider->setEnabled(editing);
    if (editing && Tool() != kToolPreviewPosOff) SetTool(kToolPreviewPos);
}

// Forgets the block without freeing it, for use when the block is about to go away. No preview is
// rendered, as there is nothing left to take values from.
void TfrmFiltriOption::ClearFilter() {
    current = nullptr;
    currentLivePreview = 0;
    updating = 0;
    // The rows pointed into the forgotten block.
    for (Row& r : rows) {
        r.control = nullptr;
        r.slider->hide();
        r.edit->hide();
    }
    rowsInUse = 0;
}

// Notes where the drag began, so that tbOpzioneMouseUp can tell a real change from a mere click.
void TfrmFiltriOption::tbOpzioneMouseDown(TMyTrackBarMac* sender) {
    for (Row& r : rows)
        if (r.slider == sender) r.pressValue = TruncPosition(sender->Position());
}

// The common end of a drag and of typing: stores the value, updates the box and renders.
void TfrmFiltriOption::tbOpzioneMouseUp(TMyTrackBarMac* sender) {
    if (updating) return;
    for (int k = 0; k < rowsInUse; ++k) {
        Row& r = rows[static_cast<size_t>(k)];
        if (r.slider != sender || !r.control) continue;
        const int value = TruncPosition(sender->Position());
        // Whole numbers are compared, so moving from 3.2 to 3.8 counts as no change.
        if (value == r.pressValue) return;
        // The control remembers the setting: a slider moved from 10 to 25 starts at 25 the next
        // time ShowFilter gets this block.
        if (s_FiltroSlider* s = AsSlider(r.control)) s->defaultValue = value;
        r.edit->setText(PositionText(sender->Position()));
        WriteSlot(r.control, value);
        // What the record now holds is what the next release compares with.
        r.pressValue = value;
        // While a filter runs the value is kept; the engine would refuse a preview.
        if (Tool() == kToolFilterBusy) return;
        // Changing a value also leaves brush mode and brings the buttons back.
        SetEditMode(0);
        RenderPreviews();
        return;
    }
}

// True swallows the key, since eventFilter passes the result on: 'a', Enter and F5 are stopped,
// while '7', '-' and Ctrl+C go through.
bool TfrmFiltriOption::editOpzioneKeyDown(int key, const QString& text, Qt::KeyboardModifiers modifiers) {
    const bool allowedKey = key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Clear ||
                            (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Tab || key == Qt::Key_Backtab;
    if (allowedKey) return false;
    // The box edits as every edit box does: moving, selecting and the edit shortcuts.
    const bool editing = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End ||
                         (modifiers & Qt::ControlModifier);
    if (editing) return false;
    // Only these characters reach the box.
    if (text.size() != 1) return true;
    const QChar c = text.at(0);
    return !(c.isDigit() || c == '.' || c == '-' || c == QChar(8) || c == QChar(0x0C));
}

void TfrmFiltriOption::editOpzioneKeyUp(QLineEdit* sender) {
    const int k = sender->property("tag").toInt();
    if (k < 0 || k >= kRows) return;
    Row& r = rows[static_cast<size_t>(k)];
    if (!r.control) return;
    bool ok = false;
    // Text that is no whole number, an empty box included, counts as 0 before the range is
    // applied. With a range of 1 to 100 an empty box thus sets 1, and 250 sets 100.
    int value = sender->text().trimmed().toInt(&ok, 10);
    if (!ok) value = 0;
    const int high = TruncPosition(r.slider->Max()), low = TruncPosition(r.slider->Min());
    if (value > high) value = high;
    if (value < low) value = low;
    r.slider->SetDProperty(TMyTrackBarMac::idPosition, value);
    // Typing takes the same path as dragging. Its comparison with pressValue means that a key
    // which leaves the number unchanged, such as an arrow, renders nothing.
    tbOpzioneMouseUp(r.slider);
    // The box shows what the slider holds; an empty box or a lone sign is still being typed.
    const QString shown = PositionText(r.slider->Position());
    const QString typed = sender->text().trimmed();
    if (!typed.isEmpty() && typed != "-" && typed != shown) sender->setText(shown);
}

// Makes the four buttons exclusive. A click on the one already lit would switch it off by itself,
// so it is checked again here.
void TfrmFiltriOption::toolbutChannelClick(QToolButton* sender) {
    for (QToolButton* b : {toolbutChannel_All, toolbutChannel_Red, toolbutChannel_Green, toolbutChannel_Blu})
        b->setChecked(false);
    sender->setChecked(true);
    if (current) {
        // Replaces the whole mask, so a combination the block came with ends at the first click.
        current->values.channels = sender->property("tag").toInt();
        RenderPreviews();
    }
}

void TfrmFiltriOption::butApplicaClick() {
    if (Tool() == kToolFilterBusy) return;
    // Blocks a second start from either button while the command runs.
    SetTool(kToolFilterBusy);
    int16_t id = static_cast<int16_t>(filterId);
    // Must be read before the command, which may give the layer new pixels; the comparison below
    // depends on it.
    const CSurfaceData* before = CurrentPixels();
    const auto* result = static_cast<const int*>(Send(0xE, "commandFilterPrj", &id));
    // Esc left the layer as it was, and the preview of it with it: nothing to render again.
    const bool applied = !before || CurrentPixels() != before;
    MainHost* m = Main();
    // Result 1 passes without a message, and so does a missing result.
    if (result && *result != 1 && m) m->ShowStatusMessage(*result, m->ProgramTitle());
    // Hiding already repaints the view through hideEvent and FormHide, so only the other branch
    // calls PaintView itself.
    if (current && current->livePreview == 1) {
        hide();
    } else {
        if (m) m->PaintView(0);
        if (applied) RenderPreviews();
    }
    SetTool(kToolFilterDone);
    if (m) m->RefreshActiveLayerThumb();
}

void TfrmFiltriOption::butBrushClick() {
    if (Tool() == kToolFilterBusy) return;
    MainHost* m = Main();
    // Takes the live preview off the main view before the brush is made.
    if (current && current->livePreview == 1 && m) m->PaintView(0);
    SetEditMode(1);
    SetTool(kToolFilterBusy);
    int16_t id = static_cast<int16_t>(filterId);
    const auto* result = static_cast<const int*>(Send(0xF, "commandFilterBrush", &id));
    // Only a finished filter copy becomes the brush; a cancelled or failed one leaves it.
    if (m && result && *result == 1) m->SetBrushImage(PreviewImage());
    SetTool(kToolFilterDone);
    // Result 39 returns to editing without a message, while other results except 1 are reported.
    // Otherwise brush mode stays on after the palette hides, until a click on the box, a changed
    // slider or UpdatePreview ends it.
    if (result && *result == 39) SetEditMode(0);
    else if (result && *result != 1 && m) m->ShowStatusMessage(*result, m->ProgramTitle());
    hide();
}

void TfrmFiltriOption::gbOptionClick() {
    // A disabled name label means brush mode, so a click on the box brings the controls back.
    if (!lblNome->isEnabled()) SetEditMode(0);
}

void TfrmFiltriOption::FormHide() {
    // Leaves no live preview behind in the main view once the palette is gone.
    if (MainHost* m = Main()) m->PaintView(0);
}

void TfrmFiltriOption::hideEvent(QHideEvent* event) {
    TForm::hideEvent(event);
    // Only a hide of the palette itself, not of the window around it.
    if (!event->spontaneous() && isHidden()) FormHide();
}

void TfrmFiltriOption::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    // First shown beside the tool options panel; it stays on top of the view.
    const MainHost* m = Main();
    const QWidget* panel = m ? m->ToolOptionsPanel() : nullptr;
    // The placing happens once, on the first show that finds a panel; later shows keep the
    // position the user chose.
    if (!placed_ && parentWidget() && panel) {
        placed_ = true;
        // The route through global coordinates works whatever parent the panel has.
        const int panelLeft = parentWidget()->mapFromGlobal(panel->mapToGlobal(QPoint(0, 0))).x();
        // Leaves a gap of 8 pixels to the panel, or starts at the left edge when there is no room
        // beside it.
        move(std::max(0, panelLeft - width() - 8), y());
    }
    KeepInside();
    raise();
}

// Goes straight to QWidget, past any key handling in TForm; QWidget ignores the key, so it travels
// on to the parent.
void TfrmFiltriOption::keyPressEvent(QKeyEvent* event) { QWidget::keyPressEvent(event); }

// Only the height is taken from `besides`. The first show may still change the horizontal
// position, so the limits are checked again afterwards.
void TfrmFiltriOption::OpenAt(const QWidget* besides) {
    if (parentWidget() && besides)
        move(x(), parentWidget()->mapFromGlobal(besides->mapToGlobal(QPoint(0, 0))).y());
    show();
    KeepInside();
}

void TfrmFiltriOption::KeepInside() {
    if (!parentWidget()) return;
    const QSize area = parentWidget()->size();
    // In an area 1000 wide a palette 300 wide at x 800 is pulled back to 700. If the palette is
    // larger than the area, the upper limit becomes 0 instead of negative, which std::clamp needs
    // and which keeps the top left corner in view.
    const int left = std::clamp(x(), 0, std::max(0, area.width() - width()));
    const int top = std::clamp(y(), 0, std::max(0, area.height() - height()));
    if (left != x() || top != y()) move(left, top);
}

// Called during a drag: the palette may not rise above the top of the tool options panel.
void TfrmFiltriOption::WMNCMouseMove() {
    const MainHost* m = Main();
    const QWidget* panel = m ? m->ToolOptionsPanel() : nullptr;
    if (!panel || !parentWidget()) return;
    const int panelTop = parentWidget()->mapFromGlobal(panel->mapToGlobal(QPoint(0, 0))).y();
    if (y() < panelTop) move(x(), panelTop);
}

QImage TfrmFiltriOption::PreviewImage() const { return imgPreview->Picture(); }

bool TfrmFiltriOption::eventFilter(QObject* watched, QEvent* event) {
    if (watched == stCaption) {
        const QEvent::Type t = event->type();
        // Everything else, painting included, goes on to the label untouched.
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease) return false;
        auto* me = static_cast<QMouseEvent*>(event);
        if (t == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
            dragging_ = true;
            // Mixes global and parent coordinates on purpose, as their difference stays fixed
            // during the drag. Pressed at (500, 300) with the palette at (100, 50), the offset is
            // (400, 250); the pointer at (520, 310) then gives (120, 60).
            dragFrom_ = me->globalPosition().toPoint() - pos();
            return true;
        }
        if (t == QEvent::MouseMove && dragging_) {
            // The limits follow the move, with KeepInside last, so staying within the parent
            // outranks the panel's top edge.
            move(me->globalPosition().toPoint() - dragFrom_);
            WMNCMouseMove();
            KeepInside();
            return true;
        }
        if (t == QEvent::MouseButtonRelease) dragging_ = false;
        return false;
    }
    if (watched == gbOption) {
        // Only listens: the press still reaches the box.
        if (event->type() == QEvent::MouseButtonPress) gbOptionClick();
        return false;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edit != editNome) {
        if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            return editOpzioneKeyDown(ke->key(), ke->text(), ke->modifiers());
        }
        // A held key sends repeated releases; skipping them leaves one evaluation, at the real
        // release.
        if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            editOpzioneKeyUp(edit);
            return false;
        }
    }
    return TForm::eventFilter(watched, event);
}
