#pragma once

#include "core/windows/EditWindow.h"

class QLineEdit;

// One row of a code table: its description. The code-table list names the table and what its rows are
// before each use. Saves leave no audit row; deletions do.
class TFrmCadCoringa : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadCoringa(QWidget* parent = nullptr);

    // The table to edit and the name of what its rows are, for the caption.
    void usa(const QString& tabela, const QString& entidade);

protected:
    bool validate() override;
    QString auditText() const override { return {}; }
    void prepare() override;

private:
    QLineEdit* DBEdit1; // descricao
};
