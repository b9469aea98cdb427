// The reference for what the clock costs while it waits: the bare window
// woken at each new second to repaint what a second hand of the clock's
// size uncovers and covers, with a plain fill, and, where a sound device
// opens, waking the device for the tick and putting it back to sleep as the
// clock does. This much is the toolkit's, the X connection's and the audio
// library's; what the clock costs beyond it is its own.
//   bench_ticking_window [fullscreen]
#include "BareWindow.h"
#include "TickDevice.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace {

// The clock's second hand, as a share of the dial's side: its picture's
// painted rod is 18 pixels wide and 487 long on a dial of 1344.
constexpr double kHandLength = 487.0 / 1344.0;
constexpr double kHandWidth = 18.0 / 1344.0;

// A rod from the middle of the widget towards the second's place on the
// dial, repainted with a plain fill where it was and where it goes.
class SweptHand : public QWidget {
public:
    void MoveTo(int second)
    {
        const QRegion now = Covered(second);
        update(m_last | now);
        m_last = now;
        m_colour = second % 2 ? Qt::black : Qt::darkGray;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        for (const QRect& rect : event->region())
            painter.fillRect(rect, m_colour);
    }

private:
    QRegion Covered(int second) const
    {
        const double side = std::min(width(), height());
        const double turn = second * 6.0 * M_PI / 180.0;
        const QPointF along(std::sin(turn), -std::cos(turn));
        const QPointF across(-along.y(), along.x());
        const QPointF centre(width() / 2.0, height() / 2.0);
        const QPointF tip = centre + along * (kHandLength * side);
        const QPointF half = across * std::max(1.0, kHandWidth * side / 2);
        const QPolygonF rod{centre - half, tip - half, tip + half, centre + half};
        return Banded(QRegion(rod.toPolygon()));
    }

    // One rectangle per band of 16 rows, as the clock gathers what it
    // changed: a rectangle per row would cost the toolkit a request each.
    static QRegion Banded(const QRegion& exact)
    {
        constexpr int Rows = 16;
        std::map<int, QRect> bands;
        for (const QRect& rect : exact)
            for (int band = rect.top() / Rows; band <= rect.bottom() / Rows; ++band) {
                const QRect rows(rect.left(), band * Rows, rect.width(), Rows);
                bands[band] |= rect & rows;
            }
        QRegion banded;
        for (const auto& [band, rect] : bands)
            banded += rect;
        return banded;
    }

    QRegion m_last;
    QColor m_colour = Qt::black;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    SetUpBareWindow(window);
    auto* hand = new SweptHand;
    window.setCentralWidget(hand);
    if (argc > 1 && std::strcmp(argv[1], "fullscreen") == 0) {
        // As the clock does: with no window manager, the state alone would
        // leave the window at its size.
        window.menuBar()->hide();
        window.setGeometry(window.screen()->geometry());
        window.setWindowState(Qt::WindowFullScreen);
    }
    window.show();

    setenv("ALSOFT_LOGLEVEL", "0", 0);
    auto sound = std::make_unique<TickDevice>();
    if (!sound->Ready())
        sound.reset();
    QTimer asleep;
    asleep.setSingleShot(true);
    QObject::connect(&asleep, &QTimer::timeout, [&] { sound->Sleep(); });

    QTimer second;
    second.setSingleShot(true);
    second.setTimerType(Qt::PreciseTimer);
    QObject::connect(&second, &QTimer::timeout, [&] {
        const QTime now = QTime::currentTime();
        second.start(1000 - now.msec());
        hand->MoveTo(now.second());
        if (sound) {
            sound->WakeAndPlay();
            asleep.start(sound->Awake());
        }
    });
    second.start(1000 - QTime::currentTime().msec());
    return QApplication::exec();
}
