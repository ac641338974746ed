/*
 * Keeps the message's UTF-8 bytes so what() can return them.
 */
#include "core/base/AppError.h"

AppError::AppError(QString message, QString className)
    : message_(std::move(message)), className_(std::move(className)), utf8_(message_.toUtf8()) {
}
