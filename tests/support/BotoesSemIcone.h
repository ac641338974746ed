#pragma once

#include <QStringList>

struct Programa;

// Creates every window of the program on a fresh database and answers the buttons of their tool bars that
// show no picture, as "window.button".
QStringList BotoesSemIcone(const Programa& programa);
