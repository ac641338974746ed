/*
 * Builds the start-date group of a note list and moves its date between the box and the settings
 * file as a count of days back from today, so the saved value follows the calendar.
 */
#include "warehouse/InicioPeriodo.h"

#include "core/base/DM1.h"
#include "core/base/IniFile.h"
#include "core/ui/DialogoPadrao.h"

#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace InicioPeriodo {

namespace {
const QString secao = QStringLiteral("Config");
} // namespace

QDateEdit* cria(QDialog& lista) {
    auto* grupo = new QGroupBox(QStringLiteral(" Exibir notas a partir de: "), &lista);
    grupo->setObjectName(QStringLiteral("GroupBox1"));
    QDateEdit* data = DialogoPadrao::seletorData(grupo, QStringLiteral("DataIni"));
    auto* linha = new QHBoxLayout(grupo);
    linha->addWidget(data);
    linha->addStretch();
    // Index 1 puts the group right after the layout's first widget, which assumes the dialog's
    // layout is a QVBoxLayout.
    static_cast<QVBoxLayout*>(lista.layout())->insertWidget(1, grupo);
    return data;
}

void le(QDateEdit& data, const QString& chave) {
    const int dias = IniFile(DM1::arquivoIni()).readInteger(secao, chave, 30);
    // The box emits no signals while the stored date is set.
    const QSignalBlocker semRecarga(data);
    // A negative day count is read as 0, which gives today.
    data.setDate(QDate::currentDate().addDays(-qMax(0, dias)));
}

void grava(const QDateEdit& data, const QString& chave) {
    IniFile ini(DM1::arquivoIni());
    // Example: a date 10 days ago is kept as 10; tomorrow gives -1, which is kept as 0.
    ini.writeInteger(secao, chave, int(qMax<qint64>(0, data.date().daysTo(QDate::currentDate()))));
    ini.save();
}

} // namespace InicioPeriodo
