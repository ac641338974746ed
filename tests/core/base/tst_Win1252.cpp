/*
 * Checks the Win1252 conversions between single bytes and characters: sample pairs in both
 * directions, a round trip of all 256 byte values, and the rule that a character with no byte
 * becomes exactly one question mark.
 */
#include "core/base/Win1252.h"

#include <QtTest>

class TestWin1252 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The undefined bytes map to the character with the same code, which lets every byte survive a
    // round trip.
    void byteAndCharacterMatch_data() {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("character");
        QTest::newRow("ascii") << 0x41 << 0x41;
        QTest::newRow("euro") << 0x80 << 0x20AC;
        QTest::newRow("undefined 81") << 0x81 << 0x81;
        QTest::newRow("undefined 8D") << 0x8D << 0x8D;
        QTest::newRow("undefined 8F") << 0x8F << 0x8F;
        QTest::newRow("undefined 90") << 0x90 << 0x90;
        QTest::newRow("undefined 9D") << 0x9D << 0x9D;
        QTest::newRow("Y diaeresis") << 0x9F << 0x178;
        QTest::newRow("acute accent") << 180 << 0xB4;
        QTest::newRow("c cedilla") << 0xE7 << 0xE7;
        QTest::newRow("y diaeresis") << 0xFF << 0xFF;
    }
    void byteAndCharacterMatch() {
        QFETCH(int, byte);
        QFETCH(int, character);
        // char(byte) wraps values above 127 to negative chars, but the stored bits are the byte
        // asked for.
        const QByteArray bytes(1, char(byte));
        const QString text{QChar(char16_t(character))};
        QCOMPARE(Win1252::toUnicode(bytes), text);
        QCOMPARE(Win1252::fromUnicode(text), bytes);
    }

    void everyByteSurvivesARoundTrip() {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = Win1252::toUnicode(all);
        // Exactly one character per byte, so no byte is dropped or merged.
        QCOMPARE(text.size(), 256);
        QCOMPARE(Win1252::fromUnicode(text), all);
    }

    void charactersWithoutAByteBecomeOneQuestionMark_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("outside the page") << QStringLiteral("a\u0100b") << QByteArray("a?b");
        QTest::newRow("cjk") << QStringLiteral("日本") << QByteArray("??");
        // The emoji is a surrogate pair of two QChars, yet it becomes a single question mark.
        QTest::newRow("outside the basic plane") << QStringLiteral("x\U0001F600y") << QByteArray("x?y");
        // A high surrogate with no partner still gives one question mark.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    }
    void charactersWithoutAByteBecomeOneQuestionMark() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Win1252::fromUnicode(text), bytes);
    }
};

QTEST_GUILESS_MAIN(TestWin1252)
#include "tst_Win1252.moc"
