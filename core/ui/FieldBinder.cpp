#include "core/ui/FieldBinder.h"

#include "core/base/DM1.h"
#include "core/base/Decimal.h"
#include "core/base/Funcoes.h"
#include "core/base/ValueText.h"
#include "core/base/Win1252.h"
#include "core/data/RecordEditor.h"
#include "core/ui/UiService.h"

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>

FieldBinder::FieldBinder(RecordEditor& editor, QObject* parent) : QObject(parent), editor_(editor) {
}

namespace {

// The most digits FormataTelefone formats; more would be stored raw and overflow the column.
constexpr int phoneDigits = 14;
const QString mascaraData = QStringLiteral("00/00/0000; ");
const QString mascaraDataHora = QStringLiteral("00/00/0000 00:00; ");
const QString dataInvalida = QStringLiteral("Data inválida!");

// "dd/mm/yyyy" or "dd/mm/yyyy hh:mm" (no time typed: midnight); null when it is no such moment.
QVariant dataHora(const QString& texto) {
    if (!Funcoes::ValidaData(texto.left(10)))
        return {};
    const QDate data = QDate::fromString(texto.left(10), QStringLiteral("dd/MM/yyyy"));
    const QString hora = texto.mid(10).trimmed();
    if (Funcoes::SoNumeros(hora).isEmpty())
        return QDateTime(data, QTime(0, 0));
    const QTime tempo = QTime::fromString(hora, QStringLiteral("HH:mm"));
    return tempo.isValid() ? QVariant(QDateTime(data, tempo)) : QVariant();
}

// Money with the run's places, grouped; a value with more places (a price per litre of 5,679) keeps
// them, so that what the field shows is what it saves and multiplies.
QString moeda(const QVariant& valor) {
    const std::optional<Decimal> numero = Decimal::fromVariant(valor);
    if (!numero)
        return {};
    int casas = numero->scale();
    while (casas > DM1::DecimaisMoeda && numero->rounded(casas - 1) == *numero)
        --casas;
    return numero->toBrazilian(qMax(casas, qMax(0, DM1::DecimaisMoeda)), true);
}

// Replaces the text the user edited, keeping the cursor where it was relative to what remains.
void replaceEdited(QLineEdit* campo, const QString& text, const QString& replaced, int cursor) {
    if (replaced == text)
        return;
    campo->setText(replaced);
    campo->setCursorPosition(qBound(0, cursor, int(replaced.size())));
}

// Digits typed into a masked field that asks for more of them ("12.3./-" of a CNPJ); a field with no
// digit at all is empty, and one with every place filled is whole.
bool halfTyped(const QLineEdit& campo) {
    const QString mask = campo.inputMask().section(QLatin1Char(';'), 0, 0);
    const qsizetype places =
        mask.count(QLatin1Char('0')) + mask.count(QLatin1Char('9')) + mask.count(QLatin1Char('#'));
    const qsizetype typed = Funcoes::SoNumeros(campo.text()).size();
    return typed > 0 && typed < places;
}

// Brings the field's page to the front, so that the focus put on it can be seen.
void showPageOf(QWidget* campo) {
    for (QWidget* w = campo; w != nullptr; w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (stack == nullptr)
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            tabs->setCurrentWidget(w);
        else
            stack->setCurrentWidget(w);
    }
}

// The characters of the text that the database's character set cannot hold, each once, quoted.
QString foreignCharacters(const QString& text) {
    QStringList found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString c = text.at(i);
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            c += text.at(++i);
        const bool held = c.size() == 1 && (c.at(0) == u'?' || Win1252::byteOf(c.at(0).unicode()) != '?');
        if (!held && !found.contains(QLatin1Char('"') + c + QLatin1Char('"')))
            found << QLatin1Char('"') + c + QLatin1Char('"');
    }
    return found.join(QStringLiteral(", "));
}

// A whole number as typed, its sign included: "-1" is minus one, "1,5" or "12a" no whole number.
bool wholeNumber(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]+$"));
    return form.match(text).hasMatch();
}

} // namespace

bool FieldBinder::refuse(QWidget* campo, const QString& mensagem) {
    recusado_ = campo;
    textoRecusado_ = ligacao(campo) != nullptr ? texto(*ligacao(campo)) : QString();
    UiService::instance().informacao(mensagem);
    showPageOf(campo);
    campo->setFocus();
    return false;
}

FieldBinder::Ligacao* FieldBinder::ligacao(const QObject* campo) {
    for (Ligacao& ligacao : ligacoes_)
        if (ligacao.campo == campo)
            return &ligacao;
    return nullptr;
}

bool FieldBinder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && pendente_ != nullptr) {
        // After the release has reached its control (a button clicked), not before.
        QMetaObject::invokeMethod(this, &FieldBinder::checkPending, Qt::QueuedConnection);
        return false;
    }
    if (event->type() != QEvent::FocusOut || ligacao(watched) == nullptr || recusando_)
        return false;
    // A message box or a menu taking the focus leaves nothing: the user is still on the field.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    pendente_ = qobject_cast<QWidget*>(watched);
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        qApp->installEventFilter(this);
    else
        QMetaObject::invokeMethod(this, &FieldBinder::checkPending, Qt::QueuedConnection);
    return false;
}

void FieldBinder::checkPending() {
    qApp->removeEventFilter(this);
    QWidget* campo = pendente_;
    pendente_ = nullptr;
    // A window closed meanwhile (its "Cancela" clicked) has nothing to check.
    if (campo != nullptr && campo->isVisible())
        leave(campo);
}

bool FieldBinder::leave(QWidget* campo) {
    Ligacao* ligacao = this->ligacao(campo);
    if (ligacao == nullptr || recusando_)
        return true;
    const QString text = texto(*ligacao);
    if (text == ligacao->carregado)
        return true;
    // Told already, by the check that ran as the field was left.
    if (recusado_ == campo && textoRecusado_ == text)
        return false;
    QVariant value;
    const QString recusa = read(*ligacao, text, value);
    if (!recusa.isEmpty()) {
        recusando_ = true;
        refuse(campo, recusa);
        recusando_ = false;
        return false;
    }
    ligacao->carregado = text;
    editor_.setValue(ligacao->coluna, value);
    Q_EMIT left(campo);
    return true;
}

QString FieldBinder::label(QWidget* campo) const {
    for (const QFormLayout* form : campo->window()->findChildren<QFormLayout*>()) {
        if (const auto* rotulo = qobject_cast<const QLabel*>(form->labelForField(campo))) {
            QString text = rotulo->text().remove(QLatin1Char('&')).trimmed();
            while (text.endsWith(QLatin1Char(':')))
                text.chop(1);
            return text.trimmed();
        }
    }
    for (const Ligacao& ligacao : ligacoes_)
        if (ligacao.campo == campo)
            return ligacao.coluna.toLower();
    return {};
}

void FieldBinder::digitsOnly(QLineEdit* campo, int maxDigits) {
    connect(campo, &QLineEdit::textEdited, campo, [campo, maxDigits](const QString& text) {
        QString digits = Funcoes::SoNumeros(text);
        if (maxDigits >= 0)
            digits.truncate(maxDigits);
        const int cursor = int(Funcoes::SoNumeros(text.left(campo->cursorPosition())).size());
        replaceEdited(campo, text, digits, cursor);
    });
}

void FieldBinder::apostropheToAcute(QLineEdit* campo) {
    connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& text) {
        replaceEdited(campo, text, apostrophesAsAcute(text), campo->cursorPosition());
    });
}

QString FieldBinder::apostrophesAsAcute(const QString& text) {
    QString replaced = text;
    return replaced.replace(QLatin1Char('\''), QChar(0x00B4));
}

QString FieldBinder::incompleteMask(const QLineEdit& campo) {
    if (!halfTyped(campo))
        return {};
    return QStringLiteral("O valor \"") + campo.text().trimmed() +
           QStringLiteral("\" está incompleto! Complete-o ou deixe o campo em branco.");
}

void FieldBinder::trimOnLeave(QLineEdit* campo) {
    connect(campo, &QLineEdit::editingFinished, campo, [campo] {
        if (campo->text() != campo->text().trimmed())
            campo->setText(campo->text().trimmed());
    });
}

void FieldBinder::bind(QLineEdit* campo, const QString& coluna, Format formato) {
    ligacoes_.append({campo, coluna.toUpper(), formato, {}});
    campo->installEventFilter(this);
    trimOnLeave(campo);
    // Every date is typed into the same mask: digits only, the slashes in place.
    if (formato == Format::Date)
        campo->setInputMask(mascaraData);
    if (formato == Format::DateTime)
        campo->setInputMask(mascaraDataHora);
    // A whole number keeps what is typed, its sign too: what is no such number is refused, not changed.
    if (formato == Format::Digits)
        digitsOnly(campo);
    if (formato == Format::Phone)
        digitsOnly(campo, phoneDigits);
    if (formato == Format::Phone)
        connect(campo, &QLineEdit::editingFinished, campo,
                [campo] { campo->setText(Funcoes::FormataTelefone(campo->text())); });
}

void FieldBinder::setFormat(QLineEdit* campo, Format formato) {
    for (Ligacao& ligacao : ligacoes_) {
        if (ligacao.campo != campo || ligacao.formato == formato)
            continue;
        const QString texto = this->texto(ligacao);
        ligacao.formato = formato;
        campo->setInputMask(formato == Format::DateTime ? mascaraDataHora : mascaraData);
        campo->setText(formato == Format::DateTime ? texto : texto.left(10));
    }
}

void FieldBinder::bind(QCheckBox* campo, const QString& coluna) {
    ligacoes_.append({campo, coluna.toUpper(), Format::Text, {}});
}

void FieldBinder::bind(QPlainTextEdit* campo, const QString& coluna) {
    ligacoes_.append({campo, coluna.toUpper(), Format::Text, {}});
    campo->installEventFilter(this);
    // A memo has no most length of its own: what goes beyond its column's is taken off as it is typed
    // or pasted (the column's length is known once the editor has read the table).
    connect(campo, &QPlainTextEdit::textChanged, campo, [this, campo, coluna] {
        const int most = editor_.state() == RecordEditor::State::Inactive ? -1 : editor_.length(coluna);
        if (most <= 0 || campo->toPlainText().size() <= most)
            return;
        campo->setPlainText(campo->toPlainText().left(most));
        campo->moveCursor(QTextCursor::End);
    });
}

QString FieldBinder::texto(const Ligacao& ligacao) const {
    if (const auto* line = qobject_cast<const QLineEdit*>(ligacao.campo)) {
        // An empty masked field still shows its separators ("  .   -   ").
        if (!line->inputMask().isEmpty() && Funcoes::SoNumeros(line->text()).isEmpty())
            return {};
        return line->text();
    }
    if (const auto* check = qobject_cast<const QCheckBox*>(ligacao.campo))
        return check->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(ligacao.campo))
        return plain->toPlainText();
    return {};
}

void FieldBinder::defineTexto(Ligacao& ligacao, const QString& texto) {
    if (auto* line = qobject_cast<QLineEdit*>(ligacao.campo))
        line->setText(texto);
    else if (auto* check = qobject_cast<QCheckBox*>(ligacao.campo))
        check->setChecked(texto.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(ligacao.campo))
        plain->setPlainText(texto);
    ligacao.carregado = this->texto(ligacao);
}

void FieldBinder::loadOne(Ligacao& ligacao) {
    // The column's length is known once the editor has read the table.
    const int length = editor_.length(ligacao.coluna);
    auto* line = qobject_cast<QLineEdit*>(ligacao.campo);
    if (line != nullptr && length > 0 &&
        (ligacao.formato == Format::Text || ligacao.formato == Format::Digits))
        line->setMaxLength(length);
    const QVariant value = editor_.value(ligacao.coluna);
    QString text =
        ligacao.formato == Format::Money ? moeda(value) : ValueText::of(value, editor_.scale(ligacao.coluna));
    if (ligacao.formato == Format::Date && value.typeId() == QMetaType::QDateTime)
        text = value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (ligacao.formato == Format::DateTime && value.typeId() == QMetaType::QDateTime)
        text = value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    if (ligacao.formato == Format::DateTime && value.typeId() == QMetaType::QDate)
        text = value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    defineTexto(ligacao, text);
}

void FieldBinder::load() {
    for (Ligacao& ligacao : ligacoes_)
        loadOne(ligacao);
}

void FieldBinder::load(const QString& coluna) {
    for (Ligacao& ligacao : ligacoes_)
        if (ligacao.coluna.compare(coluna, Qt::CaseInsensitive) == 0)
            loadOne(ligacao);
}

QString FieldBinder::read(const Ligacao& ligacao, const QString& text, QVariant& value) const {
    value = QVariant();
    const QString trimmed = text.trimmed();
    const auto* line = qobject_cast<const QLineEdit*>(ligacao.campo);
    // Typed input is never dropped: a field that holds no value of its kind is refused.
    if (line != nullptr && ligacao.formato != Format::Date && ligacao.formato != Format::DateTime &&
        !incompleteMask(*line).isEmpty())
        return incompleteMask(*line);
    const int most = editor_.length(ligacao.coluna);
    if (most > 0 && text.size() > most)
        return RecordEditor::tooLong(text.size(), most);
    // The database would refuse the whole save over a character its character set has no place for.
    const QString estranhos = foreignCharacters(text);
    if (!estranhos.isEmpty())
        return QStringLiteral("O texto informado contém caracteres que o sistema não aceita: ") + estranhos +
               QStringLiteral("! Retire-os ou troque-os por outros.");
    if (trimmed.isEmpty())
        return {};
    const auto range = editor_.integerRange(ligacao.coluna);
    switch (range && ligacao.formato == Format::Digits ? Format::Integer : ligacao.formato) {
    case Format::Integer: {
        if (!wholeNumber(trimmed))
            return QStringLiteral("O valor \"") + trimmed + QStringLiteral("\" não é um número válido!");
        // Beyond its column's range the number would be stored cut down to another one.
        bool ok = false;
        const qlonglong number = trimmed.toLongLong(&ok);
        if (range && (!ok || number < range->first || number > range->second))
            return QStringLiteral("O valor \"%1\" está fora do intervalo permitido para o campo, de %2 a %3!")
                .arg(trimmed, QString::number(range->first), QString::number(range->second));
        if (!ok)
            return QStringLiteral("O valor \"") + trimmed + QStringLiteral("\" não é um número válido!");
        value = number;
        return {};
    }
    case Format::Decimal:
    case Format::Money: {
        // Typed as the user reads numbers ("1.234,56", "2,5"), whatever the machine's locale.
        const std::optional<Decimal> number = Decimal::fromBrazilian(trimmed);
        if (!number)
            return QStringLiteral("O valor \"") + trimmed + QStringLiteral("\" não é um número válido!");
        value = number->toVariant();
        return {};
    }
    case Format::Date:
        // A day that does not exist (31/02, 99/99/9999) or a date half typed.
        if (!Funcoes::ValidaData(trimmed))
            return dataInvalida;
        value = QDate::fromString(trimmed.left(10), QStringLiteral("dd/MM/yyyy"));
        return {};
    case Format::DateTime:
        value = dataHora(trimmed);
        return value.isNull() ? dataInvalida : QString();
    default:
        value = text;
        return {};
    }
}

bool FieldBinder::store() {
    // A field left by the click that asked for this is checked with the others, once.
    if (pendente_ != nullptr) {
        QWidget* campo = pendente_;
        pendente_ = nullptr;
        qApp->removeEventFilter(this);
        // Refused, it is told by the check below.
        QVariant value;
        const Ligacao* deixada = ligacao(campo);
        if (deixada != nullptr && read(*deixada, texto(*deixada), value).isEmpty())
            leave(campo);
    }
    for (Ligacao& ligacao : ligacoes_) {
        const QString text = texto(ligacao);
        if (text == ligacao.carregado)
            continue;
        QVariant value;
        const QString recusa = read(ligacao, text, value);
        if (!recusa.isEmpty())
            return refuse(ligacao.campo, recusa);
        // From now on the editor holds this text: typing the loaded text again after a failed check
        // is a change too.
        ligacao.carregado = text;
        editor_.setValue(ligacao.coluna, value);
        // Confirming leaves the field too.
        Q_EMIT left(ligacao.campo);
    }
    return true;
}

QWidget* FieldBinder::widget(const QString& coluna) const {
    for (const Ligacao& ligacao : ligacoes_)
        if (ligacao.coluna.compare(coluna, Qt::CaseInsensitive) == 0)
            return ligacao.campo;
    return nullptr;
}
