#pragma once

#include <QDialog>

#include <memory>

class Database;
class LocalizarTexto;
class ObjetoRelatorio;
class QAction;
class QComboBox;
class QMenu;
class QTextCharFormat;
class QTextEdit;

// Edits the text of a memo or a rich text of a report (property 37): fonts, sizes, styles, colour and
// alignment, field marks put in from the report's query ("Auto texto"), a case-sensitive find, and
// files opened and saved as rich text. "Salvar" stores the text and leaves the window open: a memo
// keeps the plain text, a rich text its rich text. The caller shows it modally and, when gravou(),
// rebuilds the object.
class TFrmEditor : public QDialog {
    Q_OBJECT

public:
    TFrmEditor(Database& banco, qint64 idObjeto, int idTipoPropriedade = 37, QWidget* parent = nullptr);
    ~TFrmEditor() override;

    // Shows the editor modally; true when the text was stored.
    static bool edita(Database& banco, qint64 idObjeto, int idTipoPropriedade = 37,
                      QWidget* parent = nullptr);

    static constexpr int TipoMemo = 8;
    static constexpr int TipoRichText = 10;

    bool gravou() const { return gravou_; }

    QTextEdit* RichEdit1;
    QComboBox* ComboBox1; // font
    QComboBox* ComboBox2; // size
    QAction* Abrir1;
    QAction* Salvar1;
    QAction* Salvarcomo1;
    QAction* Sair1;
    QAction* Copiar1;
    QAction* Colar1;
    QAction* Localizar1;
    QAction* Selecionartudo1;
    QAction* Negrito1;
    QAction* Italico1;
    QAction* Sublinhado1;
    QAction* Esquerda1;
    QAction* Centro1;
    QAction* Direita1;
    QAction* Cor1;
    QMenu* Autotexto1;
    QMenu* PopupMenu1;

    void AbrirClick();
    void SalvarClick();
    void SalvarcomoClick();
    void LocalizarClick();
    // Loads a file as the text: rich text, or plain text from a ".txt"; false, having said why, when
    // the file cannot be read or is not rich text.
    bool abre(const QString& arquivo);
    LocalizarTexto* localizar() const { return localizar_; }

private:
    void monta();
    void montaMenus();
    QWidget* montaBarra();
    QAction* acao(const QString& nome, const QString& texto, bool marcavel = false);
    void carrega();
    void preencheAutoTexto();
    void atualizaBarra();
    void aplica(const QTextCharFormat& formato);
    void alinha(Qt::Alignment alinhamento);
    void escolheCor();

    Database& banco_;
    std::unique_ptr<ObjetoRelatorio> objeto_;
    int tipo_;
    LocalizarTexto* localizar_ = nullptr;
    bool gravou_ = false;
};
