#pragma once

#include <QObject>

class QComboBox;

// A box whose entry is chosen from its list only: typed characters do nothing (no search by the first
// letters, with or without Alt, in the box or in its open list), while Enter, the arrows and the space
// keep their work.
class ComboSoLista : public QObject {
    Q_OBJECT

public:
    // Installs the behaviour on the box; it lives as long as the box.
    static void instala(QComboBox* combo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ComboSoLista(QComboBox* combo);
};
