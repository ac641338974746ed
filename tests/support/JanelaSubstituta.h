#pragma once

#include <QDialog>
#include <QList>
#include <utility>

struct Programa;

// A plain dialog in the place of a window that the program does not register yet, so that the commands
// leading to it can be driven; it keeps the mode a command gives FrmHistorico.
class JanelaSubstituta : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int Modo MEMBER Modo)

public:
    JanelaSubstituta(const QString& nome, const QString& titulo);

    int Modo = 0;

    // The program, registering after its own windows a stand-in for each (name, caption) it lacks.
    static Programa completa(Programa programa, const QList<std::pair<QString, QString>>& janelas);
};
