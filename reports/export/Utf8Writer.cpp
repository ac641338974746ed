#include "reports/export/Utf8Writer.h"

#include <QIODevice>

#include <charconv>

Utf8Writer::Utf8Writer(QIODevice& device) : device_(device) {
    buffer_.reserve(FlushAt + 1024);
}

Utf8Writer::~Utf8Writer() {
    flush();
}

Utf8Writer& Utf8Writer::operator<<(int value) {
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    return bytes(digits, error == std::errc() ? end - digits : 0);
}

Utf8Writer& Utf8Writer::operator<<(QStringView text) {
    // Most texts are ASCII and are copied as they are; any other goes through the encoder, which writes at
    // most three bytes for each UTF-16 unit.
    const qsizetype start = buffer_.size();
    buffer_.resize(start + encoder_.requiredSpace(text.size()));
    char* out = buffer_.data() + start;
    const char16_t* in = text.utf16();
    const char16_t* const inEnd = in + text.size();
    while (in != inEnd && *in < 0x80)
        *out++ = char(*in++);
    if (in != inEnd)
        out = encoder_.appendToBuffer(out, QStringView(in, inEnd));
    buffer_.truncate(out - buffer_.constData());
    flushWhenFull();
    return *this;
}

Utf8Writer& Utf8Writer::bytes(const char* data, qsizetype size) {
    buffer_.append(data, size);
    flushWhenFull();
    return *this;
}

void Utf8Writer::flush() {
    if (buffer_.isEmpty())
        return;
    device_.write(buffer_);
    buffer_.resize(0); // keeps its room
}
