/*
 * Titles the window, fills its menu bar and sizes it.
 */
#include "BareWindow.h"

#include <QMainWindow>
#include <QMenuBar>

void SetUpBareWindow(QMainWindow& window)
{
    window.setWindowTitle(QStringLiteral("Bare"));
    QMenuBar* menu = window.menuBar();
    // Kept inside the window on every desktop, so the menu height added below is really taken up.
    menu->setNativeMenuBar(false);
    menu->addMenu(QStringLiteral("Ficheiro"))->addAction(QStringLiteral("Sair"));
    menu->addMenu(QStringLiteral("Opções"))->addAction(QStringLiteral("Som"));
    menu->addMenu(QStringLiteral("Ajuda"))->addAction(QStringLiteral("Sobre"));
    window.resize(400, 400 + menu->sizeHint().height());
}
