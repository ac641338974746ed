#pragma once

#include <QString>

#include <functional>

class QIODevice;

// Writes a file through a temporary one beside it that takes the chosen name only once it is whole, so a
// failed export never leaves a half-written file under that name.
class ExportFile {
public:
    // AppError with the message of cannotWrite when the file cannot be written.
    static void write(const QString& fileName, const std::function<void(QIODevice&)>& content);
    static QString cannotWrite(const QString& fileName);
};
