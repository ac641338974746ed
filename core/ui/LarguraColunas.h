#pragma once

#include <QList>
#include <QObject>
#include <utility>

class QTableView;

// The widths of a grid's columns: each shown column as wide as its layout says, or as its title when
// the title is wider, whatever the width of the window; a window narrower than its columns scrolls
// them. In a wider window the long text column (the widest of the layout) takes what the others leave,
// following the grid's resizes. Titles stand at the left of their columns.
class LarguraColunas : public QObject {
    Q_OBJECT

public:
    // A column of the layout: its logical index in the grid's model and its width in the layout.
    using Coluna = std::pair<int, int>;

    // Lives as long as the grid.
    explicit LarguraColunas(QTableView* grade);

    // soNaTela (the list was opened on a row deep in its order) changes nothing: the widths come from
    // the layout and the titles, not from the rows read.
    void ajusta(const QList<Coluna>& colunas, bool soNaTela = false);

    // The width a column needs to show a date (with its time) whole as its delegate writes it in this
    // grid's font: the widest digits, the style's margins around the text and the grid's line.
    static int larguraData(const QTableView& grade, int coluna, bool comHora);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void estendeLonga();

    QTableView* grade_;
    int longa_ = -1;
    int larguraLonga_ = 0;
};
