#pragma once

#include <QByteArray>
#include <QStringConverter>
#include <QStringView>

#include <cstring>

class QIODevice;

// Text written to a device as UTF-8 through a buffer of its own: markup and numbers go in as bytes, texts are
// encoded straight into the buffer, so that a file of many small pieces costs no string per piece. The
// device sees the buffer when it fills and at flush() (or when the writer goes).
class Utf8Writer {
public:
    explicit Utf8Writer(QIODevice& device);
    ~Utf8Writer();
    Utf8Writer(const Utf8Writer&) = delete;
    Utf8Writer& operator=(const Utf8Writer&) = delete;

    // ASCII characters (markup); inline, so that a literal's length is known as it is compiled.
    Utf8Writer& operator<<(const char* ascii) { return bytes(ascii, qsizetype(std::strlen(ascii))); }
    Utf8Writer& operator<<(char ascii) {
        buffer_.append(ascii);
        return *this;
    }
    Utf8Writer& operator<<(int value);
    Utf8Writer& operator<<(QStringView text);
    // Characters already in UTF-8 (ASCII digits, for instance).
    Utf8Writer& bytes(const char* data, qsizetype size);

    void flush();

private:
    void flushWhenFull() {
        if (buffer_.size() >= FlushAt)
            flush();
    }

    static constexpr qsizetype FlushAt = 64 * 1024;

    QIODevice& device_;
    QByteArray buffer_;
    QStringEncoder encoder_{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
};
