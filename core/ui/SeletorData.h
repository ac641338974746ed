#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

// A date typed as dd/mm/yyyy into a mask, or chosen from a calendar that Alt+Down or F4 opens below it.
// What is typed stays as typed: a day that does not exist (31/02/2026) is no date, and never becomes a
// neighbouring one, so that the window can refuse it.
class SeletorData : public QLineEdit {
    Q_OBJECT

public:
    explicit SeletorData(QWidget* parent = nullptr);

    // The date the text spells; invalid when it spells none.
    QDate date() const;
    void setDate(const QDate& date);
    QString displayFormat() const { return QStringLiteral("dd/MM/yyyy"); }
    // The calendar, on the date shown (today when none).
    void mostraCalendario();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCalendarWidget* calendario_ = nullptr;
};
