#pragma once

#include <QStyledItemDelegate>
#include <functional>

class FiltroLista;

// How the generic windows paint their grids: the marked rows and the cursor's row in white on blue,
// the others in black on the grid's colour; a text blob as one line, cut with "..." when it is wider
// than its column.
class DelegateGrade : public QStyledItemDelegate {
    Q_OBJECT

public:
    DelegateGrade(FiltroLista& lista, QObject* parent = nullptr);

    // The one-line form of a long text in a column largura wide: line breaks become blanks; a text
    // wider than the column keeps the shortest beginning that, followed by "...  ", fills the column,
    // and gets "..."; a column narrower than "..." shows only "...". mede gives a text's width.
    static QString cortaTexto(const QString& texto, int largura,
                              const std::function<int(const QString&)>& mede);

    // The room the style leaves on each side of a cell's text.
    static int margemTexto(const QWidget* grade);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    FiltroLista& lista_;
};
