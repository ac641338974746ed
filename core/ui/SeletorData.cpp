/*
 * A masked line edit for dd/MM/yyyy dates with a popup calendar. date parses the text only when
 * Funcoes::ValidaData accepts it. setDate writes a valid date in the same format, or clears the
 * text for an invalid one. mostraCalendario creates the popup once, reuses it on later calls, and
 * writes a chosen day back through setDate.
 */
#include "core/ui/SeletorData.h"

#include "core/base/Funcoes.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>

namespace {

const QString formato = QStringLiteral("dd/MM/yyyy");

} // namespace

SeletorData::SeletorData(QWidget* parent) : QLineEdit(parent) {
    // Each place takes a required digit, and unfilled places show as blanks.
    setInputMask(QStringLiteral("00/00/0000; "));
    QAction* abre = addAction(QIcon::fromTheme(QStringLiteral("x-office-calendar")), TrailingPosition);
    abre->setToolTip(QStringLiteral("Calendário"));
    connect(abre, &QAction::triggered, this, &SeletorData::mostraCalendario);
    // A picker always shows a date until one is typed over it.
    setDate(QDate(2000, 1, 1));
}

QDate SeletorData::date() const {
    return Funcoes::ValidaData(text()) ? QDate::fromString(text(), formato) : QDate();
}

void SeletorData::setDate(const QDate& date) {
    setText(date.isValid() ? date.toString(formato) : QString());
}

void SeletorData::mostraCalendario() {
    if (calendario_ == nullptr) {
        calendario_ = new QCalendarWidget(this);
        calendario_->setWindowFlags(Qt::Popup);
        connect(calendario_, &QCalendarWidget::activated, this, [this](const QDate& escolhida) {
            setDate(escolhida);
            calendario_->close();
            setFocus();
        });
        // A single click counts as a choice too, forwarded to activated.
        connect(calendario_, &QCalendarWidget::clicked, calendario_, &QCalendarWidget::activated);
    }
    calendario_->setSelectedDate(date().isValid() ? date() : QDate::currentDate());
    // Placed just under the edit's bottom-left corner, mapped to screen coordinates because the
    // calendar is a popup.
    calendario_->move(mapToGlobal(QPoint(0, height())));
    calendario_->show();
    calendario_->setFocus();
}

void SeletorData::keyPressEvent(QKeyEvent* event) {
    // F4, or Down with Alt held, opens the calendar instead of reaching the line edit.
    if (event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier)) {
        mostraCalendario();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
