#include "ErrorGuard.h"

#include "Exception.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>

namespace {

// Boxes can stack: an error raised while another box waits opens its own.
QList<QMessageBox*> g_openBoxes;

} // namespace

QString ErrorBoxText(const std::exception& error)
{
    const auto* own = dynamic_cast<const Exception*>(&error);
    QString text = own ? own->Message() : QString::fromLocal8Bit(error.what());
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

void ShowException(const std::exception& error)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                    ErrorBoxText(error), QMessageBox::Ok);
    // Messages carry file names and other outside text: never let them be
    // read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setObjectName(QStringLiteral("ErrorBox"));
    g_openBoxes.append(&box);
    box.exec();
    g_openBoxes.removeOne(&box);
}

void DismissErrorBoxes()
{
    for (QMessageBox* box : std::as_const(g_openBoxes))
        box->done(QMessageBox::Ok);
}
