#pragma once

#include "core/windows/ListWindow.h"

class QGroupBox;
class QLineEdit;

namespace Roduvidiro {

// The history entries of one asset (IDVarudevuvu), latest first; the asset is picked among the
// institution's, whatever their status. The asset window runs New, Change and Delete of this list for
// its own asset while the list is not shown; each leaves Cancelou false only when an entry was saved or
// deleted. The database moves the asset and sets its status from the entries: after each change the
// asset list, when open, shows them again.
class TFrmHistorico : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmHistorico(QWidget* parent = nullptr);

    // Lists the entries of IDVarudevuvu, the one with this id current (0: the first).
    void Carregar(qint64 idHistorico = 0);
    void ToolButton1Click() override;
    void ToolButton2Click() override;
    void ToolButton3Click() override;
    // The asset pick, with the key typed (none from the button).
    void SpeedButton3Click(const QString& tecla = {});
    // The asset list, when open, reads its rows again and stands on this asset.
    static void atualizaBens(qint64 idVarudevuvu);

    QGroupBox* GroupBox1;
    QLineEdit* Edit1; // the asset: code - description
    QToolButton* SpeedButton3;

protected:
    Query query() const override;
    void open() override;
    void newRowDefaults() override;
    void removed(qint64 id) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostraBem();
    // The question for an asset unserviceable or written off; false when answered No.
    bool confirmaStatus() const;
    // Saves made by the entry window go to this list, when it shows, and to the asset list.
    void acompanhaGravacao();
};

} // namespace Roduvidiro
