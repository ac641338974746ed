#pragma once

#include <QList>
#include <QObject>
#include <utility>

class QTableView;

// The widths of a grid's columns: each shown column as wide as its title and the rows read so far, and
// the long text column (the widest of the layout) taking what is left of the grid's width, so that the
// last columns are not pushed behind the scroll bar of a wide window nor titles cut in a narrow one.
// The long column follows the grid's resizes.
class LarguraColunas : public QObject {
    Q_OBJECT

public:
    // A column of the layout: its logical index in the grid's model and its width in the layout.
    using Coluna = std::pair<int, int>;

    // Lives as long as the grid.
    explicit LarguraColunas(QTableView* grade);

    // Sizes the shown columns of the layout. A column's rows widen it up to twice its layout width
    // (a long name does not push the others out); the long column takes what the others leave, and
    // never less than its title. soNaTela: measured on the rows in view alone (a list opened on a row
    // deep in its order has not read the rows before it).
    void ajusta(const QList<Coluna>& colunas, bool soNaTela = false);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void estendeLonga();

    QTableView* grade_;
    int longa_ = -1;
    int minimoLonga_ = 0;
};
