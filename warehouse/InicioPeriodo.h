#pragma once

#include <QString>

class QDateEdit;
class QDialog;

// The start date of a note list: shown in its own group under the tool bar, and kept in the settings
// file as days back from today, so that the list opens at the same distance from the day it is opened.
namespace InicioPeriodo {

// The group " Exibir notas a partir de: " with its date box, put under the list's tool bar.
QDateEdit* cria(QDialog& lista);
// The date the settings file keeps under this key (30 days back when it keeps none); the list is not run.
void le(QDateEdit& data, const QString& chave);
// Keeps the date as days back; a date in the future is kept as today.
void grava(const QDateEdit& data, const QString& chave);

} // namespace InicioPeriodo
