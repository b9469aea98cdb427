#include "sobre.h"

#include "Colors.h"
#include "FormFont.h"
#include "LnkLabel.h"
#include "Shape.h"
#include "WindowSystem.h"
#include "filever.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <optional>

Tfsobre* fsobre = nullptr;

namespace {

// Set from a left-button press on a drag surface until the left button is
// let go; the press point is relative to the surface that was pressed.
bool Dragging = false;
QPoint DragStart;

constexpr TColor kBoxColor = 14937325;
const QString kWebAddress = QStringLiteral("https://pendral.example.org/");
const QString kMailAddress = QStringLiteral("pendral@example.org");
const QString kCopyright = QStringLiteral("© Projeto Pendral");

QFont BoldFont(int pixelHeight)
{
    QFont font = FormFont(pixelHeight);
    font.setBold(true);
    return font;
}

// Labels size themselves to their text, as the form's labels do; nothing
// is painted behind the text, so the background shows through.
QLabel* MakeLabel(QWidget* form, QPoint at, const QString& caption, const QFont& font, TColor color)
{
    auto* label = new QLabel(caption, form);
    label->setFont(font);
    SetFontColor(*label, color);
    label->move(at);
    label->adjustSize();
    return label;
}

TLnkLabel* MakeLink(QWidget* form, QPoint at, const QString& caption, const QString& link)
{
    auto* label = new TLnkLabel(form);
    label->setText(caption);
    QFont font = FormFont(11);
    font.setUnderline(true);
    label->setFont(font);
    SetFontColor(*label, clBlue);
    label->setCursor(Qt::PointingHandCursor);
    label->SetLink(link);
    label->SetEnterFontColor(clRed);
    label->SetLeaveFontColor(clBlue);
    label->SetVisitedColor(clBlue);
    label->move(at);
    label->adjustSize();
    return label;
}

// The picture's background is the colour of its bottom left pixel; it is
// left out so that the box shows through around the clock face.
QPixmap TransparentPicture(const QString& resource)
{
    QPixmap picture(resource);
    if (picture.isNull())
        return picture;
    const QColor background = picture.toImage().pixelColor(0, picture.height() - 1);
    picture.setMask(picture.createMaskFromColor(background, Qt::MaskInColor));
    return picture;
}

QLabel* MakePicture(QWidget* form, QPoint at)
{
    auto* image = new QLabel(form);
    image->setAlignment(Qt::AlignCenter);
    image->setGeometry(QRect(at, QSize(32, 32)));
    const QPixmap picture = TransparentPicture(QStringLiteral(":/assets/sobre.bmp"));
    if (!picture.isNull()) {
        image->setPixmap(picture);
        image->resize(picture.size());
    }
    return image;
}

// The window the box is opened from: the active one, or where the desktop
// has made none active (no window manager), the program's other window
// on the screen, the clock's.
QWidget* OpeningWindow(const QWidget* box)
{
    if (QWidget* active = QApplication::activeWindow(); active && active != box)
        return active;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != box && window->isVisible() && window->windowType() == Qt::Window)
            return window;
    }
    return nullptr;
}

// The monitor that holds the middle of that window; the primary one when
// there is no such window.
QScreen* OpenersMonitor(const QWidget* opener)
{
    if (!opener)
        return QGuiApplication::primaryScreen();
    QScreen* holder = QGuiApplication::screenAt(opener->frameGeometry().center());
    return holder ? holder : opener->screen();
}

// Centred on a monitor, never above or left of it.
QPoint CentredOn(const QRect& monitor, QSize box)
{
    return monitor.topLeft() + QPoint(qMax(0, (monitor.width() - box.width()) / 2),
                                      qMax(0, (monitor.height() - box.height()) / 2));
}

} // namespace

Tfsobre::Tfsobre(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Sobre..."));
    setFixedSize(271, 109);
    SetFontColor(*this, clWindowText);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(kBoxColor));
    setPalette(palette);
    setFont(FormFont(11));

    // Created bottom to top: the background first, the button last.
    Shape1 = new TShape(this);
    Shape1->setGeometry(rect());
    Shape1->SetBrushColor(kBoxColor);
    Label4 = MakeLabel(this, {48, 32}, QStringLiteral("Versão %s"), BoldFont(11), clMaroon);
    LnkLabel1 = MakeLink(this, {48, 68}, kWebAddress, kWebAddress);
    LnkLabel2 = MakeLink(this, {48, 84}, kMailAddress, QStringLiteral("mailto:") + kMailAddress);
    Label5 = MakeLabel(this, {48, 52}, kCopyright, BoldFont(11), clWindowText);
    Image2 = MakePicture(this, {7, 6});
    Label1 = MakeLabel(this, {48, 8}, QStringLiteral("Pendral"), BoldFont(16), clWindowText);
    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setGeometry(216, 76, 47, 25);
    Button1->setDefault(true);
    Button1->setFocus();

    connect(Button1, &QPushButton::clicked, this, &Tfsobre::Button1Click);
    Shape1->installEventFilter(this);
    Image2->installEventFilter(this);
    FormCreate();
}

void Tfsobre::FormCreate()
{
    // The short version is fetched before the long one; the stored caption
    // is the format of the line, with its one %s.
    const QString shortVersion = GetFileVersionShort();
    const QString argument = shortVersion + QStringLiteral("   (") + GetFileVersionLong() + QLatin1Char(')');
    Label4->setText(Label4->text().replace(QLatin1String("%s"), argument));
    Label4->adjustSize();
}

void Tfsobre::Button1Click()
{
    close();
}

// The window manager moves the box itself when asked at the press
// (_NET_WM_MOVERESIZE on X11), as it moves a window by its title bar: a
// Wayland compositor, and the managers of sway's and weston's XWayland,
// ignore a window's own moves. It then keeps the pointer and the release;
// XWayland makes a release up once the pointer enters one of its windows
// again. weston's shell without its helper client never takes the pointer
// off the box, so XWayland holds the button down and drops the next press:
// that click is lost, and the box cannot tell its lone release from a made
// up one to replay it. Where the manager refuses (no manager, or one that
// offers no such move) the box follows the pointer itself.
void Tfsobre::Shape1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers /*shift*/, int X, int Y)
{
    if (button != Qt::LeftButton)
        return;
    DragStart = QPoint(X, Y);
    Dragging = !(windowHandle() && windowHandle()->startSystemMove());
}

// The pressed surface keeps getting the moves while the button is held, so
// moving the box by the pointer's offset from the press point keeps that
// point under the pointer. The box may go off the screen.
void Tfsobre::Shape1MouseMove(Qt::KeyboardModifiers /*shift*/, int X, int Y)
{
    if (Dragging)
        move(pos() + QPoint(X, Y) - DragStart);
}

void Tfsobre::Shape1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers /*shift*/, int /*X*/, int /*Y*/)
{
    if (button == Qt::LeftButton)
        Dragging = false;
}

bool Tfsobre::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Shape1 && watched != Image2)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The second press of a double click is a press like the first.
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        Shape1MouseDown(mouse->button(), mouse->modifiers(), at.x(), at.y());
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        Shape1MouseMove(mouse->modifiers(), at.x(), at.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        Shape1MouseUp(mouse->button(), mouse->modifiers(), at.x(), at.y());
        return true;
    }
    default:
        return QDialog::eventFilter(watched, event);
    }
}

// Escape presses the OK button, which is also the cancel button; Enter
// reaches it as the default button.
void Tfsobre::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Button1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Only the first showing places the box, in the middle of the clock's
// monitor, where the user looks; later ones open it where it was last
// hidden, dragged or not. A Wayland compositor places each showing itself.
void Tfsobre::setVisible(bool visible)
{
    if (visible && !m_shownBefore) {
        m_shownBefore = true;
        move(CentredOn(OpenersMonitor(OpeningWindow(this))->geometry(), size()));
    }
    if (visible && IsOnWayland())
        BelongToOpeningWindow();
    const std::optional<QPoint> leftAt = !visible && isVisible() ? PositionOnXServer(windowHandle()) : std::nullopt;
    QDialog::setVisible(visible);
    // Where the manager moved the box, which it may not have said.
    if (leftAt)
        setGeometry(QRect(*leftAt, size()));
}

// A Wayland compositor places windows itself, and ignores where the box
// asks to be; it centres a dialog over the window it belongs to where it
// does that for dialogs. The box is made without an owner, so it names the
// window it is opened from, the clock's, each time it is shown.
void Tfsobre::BelongToOpeningWindow()
{
    QWidget* opener = OpeningWindow(this);
    if (!opener)
        return;
    winId();
    windowHandle()->setTransientParent(opener->windowHandle());
}
