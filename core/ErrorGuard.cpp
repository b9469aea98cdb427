#include "ErrorGuard.h"

#include "Exception.h"

#include <QApplication>
#include <QMessageBox>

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
    box.exec();
}
