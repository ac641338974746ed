/*
 * Implements UiService with Qt dialogs: message boxes, text and password prompts, and file and
 * folder pickers, each parented to the active modal widget or else the active window. mostra
 * builds its buttons from the botoes table, maps each button back to its Resposta, and falls back
 * to the Esc answer when no button was clicked. The file dialogs share escolhe, which sets the
 * common Portuguese labels, runs the dialog and returns the first selected path. filtroQt rewrites
 * pipe-separated filters into Qt's form.
 */
#include "core/ui/QtUiService.h"

#include <QApplication>
#include <QFileDialog>
#include <QHash>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

struct Botao {
    UiService::Resposta resposta;
    QMessageBox::StandardButton padrao;
    const char16_t* texto;
};

// Each answer's standard Qt button and its label. botao looks answers up here, and an answer not
// listed gets the first row, OK.
const Botao botoes[] = {
    {UiService::Resposta::Ok, QMessageBox::Ok, u"OK"},
    {UiService::Resposta::Sim, QMessageBox::Yes, u"Sim"},
    {UiService::Resposta::Nao, QMessageBox::No, u"Não"},
    {UiService::Resposta::SimParaTodos, QMessageBox::YesToAll, u"Todos"},
    {UiService::Resposta::Cancelar, QMessageBox::Cancel, u"Cancelar"},
};

const Botao& botao(UiService::Resposta resposta) {
    for (const Botao& b : botoes)
        if (b.resposta == resposta)
            return b;
    return botoes[0];
}

// The answer of Esc or of closing the box.
UiService::Resposta respostaDeSaida(UiService::Botoes conjunto) {
    // A box with Ok alone exits as Ok, Sim/Não/Cancelar exits as Cancelar, and any other set exits
    // as Nao.
    switch (conjunto) {
    case UiService::Botoes::Ok:
        return UiService::Resposta::Ok;
    case UiService::Botoes::SimNaoCancelar:
        return UiService::Resposta::Cancelar;
    default:
        return UiService::Resposta::Nao;
    }
}

QMessageBox::Icon iconeQt(UiService::Icone icone) {
    switch (icone) {
    case UiService::Icone::Informacao:
        return QMessageBox::Information;
    case UiService::Icone::Pergunta:
        return QMessageBox::Question;
    case UiService::Icone::Atencao:
        return QMessageBox::Warning;
    case UiService::Icone::Erro:
        return QMessageBox::Critical;
    case UiService::Icone::Nenhum:
        break;
    }
    return QMessageBox::NoIcon;
}

// Boxes belong to the window the user is working in, so that they stay above it.
QWidget* dono() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace

UiService::Resposta QtUiService::mostra(const Mensagem& mensagem) {
    QMessageBox box(dono());
    box.setWindowTitle(mensagem.titulo);
    // Texts carry user data and SQL with "<" and ">": never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(mensagem.texto);
    box.setIcon(iconeQt(mensagem.icone));
    const Resposta saida = respostaDeSaida(mensagem.botoes);
    // "Sim", "Não", "Todos" stand in this order on every platform: one role keeps the order they are added
    // in, where the platform's own would put the two yeses together.
    const bool emOrdem = mensagem.botoes == Botoes::SimNaoTodos;
    // Ties each created button to its answer, so the clicked button can be turned back into a
    // Resposta after exec.
    QHash<const QAbstractButton*, Resposta> resposta;
    for (Resposta r : respostas(mensagem.botoes)) {
        const Botao& b = botao(r);
        QPushButton* button =
            emOrdem ? box.addButton(QString(), QMessageBox::ActionRole) : box.addButton(b.padrao);
        // The label is set on standard buttons too, replacing Qt's own text, so every set shows
        // these words.
        button->setText(QString::fromUtf16(b.texto));
        resposta.insert(button, r);
        if (r == mensagem.padrao)
            box.setDefaultButton(button);
        // When the exit answer is not among the set's buttons, no button is made the escape
        // button, and the fallback at the end still yields saida.
        if (r == saida)
            box.setEscapeButton(button);
    }
    box.exec();
    // A box closed without a button gives a clickedButton that is not in the hash, so the answer
    // is saida. For example, closing a Sim/Não/Cancelar box returns Cancelar.
    return resposta.value(box.clickedButton(), saida);
}

std::optional<QString> QtUiService::inputBox(const QString& titulo, const QString& prompt,
                                             const QString& padrao) {
    return pedeTexto(titulo, prompt, padrao, false);
}

std::optional<QString> QtUiService::inputSenha(const QString& titulo, const QString& prompt) {
    // A password prompt always starts empty and echoes masked characters.
    return pedeTexto(titulo, prompt, {}, true);
}

std::optional<QString> QtUiService::pedeTexto(const QString& titulo, const QString& prompt,
                                              const QString& padrao, bool oculto) {
    QInputDialog dialogo(dono());
    dialogo.setInputMode(QInputDialog::TextInput);
    dialogo.setWindowTitle(titulo);
    dialogo.setLabelText(prompt);
    dialogo.setTextValue(padrao);
    dialogo.setTextEchoMode(oculto ? QLineEdit::Password : QLineEdit::Normal);
    dialogo.setOkButtonText(QStringLiteral("OK"));
    dialogo.setCancelButtonText(QStringLiteral("Cancelar"));
    // Cancel, Esc or closing gives nullopt, so an accepted empty text stays apart from a cancelled
    // one.
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialogo.textValue();
}

std::optional<QString> QtUiService::abrirArquivo(const QString& titulo, const QString& filtro,
                                                 const QString& pasta) {
    QFileDialog dialogo(dono(), titulo, pasta, filtroQt(filtro));
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setLabelText(QFileDialog::Accept, QStringLiteral("Abrir"));
    return escolhe(dialogo);
}

QStringList QtUiService::abrirArquivos(const QString& titulo, const QString& filtro, const QString& pasta) {
    QFileDialog dialogo(dono(), titulo, pasta, filtroQt(filtro));
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setFileMode(QFileDialog::ExistingFiles);
    dialogo.setLabelText(QFileDialog::Accept, QStringLiteral("Abrir"));
    // Here escolhe serves only as the accept test. Every selected file is returned, or an empty
    // list when the dialog is cancelled.
    return escolhe(dialogo) ? dialogo.selectedFiles() : QStringList{};
}

std::optional<QString> QtUiService::salvarArquivo(const QString& titulo, const QString& filtro,
                                                  const QString& pasta, const QString& nomePadrao) {
    QFileDialog dialogo(dono(), titulo, pasta, filtroQt(filtro));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    // Callers ask "Substituir o arquivo existente?" themselves where it matters.
    dialogo.setOption(QFileDialog::DontConfirmOverwrite);
    dialogo.setLabelText(QFileDialog::Accept, QStringLiteral("Salvar"));
    // Pre-fills the name box with nomePadrao.
    dialogo.selectFile(nomePadrao);
    return escolhe(dialogo);
}

std::optional<QString> QtUiService::selecionarPasta(const QString& titulo, const QString& pasta) {
    // No filter is passed, since ShowDirsOnly hides files anyway.
    QFileDialog dialogo(dono(), titulo, pasta);
    dialogo.setFileMode(QFileDialog::Directory);
    dialogo.setOption(QFileDialog::ShowDirsOnly);
    dialogo.setLabelText(QFileDialog::Accept, QStringLiteral("Selecionar"));
    return escolhe(dialogo);
}

std::optional<QString> QtUiService::escolhe(QFileDialog& dialogo) {
    dialogo.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    dialogo.setLabelText(QFileDialog::LookIn, QStringLiteral("Examinar:"));
    dialogo.setLabelText(QFileDialog::FileName, QStringLiteral("Nome:"));
    dialogo.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    // An accepted dialog with nothing selected is treated like a cancel.
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return std::nullopt;
    return dialogo.selectedFiles().constFirst();
}

int QtUiService::executaModal(QDialog& dialog) {
    return dialog.exec();
}

QString QtUiService::filtroQt(const QString& filtro) {
    if (!filtro.contains(QLatin1Char('|')))
        return filtro;
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList filtros;
    // Walks the parts in description/pattern pairs, and a lone trailing part, such as the empty
    // one after a final "|", is dropped. Example: "Texto|*.txt; *.csv" gives "Texto (*.txt
    // *.csv)".
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        // SkipEmptyParts drops the empty patterns that a doubled or trailing ";" would leave.
        QStringList padroes = partes[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : padroes)
            p = p.trimmed();
        filtros << partes[i].trimmed() + QStringLiteral(" (") + padroes.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filtros.join(QStringLiteral(";;"));
}
