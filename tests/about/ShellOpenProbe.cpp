#include <LnkLabel.h>

#include <QApplication>
#include <QWidget>

// Clicks a link label whose Link is the first argument, on the real desktop
// opener, and exits with 0 when the label then counts as visited.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QWidget form;
    TLnkLabel label(&form);
    label.SetLink(QString::fromLocal8Bit(argv[1]));
    label.SetLeaveFontColor(clBlue);
    label.SetVisitedColor(clNavy);
    label.Click();
    return label.LeaveFontColor() == clNavy ? 0 : 1;
}
