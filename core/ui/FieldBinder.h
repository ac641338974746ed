#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class RecordEditor;

// Binds the plain widgets of an edit window to the columns of its record editor, and gives the fields
// the behaviour every edit window has: text trimmed when left, digits-only fields (typed or pasted),
// phone numbers formatted when left, the column's length as the most that can be typed (also in a
// memo). A field with an input mask and no digits typed is empty, not its separators.
// A field is checked when it is left: a value it cannot hold is told once, there, and a value it can
// hold goes into the editor at once (left() tells the window). A field left by a mouse press on another
// control is checked once that click is over, so that the click is not lost under a message.
class FieldBinder : public QObject {
    Q_OBJECT

public:
    // Date: the day alone (a time the column holds is dropped); DateTime: "dd/mm/yyyy hh:mm", the time
    // left empty meaning midnight. Money: a decimal shown as money ("1.234,50"), its further places kept
    // where the value has them.
    enum class Format { Text, Digits, Phone, Integer, Decimal, Money, Date, DateTime };

    FieldBinder(RecordEditor& editor, QObject* parent);

    void bind(QLineEdit* campo, const QString& coluna, Format formato = Format::Text);
    // A "True"/"False" column.
    void bind(QCheckBox* campo, const QString& coluna);
    void bind(QPlainTextEdit* campo, const QString& coluna);

    // A date field that changes between Date and DateTime (by the kind of record it is on): its mask
    // changes, and a date without its time keeps only its first 10 characters.
    void setFormat(QLineEdit* campo, Format formato);
    // The editor's values into the widgets.
    void load();
    // What the user changed into the editor; an empty field is a null value. A decimal field takes the
    // user's form ("1.234,56", "2,5"); text that is no such number is refused with a message, the focus
    // goes to its field (its page brought to the front) and false comes back. So is a number beyond the
    // range of its whole-number column (an integer or digits-only field), a date that does not exist or
    // is half typed, a masked field half filled, and a text longer than its column.
    bool store();
    // The widget bound to the column, to put the focus on it after a failed check.
    QWidget* widget(const QString& coluna) const;
    // The editor's value of one column into its widget, leaving what is typed in the others.
    void load(const QString& coluna);
    // The check of a field being left, run now: false (after its message) when it holds what its
    // column cannot take.
    bool leave(QWidget* campo);
    // The field's name as its label shows it ("Garantia" for "Garantia:"); the column's when it has none.
    QString label(QWidget* campo) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The shared behaviours, also for fields that are not bound to a column. A digits-only field may
    // also cap the number of digits (-1: no cap).
    static void digitsOnly(QLineEdit* campo, int maxDigits = -1);
    static void trimOnLeave(QLineEdit* campo);
    // Names never hold a single quote: a typed or pasted one becomes the acute accent.
    static void apostropheToAcute(QLineEdit* campo);
    // The same for a name that was not typed here (taken from the settings).
    static QString apostrophesAsAcute(const QString& text);
    // The refusal of a masked field holding fewer digits than its mask asks for; empty when the field
    // holds none (no value) or all of them.
    static QString incompleteMask(const QLineEdit& campo);

Q_SIGNALS:
    // The field was left holding a new value, now in the editor.
    void left(QWidget* campo);

private:
    struct Ligacao {
        QWidget* campo;
        QString coluna;
        Format formato;
        QString carregado; // the text the editor's value was last loaded from or stored as
    };
    QString texto(const Ligacao& ligacao) const;
    // The value the field's text stands for, or the message refusing it (the value then invalid).
    QString read(const Ligacao& ligacao, const QString& text, QVariant& value) const;
    bool refuse(QWidget* campo, const QString& mensagem);
    void defineTexto(Ligacao& ligacao, const QString& texto);
    void loadOne(Ligacao& ligacao);
    Ligacao* ligacao(const QObject* campo);
    // The check of a field left by a mouse press, once the press is over.
    void checkPending();

    RecordEditor& editor_;
    QList<Ligacao> ligacoes_;
    QPointer<QWidget> pendente_;
    // The field and text last refused: leaving it again unchanged tells nothing new.
    QPointer<QWidget> recusado_;
    QString textoRecusado_;
    bool recusando_ = false;
};
