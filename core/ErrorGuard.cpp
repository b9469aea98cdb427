#include "ErrorGuard.h"

#include "Exception.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>

#include <cstdio>

namespace {

// Boxes can stack: an error raised while another box waits opens its own.
QList<QMessageBox*> g_openBoxes;
bool g_onStandardError = false;

} // namespace

QString ErrorBoxText(const std::exception& error)
{
    const auto* own = dynamic_cast<const Exception*>(&error);
    QString text = own ? own->Message() : QString::fromLocal8Bit(error.what());
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

void PrintException(const std::exception& error)
{
    const QByteArray line = "pendral: " + ErrorBoxText(error).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void ShowException(const std::exception& error)
{
    if (g_onStandardError) {
        PrintException(error);
        return;
    }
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

void ReportErrorsOnStandardError(bool on)
{
    g_onStandardError = on;
}
