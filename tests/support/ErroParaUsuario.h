#pragma once

#include <functional>

// Runs a command that the database must refuse: true when it raised an error that the user is shown even
// where the program only logs its errors; false when it raised none or one only for the log.
bool RecusadoParaUsuario(const std::function<void()>& comando);
